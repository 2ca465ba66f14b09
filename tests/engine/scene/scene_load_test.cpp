#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "engine/core/registrar.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/ui.hpp"
#include "tests/support/case_name.hpp"
#include "tests/support/memory_content.hpp"

using namespace engine;

namespace {

using test_support::MemoryContent;

class Probe : public Component {
  public:
    int value = 0;
    ObjectRef other;
    Handle<text_label> label;
    std::vector<ObjectRef> list;
    Event on_go;
    TemplateRef spawn;
    int awakes = 0;
    void awake() { ++awakes; }
    void Go() { ++value; }
    void Pick(ObjectRef o) { other = o; }
    void Add(int n) { value += n; }
};

// Removes itself as it is created, as the scene copy of a single-instance component does; the
// request waits for the end of the next frame.
class SelfRemover : public Component {
  public:
    bool whole_object = true;
    void awake() {
        if (whole_object)
            world().destroy(&game_object());
        else
            world().destroy(this);
    }
};

struct Scenes : ::testing::Test {
    World world;
    std::shared_ptr<MemoryContent> content = std::make_shared<MemoryContent>();
    std::unique_ptr<SceneManager> scenes;

    void SetUp() override {
        register_ui_components();
        register_component<Probe>("test_probe")
            .HC_FIELD(value)
            .HC_FIELD(other)
            .HC_FIELD(label)
            .HC_FIELD(list)
            .HC_FIELD(on_go)
            .HC_FIELD(spawn)
            .HC_OP(Go)
            .HC_OP(Add)
            .HC_OP(Pick);
        register_component<SelfRemover>("test_self_remover").HC_FIELD(whole_object);
        content->files["build.json"] = R"({"scenes": ["A", "B", "Big", "Removers"]})";
        content->files["scenes/A.json"] = R"({"objects": [
            {"name": "Root", "components": [{"type": "test_probe", "value": 3,
                "other": {"ref": "/Root/Child"},
                "label": {"ref": "/Root/Child", "component": "text_label"},
                "list": [{"ref": "/Root"}, {"ref": "/Root/Child"}],
                "on_go": [{"target": "/Root", "component": "test_probe", "operation": "Add", "arg": 2}]}],
             "children": [{"name": "Child", "components": [{"type": "text_label", "text": "hi"}]}]}]})";
        content->files["scenes/B.json"] = R"({"objects": [{"name": "InB"}]})";
        content->files["scenes/Removers.json"] = R"({"objects": [
            {"name": "Copy", "components": [{"type": "test_self_remover"}]},
            {"name": "Part", "components": [{"type": "test_self_remover", "whole_object": false}]}]})";
        std::string big = R"({"objects": [)";
        for (int i = 0; i < 200; ++i)
            big += std::string(i ? "," : "") + R"({"name": "O)" + std::to_string(i) +
                   R"(", "components": [{"type": "text_label"}]})";
        content->files["scenes/Big.json"] = big + "]}";
        content->files["templates/Thing.json"] =
            R"({"name": "Thing", "components": [{"type": "test_probe", "other": {"ref": "/Thing/Part"}}],
            "children": [{"name": "Part"}]})";
        world.set_content(content);
        scenes = std::make_unique<SceneManager>(world);
        ASSERT_EQ(scenes->load_build_list(), "");
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60);
    }
    // Scene A as made: its probe read, its references resolved, woken once.
    void expect_scene_a_made() {
        GameObject* root = world.find("/Root");
        ASSERT_NE(root, nullptr);
        Probe* p = root->get_component<Probe>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->value, 3);
        EXPECT_EQ(p->other.get(), world.find("/Root/Child"));
        ASSERT_NE(p->label.get(), nullptr);
        EXPECT_EQ(p->label->text, "hi");
        EXPECT_EQ(p->list.size(), 2u);
        EXPECT_EQ(p->awakes, 1);
    }
};

TEST_F(Scenes, ImmediateLoadHappensAtTheEndOfTheFrameWithReferencesResolved) {
    ASSERT_TRUE(scenes->load("A"));
    EXPECT_EQ(world.find("/Root"), nullptr);
    frames(1);
    GameObject* root = world.find("/Root");
    ASSERT_NE(root, nullptr);
    auto* p = root->get_component<Probe>();
    EXPECT_EQ(p->value, 3);
    EXPECT_EQ(p->other.get(), world.find("/Root/Child"));
    ASSERT_TRUE(p->label);
    EXPECT_EQ(p->label->text, "hi");
    ASSERT_EQ(p->list.size(), 2u);
    EXPECT_EQ(p->list[1].get(), world.find("/Root/Child"));
    p->on_go.invoke();
    EXPECT_EQ(p->value, 5);
    EXPECT_EQ(scenes->active_scene()->name, "A");
    EXPECT_EQ(scenes->active_build_index(), 0);
}

