#pragma once
// Shared set-up for tests that draw: one window and renderer per test suite, on a private Xvfb
// with the software rasteriser when no display is there. Tests skip, saying why, when none can be had.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/render.hpp"
#include "tests/engine/render/support/gl_context.hpp"
#include "tests/engine/render/support/virtual_display.hpp"

namespace hc_test {

class GlTest : public ::testing::Test {
  protected:
    static void TearDownTestSuite() { release_shared_context(); }
    void SetUp() override {
        if (!renderer()) GTEST_SKIP() << "no display for drawing: " << shared_context_error();
        renderer()->resize(160, 120);
        renderer()->set_instancing(true);
    }
    void TearDown() override {
        if (renderer()) {
            EXPECT_EQ(renderer()->gl_errors(), 0u) << renderer()->last_error();
        }
    }

    // Draws the frame at the given size and returns what the window's framebuffer holds.
    engine::Image draw(const engine::RenderFrame& frame, int width = 160, int height = 120) {
        renderer()->resize(width, height);
        renderer()->render(frame);
        return renderer()->read_pixels();
    }

    static engine::Renderer* renderer() { return shared_renderer(); }
};

// Variance of per-pixel luminance (0..255 scale): near zero for a blank picture.
inline double luminance_variance(const engine::Image& img) {
    double sum = 0, sum2 = 0;
    const size_t n = size_t(img.width) * size_t(img.height);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = img.rgba.data() + i * 4;
        const double l = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        sum += l;
        sum2 += l * l;
    }
    const double mean = sum / double(n);
    return sum2 / double(n) - mean * mean;
}

// Pixels whose colour differs by more than `tolerance` in some channel.
inline size_t differing_pixels(const engine::Image& a, const engine::Image& b, int tolerance = 2) {
    if (a.width != b.width || a.height != b.height) return size_t(-1);
    size_t n = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > tolerance) {
                ++n;
                break;
            }
        }
    }
    return n;
}

}  // namespace hc_test
