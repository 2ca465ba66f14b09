#include <cmath>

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
    EXPECT_EQ(stats[1].shadow_map_size, 768);
    EXPECT_EQ(stats[2].shadow_map_size, 1024);
    // Multisampling costs a software rasteriser more than twice the frame; anti-aliasing is the
    // full-screen effect at every level that runs it.
    for (const engine::RenderStats& st : stats) EXPECT_EQ(st.msaa_samples, 0);
    EXPECT_LE(stats[0].instances_drawn, stats[1].instances_drawn);
    EXPECT_LE(stats[1].instances_drawn, stats[2].instances_drawn);
    EXPECT_LT(stats[0].lights_used, stats[2].lights_used);
}

// Every effect switched on: at full size the lowest level draws straight to the window with no
// full-screen pass, the middle one runs only the vignette, the top one all of them. A smaller
// picture adds the pass that scales it up, except at the top level, whose FXAA does that too.
TEST_F(CityRender, EffectsFollowTheQualityLevel) {
    RenderFrame frame;
    build_city(frame);
    frame.post = {true, true, true, true, true, true};
    struct Case {
        int level;
        float scale;
        uint32_t post_draws;
    };
    // Level 1's vignette is a pass blended over the window, or part of the scaling pass; bloom
    // (extract and four blurs), the composite (with occlusion, reflections and motion blur) and
    // FXAA at the top level.
    const Case cases[] = {{0, 1.0f, 0u}, {0, 0.5f, 1u}, {1, 1.0f, 1u},
                          {1, 0.6f, 1u}, {2, 1.0f, 7u}, {2, 0.5f, 7u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " at " << c.scale);
        frame.quality_level = c.level;
        frame.render_scale = c.scale;
        draw(frame, 320, 180);
        EXPECT_EQ(renderer()->stats().post_draw_calls, c.post_draws);
        EXPECT_EQ(renderer()->stats().scene_width, int(std::lround(320 * c.scale)));
    }
}

}  // namespace
}  // namespace hc_test