TEST_F(Scenes, AnObjectArgumentReachesItsOperation) {
    content->files["scenes/B.json"] = R"({"objects": [
        {"name": "P", "components": [{"type": "test_probe",
            "on_go": [{"target": "/P", "component": "test_probe", "operation": "Pick", "arg": {"ref": "/Q"}}]}]},
        {"name": "Q"}]})";
    scenes->load("B");
    frames(1);
    auto* p = world.find("/P")->get_component<Probe>();
    p->on_go.invoke();
    EXPECT_EQ(p->other.get(), world.find("/Q"));
}

TEST_F(Scenes, ABindingWhoseTargetWasDestroyedFindsItsPathAgain) {
    // The scene's own /Keeper is a duplicate that goes away; a persistent one of the same path stays.
    GameObject* kept = world.create_object("Keeper");
    kept->add_component<Probe>();
    content->files["scenes/B.json"] = R"({"objects": [
        {"name": "Button", "components": [{"type": "button",
            "on_click": [{"target": "/Keeper", "component": "test_probe", "operation": "Go"}]}]},
        {"name": "Keeper", "components": [{"type": "test_probe"}]}]})";
    scenes->load("B");
    frames(1);
    GameObject* duplicate = world.find("/Keeper", scenes->active_scene()->id);
    ASSERT_NE(duplicate, kept);
    world.destroy_immediate(duplicate);
    world.find("/Button")->get_component<button>()->click();
    EXPECT_EQ(kept->get_component<Probe>()->value, 1);
    world.destroy_immediate(kept);
    world.find("/Button")->get_component<button>()->click();  // nothing there any more: no effect, no crash
}

TEST_F(Scenes, SingleModeReplacesAdditiveKeeps) {
    scenes->load("A");
    frames(1);
    scenes->load("B", LoadMode::additive);
    frames(1);
    EXPECT_NE(world.find("/Root"), nullptr);
    EXPECT_NE(world.find("/InB"), nullptr);
    EXPECT_EQ(scenes->active_scene()->name, "A") << "an additive load leaves the active scene";
    GameObject* kept = world.create_object("Kept");
    world.dont_destroy_on_load(kept);
    scenes->load(1);
    frames(1);
    EXPECT_EQ(world.find("/Root"), nullptr);
    EXPECT_NE(world.find("/InB"), nullptr);
    EXPECT_EQ(scenes->scenes().size(), 1u);
    EXPECT_NE(world.find("/Kept"), nullptr) << "the persistent set survives";
    EXPECT_FALSE(scenes->load("Nope"));
    EXPECT_FALSE(scenes->load(9));
    EXPECT_EQ(scenes->load_async("Nope"), nullptr);
}

// Two menu buttons pressed in one frame: the last single load wins and nothing of the first is
// left behind or touched after it is gone.
TEST_F(Scenes, TwoSingleLoadsInOneFrameLeaveTheLastScene) {
    scenes->load("B");
    frames(1);
    scenes->load("A");
    scenes->load("B");
    frames(1);
    EXPECT_EQ(world.find("/Root"), nullptr);
    EXPECT_NE(world.find("/InB"), nullptr);
    ASSERT_EQ(scenes->scenes().size(), 1u);
    EXPECT_EQ(scenes->active_scene()->name, "B");
    scenes->load("A");
    scenes->load("A");
    frames(2);
    EXPECT_EQ(scenes->scenes().size(), 1u);
    ASSERT_NE(world.find("/Root"), nullptr);
    EXPECT_EQ(world.find("/Root")->get_component<Probe>()->awakes, 1);

    // The first scene's components ask for destroys as they are created; the second load takes
    // their objects away in the same frame, before the requests are due.
    scenes->load("Removers");
    scenes->load("B");
    frames(3);
    EXPECT_EQ(world.find("/Copy"), nullptr);
    EXPECT_NE(world.find("/InB"), nullptr);

    // The same with loads in the background that become ready in one frame.
    auto first = scenes->load_async("A");
    auto second = scenes->load_async("B");
    frames(5);
    EXPECT_TRUE(first->is_done());
    EXPECT_TRUE(second->is_done());
    EXPECT_EQ(world.find("/Root"), nullptr);
    EXPECT_NE(world.find("/InB"), nullptr);
    EXPECT_EQ(scenes->scenes().size(), 1u);
}

