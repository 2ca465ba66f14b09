// The shipped play screens as a player's thumbs and mouse meet them, laid out on the screens of
// several devices: no two controls share a spot, the objective arrow keeps off the controls, and
// a click on a control is not also a shot while a click on the open 3D view is one.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/controls/virtual_button.hpp"
#include "engine/controls/virtual_stick.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/image_style.hpp"
#include "engine/render/slider_style.hpp"
#include "engine/render/ui_layer.hpp"
#include "engine/ui/ui.hpp"
#include "engine/ui/waypoint_marker.hpp"
#include "engine/window/input_feed.hpp"
#include "tests/support/shipped_game.hpp"

namespace {

using engine::GameObject;
using engine::UiRect;
using engine::Vec2;

// Phones and tablets in landscape, and the window's own size.
const Vec2 screens[] = {{1280, 720}, {1024, 768}, {2340, 1080}, {2960, 1440}, {1920, 1200}};

std::string path_of(const GameObject& o) {
    std::string p;
    for (const GameObject* at = &o; at; at = at->parent()) p = "/" + at->name() + p;
    return p;
}

bool draws(const GameObject& o) {
    const auto* img = o.get_component<engine::image>();
    return img && img->enabled();
}

bool blocks_pointer(const GameObject& o) {
    const auto* style = o.get_component<engine::image_style>();
    return draws(o) && (!style || style->blocks_pointer);
}

// What takes a pointer: buttons, on-screen sticks and buttons, sliders a finger can drag.
bool is_control(const GameObject& o) {
    const auto* b = o.get_component<engine::button>();
    return (b && b->enabled()) || o.get_component<engine::virtual_button>() ||
           o.get_component<engine::virtual_stick>() ||
           ((o.get_component<engine::slider>() || o.get_component<engine::scrollbar>()) &&
            o.get_component<engine::slider_style>());
}

UiRect overlap(const UiRect& a, const UiRect& b) {
    return a.intersect(b);
}

bool meets(const UiRect& a, const UiRect& b) {
    const UiRect o = overlap(a, b);
    return o.w > 0.01f && o.h > 0.01f;
}

bool contains(const UiRect& outer, const UiRect& inner) {
    return inner.x >= outer.x - 0.01f && inner.y >= outer.y - 0.01f &&
           inner.x + inner.w <= outer.x + outer.w + 0.01f && inner.y + inner.h <= outer.y + outer.h + 0.01f;
}

std::string text_of(const UiRect& r) {
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
    return s.str();
}

// Every object of a canvas, shown or not, in drawing order, with its rectangle on a screen.
struct Placed {
    GameObject* object;
    UiRect rect;
    int order;
};

void collect(GameObject& o, Vec2 screen, std::vector<Placed>& out) {
    out.push_back({&o, *engine::ui_rect_on_screen(o, screen), int(out.size())});
    for (GameObject* child : o.children()) collect(*child, screen, out);
}

bool is_ancestor(const GameObject& maybe, const GameObject& of) {
    for (const GameObject* p = of.parent(); p; p = p->parent())
        if (p == &maybe) return true;
    return false;
}

// A picture that blocks pointers above `under`, holding `over` and covering their overlap: while
// `over` shows, so does that panel, and nothing below it can be touched there.
const Placed* modal_cover(const std::vector<Placed>& all, const Placed& under, const Placed& over,
                          const UiRect& area) {
    for (const Placed& p : all)
        if (is_ancestor(*p.object, *over.object) && p.order > under.order &&
            !is_ancestor(*p.object, *under.object) && blocks_pointer(*p.object) && contains(p.rect, area))
            return &p;
    return nullptr;
}

bool under_a_panel(const GameObject& o) {
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (blocks_pointer(*p)) return true;
    return false;
}

struct Scene {
    std::string name;
    int level;  // 0: a build scene loaded alone; else a level started as its menu card starts it
};

std::vector<Scene> levels() {
    return {{"Level1", 1}, {"Level2", 2}, {"Level3", 3}, {"Level4", 4},
            {"Level5", 5}, {"Level6", 6}, {"Level7", 7}};
}

std::vector<Scene> play_scenes() {
    std::vector<Scene> all = levels();
    all.push_back({"EnemyYard", 0});
    all.push_back({"CombatYard", 0});
    return all;
}

class HudLayout : public testing::TestWithParam<Scene> {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(game_.start());
        if (GetParam().level) {
            ASSERT_NO_FATAL_FAILURE(game_.start_level(GetParam().level));
        } else {
            ASSERT_TRUE(game_.rt->load_first_scene(GetParam().name));
            for (int i = 0; i < 600 && !game_.rt->scenes().is_loaded(GetParam().name); ++i) game_.rt->step();
            ASSERT_TRUE(game_.rt->scenes().is_loaded(GetParam().name));
            game_.rt->step();
        }
        // The scene's own canvas; the persistent ones (the advert, the notices) are not play screens.
        for (GameObject* root : game_.rt->world().roots())
            if (root->name() == "Canvas" && root->get_component<engine::canvas>()) canvases_.push_back(root);
        ASSERT_FALSE(canvases_.empty()) << GetParam().name << " has no canvas";
    }

