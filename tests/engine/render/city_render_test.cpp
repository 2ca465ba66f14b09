#include "tests/engine/render/gl_test.hpp"
#include "tests/engine/render/support/city_fixture.hpp"

namespace hc_test {
namespace {

using engine::Image;
using engine::RenderFrame;

class CityRender : public GlTest {};

TEST_F(CityRender, PictureIsNotBlankAndRepeatsExactly) {
    RenderFrame frame;
    build_city(frame);
    frame.quality_level = 0;
    const Image first = draw(frame, 640, 360);
    EXPECT_GT(luminance_variance(first), 100.0);
    // The same frame again draws the same pixels.
    const Image second = draw(frame, 640, 360);
    EXPECT_EQ(differing_pixels(first, second, 0), 0u);
    const auto& s = renderer()->stats();
    EXPECT_EQ(s.instances, frame.instances.size());
    EXPECT_GT(s.instances_drawn, 50u);
    EXPECT_LT(s.instances_drawn, s.instances) << "culling should drop what the camera cannot see";
}

TEST_F(CityRender, SwitchingOffTheFocusBuildingChangesThePicture) {
    RenderFrame frame;
    const CityLayout city = build_city(frame);
    frame.quality_level = 0;
    const Image with = draw(frame, 320, 180);
    frame.instances[city.focus_building].enabled = false;
    const Image without = draw(frame, 320, 180);
    EXPECT_GT(differing_pixels(with, without), 200u);
    frame.instances[city.focus_building].enabled = true;
    EXPECT_EQ(differing_pixels(with, draw(frame, 320, 180), 0), 0u);
}

TEST_F(CityRender, QualityLevelsDiffer) {
    RenderFrame frame;
    build_city(frame);
    Image images[3];
    engine::RenderStats stats[3];
    for (int level = 0; level < 3; ++level) {
        frame.quality_level = level;
        images[level] = draw(frame, 320, 180);
        stats[level] = renderer()->stats();
    }
    EXPECT_GT(differing_pixels(images[0], images[1]), 500u);
    EXPECT_GT(differing_pixels(images[1], images[2]), 100u);
    EXPECT_EQ(stats[0].shadow_map_size, 0);
    EXPECT_EQ(stats[1].shadow_map_size, 1024);
    EXPECT_EQ(stats[2].shadow_map_size, 1536);
    // Multisampling costs a software rasteriser more than twice the frame; anti-aliasing is the
    // full-screen effect at every level that runs it.
    for (const engine::RenderStats& st : stats) EXPECT_EQ(st.msaa_samples, 0);
    EXPECT_LE(stats[0].instances_drawn, stats[1].instances_drawn);
    EXPECT_LE(stats[1].instances_drawn, stats[2].instances_drawn);
    EXPECT_LT(stats[0].lights_used, stats[2].lights_used);
}

// Every effect switched on: the lowest level still draws straight to the window with no
// full-screen pass, the middle one runs only the cheap effects, the top one all of them.
TEST_F(CityRender, EffectsFollowTheQualityLevel) {
    RenderFrame frame;
    build_city(frame);
    frame.post = {true, true, true, true, true, true};
    uint32_t post_draws[3];
    for (int level = 0; level < 3; ++level) {
        frame.quality_level = level;
        draw(frame, 320, 180);
        post_draws[level] = renderer()->stats().post_draw_calls;
    }
    EXPECT_EQ(post_draws[0], 0u);
    // Only the vignette at level 1, blended over the window; bloom (extract and four blurs), the
    // composite (with occlusion, reflections and motion blur) and FXAA at the top level.
    EXPECT_EQ(post_draws[1], 1u);
    EXPECT_EQ(post_draws[2], 7u);
}

}  // namespace
}  // namespace hc_test