TEST_F(Scenes, HeldActivationStopsAtExactlyNineTenths) {
    scenes->set_load_budget({32, 0});  // 200 objects take several frames
    auto op = scenes->load_async("Big");
    ASSERT_NE(op, nullptr);
    op->allow_scene_activation = false;
    std::vector<float> seen;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        seen.push_back(op->progress());
    }
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i], seen[i - 1]) << "progress never goes back";
    EXPECT_LT(seen[1], 0.9f) << "a large scene takes several frames";
    EXPECT_EQ(seen.back(), 0.9f);
    EXPECT_FALSE(op->is_done());
    EXPECT_EQ(world.find("/O0"), nullptr);
    op->allow_scene_activation = true;
    frames(1);
    EXPECT_TRUE(op->is_done());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_NE(world.find("/O199"), nullptr);
}

// A scene made a few objects a frame: nothing of it can be found until the frame it goes live, when
// it is whole, its references resolved and every object awake at once; the scene it replaces lives
// until then.
TEST_F(Scenes, ObjectsMadeOverSeveralFramesGoLiveTogether) {
    scenes->load("B");
    frames(1);
    ASSERT_NE(world.find("/InB"), nullptr);
    scenes->set_load_budget({.components = 0, .build_steps = 50});  // 400 objects and components
    auto op = scenes->load_async("Big");
    ASSERT_NE(op, nullptr);
    int frames_building = 0;
    while (!op->is_done() && frames_building < 40) {
        frames(1);
        if (!op->is_done()) {
            EXPECT_EQ(world.find("/O0"), nullptr) << "frame " << frames_building;
            EXPECT_NE(world.find("/InB"), nullptr) << "the old scene lives until the new one does";
        }
        ++frames_building;
    }
    ASSERT_TRUE(op->is_done());
    EXPECT_GE(frames_building, 8) << "400 steps at 50 a frame";
    EXPECT_EQ(world.find("/InB"), nullptr);
    for (const char* path : {"/O0", "/O100", "/O199"}) {
        GameObject* o = world.find(path);
        ASSERT_NE(o, nullptr) << path;
        EXPECT_TRUE(o->active_in_hierarchy()) << path;
    }

    // The same in slices of one: references inside the scene resolve as they do made at once.
    scenes->set_load_budget({.components = 0, .build_steps = 1});
    op = scenes->load_async("A");
    for (int i = 0; i < 40 && !op->is_done(); ++i) frames(1);
    ASSERT_TRUE(op->is_done());
    expect_scene_a_made();
}

// A window's budget: the file parsed on a worker, checking and making by time, the scene live in a
// frame after its last objects are made, and what each load leaves behind freed on a worker while
// the next goes on. The scenes come out as they do made at once.
TEST_F(Scenes, AWindowsBudgetMakesTheSameScenes) {
    scenes->set_load_budget({.components = 0, .seconds = 0.008, .parse_on_worker = true});
    auto load = [&](const char* name, LoadMode mode) {
        auto op = scenes->load_async(name, mode);
        EXPECT_NE(op, nullptr);
        // The worker's parse takes wall time however many frames go by.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (op && !op->is_done() && !op->failed() && std::chrono::steady_clock::now() < give_up) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(op && op->is_done()) << name;
    };
    load("Big", LoadMode::single);
    load("A", LoadMode::additive);
    load("B", LoadMode::single);
    EXPECT_EQ(world.find("/O0"), nullptr);
    EXPECT_EQ(world.find("/Root"), nullptr);
    EXPECT_NE(world.find("/InB"), nullptr);
    load("A", LoadMode::additive);
    expect_scene_a_made();
    EXPECT_NE(world.find("/InB"), nullptr);
    EXPECT_EQ(scenes->scenes().size(), 2u);
}