    test_support::ShippedGame game_;
    std::vector<GameObject*> canvases_;
};

// Two controls may share a spot only when they never show together as two things to press: a
// control in the exact place of a sibling is its stand-in (jump and fly, the two skips), and a
// control on a panel whose picture covers the other is shown over it. An invisible touch surface
// (the look area) lies under the buttons it meets, which take the touch there.
TEST_P(HudLayout, NoTwoControlsShareASpot) {
    for (const Vec2 screen : screens) {
        for (GameObject* root : canvases_) {
            std::vector<Placed> all;
            collect(*root, screen, all);
            std::vector<const Placed*> controls;
            for (const Placed& p : all)
                if (is_control(*p.object)) controls.push_back(&p);
            for (size_t i = 0; i < controls.size(); ++i) {
                for (size_t k = i + 1; k < controls.size(); ++k) {
                    const Placed& a = *controls[i];
                    const Placed& b = *controls[k];  // drawn after a
                    if (!meets(a.rect, b.rect) || is_ancestor(*a.object, *b.object)) continue;
                    const UiRect spot = overlap(a.rect, b.rect);
                    const bool stand_in = a.object->parent() == b.object->parent() && a.rect == b.rect;
                    if (stand_in || modal_cover(all, a, b, spot)) continue;
                    if (!draws(*a.object) && draws(*b.object)) continue;  // a surface under a button
                    ADD_FAILURE() << GetParam().name << " at " << screen.x << "x" << screen.y << ": "
                                  << path_of(*a.object) << " " << text_of(a.rect) << " and "
                                  << path_of(*b.object) << " " << text_of(b.rect) << " share "
                                  << text_of(spot);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, HudLayout, testing::ValuesIn(play_scenes()),
                         [](const testing::TestParamInfo<Scene>& info) { return info.param.name; });

class LevelHud : public HudLayout {};

// The arrow stays in its marker's area, so the area must keep off every control of the play
// screen (those not on a panel of their own), on every screen.
TEST_P(LevelHud, TheObjectiveArrowKeepsOffTheControls) {
    std::vector<engine::waypoint_marker*> markers;
    for (engine::Component* c : game_.rt->world().components_of<engine::waypoint_marker>())
        if (auto* m = static_cast<engine::waypoint_marker*>(c); !m->arrow.empty()) markers.push_back(m);
    ASSERT_FALSE(markers.empty()) << GetParam().name << " marks no objective";
    for (engine::waypoint_marker* m : markers) {
        const GameObject* area = m->area.get();
        ASSERT_NE(area, nullptr) << path_of(m->game_object()) << " has no area to keep its arrow in";
        for (const Vec2 screen : screens) {
            const auto box = engine::ui_rect_on_screen(*area, screen);
            ASSERT_TRUE(box) << path_of(*area) << " is not on a canvas";
            EXPECT_GT(box->w, screen.x * 0.3f) << "an area too small to point from";
            EXPECT_GT(box->h, screen.y * 0.2f) << "an area too small to point from";
            for (GameObject* root : canvases_) {
                std::vector<Placed> all;
                collect(*root, screen, all);
                for (const Placed& p : all) {
                    if (!is_control(*p.object) || !draws(*p.object) || under_a_panel(*p.object)) continue;
                    EXPECT_FALSE(meets(*box, p.rect))
                        << GetParam().name << " at " << screen.x << "x" << screen.y << ": the arrow's area "
                        << text_of(*box) << " meets " << path_of(*p.object) << " " << text_of(p.rect);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelHud, testing::ValuesIn(levels()),
                         [](const testing::TestParamInfo<Scene>& info) { return info.param.name; });

engine::InputEvent mouse(engine::EventType type, Vec2 at) {
    engine::InputEvent e;
    e.type = type;
    e.mouse_button = engine::MouseButton::left;
    e.x = at.x;
    e.y = at.y;
    return e;
}

engine::InputEvent finger(engine::EventType type, Vec2 at) {
    engine::InputEvent e;
    e.type = type;
    e.finger = 3;
    e.x = at.x;
    e.y = at.y;
    return e;
}

// Level 1 in play, its HUD laid out on the window's 1280 x 720: the left mouse button shoots on
// the open 3D view, the look area included (a finger drags that area, the mouse looks with its
// right button held), and never when it goes down on a control.
TEST(HudClicks, AClickOnAControlIsNoShotAndOneOnTheViewIs) {
    test_support::ShippedGame game;
    ASSERT_NO_FATAL_FAILURE(game.start());
    ASSERT_NO_FATAL_FAILURE(game.start_level(1));
    engine::World& world = game.rt->world();
    GameObject* skip = world.find("/Canvas/CutScene/SkipOpening");
    ASSERT_NE(skip, nullptr);
    skip->get_component<engine::button>()->click();
    for (int i = 0; i < 10; ++i) game.rt->step();
    GameObject* hud = world.find("/Canvas/HUD");
    ASSERT_TRUE(hud && hud->active_in_hierarchy()) << "the HUD shows once the opening is skipped";

    engine::UiLayer ui(world);
    engine::UiDrawList drawn;
    ui.build(drawn, Vec2(1280, 720), [](const std::string&) { return engine::TextureId{0}; });
    engine::InputFeed feed(world, &ui);
    const engine::InputState& in = world.input();
    const Vec2 open_view(200, 360);  // between the power-ups and the move stick
    ASSERT_EQ(ui.control_at(open_view), nullptr);
    ASSERT_FALSE(ui.covers(open_view));

    int pressed = 0;
    std::vector<Placed> all;
    collect(*hud, Vec2(1280, 720), all);
    for (const Placed& p : all) {
        if (!is_control(*p.object) || !draws(*p.object) || !p.object->active_in_hierarchy()) continue;
        const auto at = ui.tap_point(*p.object);
        ASSERT_TRUE(at) << path_of(*p.object) << " cannot be reached";
        const auto* pad = p.object->get_component<engine::virtual_button>();
        const bool is_shoot_button = pad && pad->button == "shoot";
        feed.device(mouse(engine::EventType::mouse_down, *at));
        EXPECT_EQ(in.button("shoot"), is_shoot_button) << "a click on " << path_of(*p.object);
        feed.device(mouse(engine::EventType::mouse_up, open_view));  // let go off it: no click
        EXPECT_FALSE(in.button("shoot"));
        ++pressed;
    }
    EXPECT_GE(pressed, 10) << "the HUD's buttons, sticks and power-ups";

    GameObject* look = world.find("/Canvas/HUD/Controls/LookArea");
    ASSERT_NE(look, nullptr);
    const UiRect look_rect = *engine::ui_rect_on_screen(*look, Vec2(1280, 720));
    const Vec2 in_look(look_rect.x + look_rect.w * 0.5f, look_rect.y + look_rect.h * 0.5f);
    ASSERT_EQ(ui.control_at(in_look), look) << "nothing drawn over the look area's middle";
    for (const Vec2 at : {open_view, in_look}) {
        feed.device(mouse(engine::EventType::mouse_down, at));
        EXPECT_TRUE(in.button("shoot")) << "the open view at " << at.x << "," << at.y;
        feed.device(mouse(engine::EventType::mouse_up, at));
        EXPECT_FALSE(in.button("shoot"));
    }
    auto* look_stick = look->get_component<engine::virtual_stick>();
    EXPECT_FALSE(look_stick->held()) << "the mouse went through the look area";
    feed.device(finger(engine::EventType::touch_down, in_look));
    EXPECT_TRUE(look_stick->held()) << "a finger drags the look area";
    EXPECT_FALSE(in.button("shoot"));
    feed.device(finger(engine::EventType::touch_up, in_look));
    EXPECT_FALSE(look_stick->held());
}

}  // namespace