// Where in its frame a background load goes live: a window's (time-budgeted) load at the end of a
// frame after the one that made its last objects, once that frame's steps and systems have run, so
// its first physics step comes in the next frame; a counted load (headless) in the scene-activation
// phase, before the frame's steps, as it always has.
TEST_F(Scenes, AWindowsLoadGoesLiveAtTheEndOfAFrameOfItsOwn) {
    struct Watcher final : System {
        World* world = nullptr;
        bool seen = false;  // /O0 found by the batched phase of the last frame
        void run(World&, Phase) override { seen = world->find("/O0") != nullptr; }
    } watcher;
    watcher.world = &world;
    world.add_system(Phase::batched, &watcher);
    struct Case {
        const char* name;
        LoadBudget budget;
        bool seen_in_its_frame;
    };
    const Case cases[] = {
        {"window", {.components = 0, .seconds = 1.0, .build_steps = 10}, false},
        {"counted", {.components = 64, .build_steps = 10}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scenes->load("B");  // none of Big's objects left from before
        frames(1);
        scenes->set_load_budget(c.budget);
        auto op = scenes->load_async("Big");
        ASSERT_NE(op, nullptr);
        int frames_made = 0;
        while (!op->is_done() && frames_made < 200) {
            EXPECT_EQ(world.find("/O0"), nullptr) << "live before it was done";
            frames(1);
            ++frames_made;
        }
        ASSERT_TRUE(op->is_done());
        EXPECT_GE(frames_made, 40) << "400 steps at 10 a frame";
        EXPECT_NE(world.find("/O0"), nullptr);
        EXPECT_EQ(watcher.seen, c.seen_in_its_frame);
        frames(1);
        EXPECT_TRUE(watcher.seen);
    }
    world.remove_system(&watcher);
}

// A reference to an object outside the scene that goes away after the scene was checked fails
// the scene while it is made: what was made goes, and the scenes that were there stay.
TEST_F(Scenes, AFailedBuildLeavesNothingBehind) {
    content->files["scenes/Broken.json"] = R"({"objects": [{"name": "Half"},
        {"name": "Bad", "components": [{"type": "test_probe", "other": {"ref": "/InB"}}]}]})";
    content->files["build.json"] = R"({"scenes": ["A", "B", "Big", "Removers", "Broken"]})";
    ASSERT_EQ(scenes->load_build_list(), "");
    scenes->load("B");
    scenes->load("A", LoadMode::additive);
    frames(1);
    ASSERT_NE(world.find("/InB"), nullptr);
    scenes->set_load_budget({.components = 0, .build_steps = 1});
    auto op = scenes->load_async("Broken", LoadMode::additive);
    ASSERT_NE(op, nullptr);
    op->allow_scene_activation = false;
    for (int i = 0; i < 20 && op->progress() < 0.9f; ++i) frames(1);
    ASSERT_EQ(op->progress(), 0.9f) << "checked, with /InB there";
    world.destroy_immediate(world.find("/InB"));
    op->allow_scene_activation = true;
    for (int i = 0; i < 20 && !op->failed(); ++i) frames(1);
    EXPECT_TRUE(op->failed());
    EXPECT_FALSE(op->is_done());
    EXPECT_EQ(world.find("/Half"), nullptr);
    EXPECT_EQ(world.find("/Bad"), nullptr);
    EXPECT_NE(world.find("/Root"), nullptr);
    std::size_t objects = 0;
    world.for_each_object([&](GameObject&) { ++objects; });
    EXPECT_EQ(objects, 2u);  // /Root and /Root/Child
    frames(2);
    EXPECT_EQ(world.find("/Half"), nullptr);
}

TEST_F(Scenes, TemplatesInstantiateWithTheirOwnReferences) {
    scenes->load("B");
    frames(1);
    GameObject* a = world.instantiate("Thing", Vec3(1, 2, 3));
    GameObject* b = world.instantiate("Thing", Vec3(4, 5, 6));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->get_component<Probe>()->other.get(), a->find_child("Part"));
    EXPECT_EQ(b->get_component<Probe>()->other.get(), b->find_child("Part"))
        << "each copy points into itself";
    EXPECT_EQ(a->get_component<Probe>()->awakes, 1);
    EXPECT_FLOAT_EQ(b->position().y, 5.0f);
    EXPECT_EQ(world.instantiate("Missing"), nullptr);
    EXPECT_EQ(world.log().count_containing("no template \"Missing\""), 1u);
}

struct BadFile {
    const char* text;
    const char* message;  // the error must contain this
};

class SceneErrors : public Scenes, public ::testing::WithParamInterface<BadFile> {};

TEST_P(SceneErrors, NameTheFilePathAndReason) {
    content->files["scenes/A.json"] = GetParam().text;
    const std::string error = scenes->check_scene("A");
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    // Loading it logs the error, loads nothing, and the world goes on.
    auto op = scenes->load_async("A");
    frames(3);
    EXPECT_TRUE(op->failed());
    EXPECT_FALSE(op->is_done());
    EXPECT_TRUE(scenes->scenes().empty());
    EXPECT_GE(world.log().count_containing("not loaded"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SceneErrors,
    ::testing::Values(
        BadFile{"{\"objects\": [", "scenes/A.json: not valid JSON"},
        BadFile{"[]", "scenes/A.json: /: a scene file is a record"},
        BadFile{R"({"objects": [{"name": "X", "components": [{"type": "nope"}]}]})",
                "scenes/A.json: /objects/0/components/0/type: unknown component type \"nope\""},
        BadFile{R"({"objects": [{"name": "X", "components": [{"type": "test_probe", "valu": 1}]}]})",
                "/objects/0/components/0/valu: unknown field of test_probe"},
        BadFile{R"({"objects": [{"name": "X", "components": [{"type": "test_probe", "value": "3"}]}]})",
                "/objects/0/components/0/value: expected int, got string"},
        BadFile{
            R"({"objects": [{"name": "X", "components": [{"type": "test_probe", "other": {"ref": "/Y"}}]}]})",
            "/objects/0/components/0/other: no object at /Y"},
        BadFile{
            R"({"objects": [{"name": "X", "components": [{"type": "test_probe", "label": {"ref": "/X", "component": "text_label"}}]}]})",
            "/objects/0/components/0/label: the object at /X has no text_label"},
        BadFile{
            R"({"objects": [{"name": "X", "components": [{"type": "test_probe", "on_go": [{"target": "/X", "component": "test_probe", "operation": "Gone"}]}]}]})",
            "/objects/0/components/0/on_go/0/operation: unknown operation \"Gone\" of test_probe"},
        BadFile{
            R"({"objects": [{"name": "X", "components": [{"type": "test_probe", "on_go": [{"target": "/X", "component": "test_probe", "operation": "Go", "arg": "x"}]}]}]})",
            "test_probe.Go takes no string argument"},
        BadFile{
            R"({"objects": [{"name": "X", "components": [{"type": "test_probe", "list": [{"ref": "/X"}, 3]}]}]})",
            "/objects/0/components/0/list/1: expected a reference"},
        BadFile{
            R"({"objects": [{"name": "X", "components": [{"type": "test_probe", "spawn": {"template": "Nowhere"}}]}]})",
            "no template \"Nowhere\""},
        BadFile{R"({"objects": [{"name": "X", "position": [1, 2]}]})",
                "/objects/0/position: expected a list of 3 numbers"},
        BadFile{R"({"objects": [{"name": "X", "colour": 1}]})",
                "/objects/0/colour: unknown key of an object"},
        BadFile{R"({"objects": [{"components": []}]})", "/objects/0/name: missing"},
        BadFile{R"({"objects": [{"name": "X", "position": [1e400, 0, 0]}]})",
                "scenes/A.json: not valid JSON: number overflow"},
        BadFile{R"({"objects": [{"name": "X", "position": [0, 1e39, 0]}]})",
                "/objects/0/position/1: number out of range for a float"},
        BadFile{R"({"objects": [{"name": "X", "components": [{"type": "test_probe", "value": 1e10}]}]})",
                "/objects/0/components/0/value: integer out of range"},
        BadFile{R"({"objects": [{"name": "X", "components": [{"type": "test_probe", "value": -1e300}]}]})",
                "/objects/0/components/0/value: integer out of range"},
        BadFile{R"({"objects": [{"name": "X", "components": [{"type": "test_probe", "value": 2.5}]}]})",
                "/objects/0/components/0/value: expected int, got float"}),
    [](const auto& info) { return hc_test::case_name(info.param.message, info.index); });

// A scene nested thousands of objects deep is refused while it is read, before any recursive walk
// over it could run out of stack.
TEST_F(Scenes, ADeeplyNestedSceneIsALoadError) {
    std::string deep;
    const int depth = 5000;
    for (int i = 0; i < depth; ++i) deep += R"({"name": "N", "children": [)";
    deep += R"({"name": "Leaf"})";
    for (int i = 0; i < depth; ++i) deep += "]}";
    content->files["scenes/A.json"] = R"({"objects": [)" + deep + "]}";
    const std::string error = scenes->check_scene("A");
    EXPECT_NE(error.find("scenes/A.json: nested more than"), std::string::npos) << error;
    auto op = scenes->load_async("A");
    frames(3);
    EXPECT_TRUE(op->failed());
    EXPECT_TRUE(scenes->scenes().empty());
}

}  // namespace
