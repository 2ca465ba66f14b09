/*
 * Records which steps the world calls, and in what order, by having components and a system append
 * names to one shared trace. A test builds objects, clears the trace, steps the world and compares
 * the entries, so an extra call can fail it as well as a missing one. Awake and enable run as soon
 * as an object is active, while start waits for the next step. Further tests follow fixed steps,
 * handles, late destruction, lookup and placement, and the last one registers a type several
 * times.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/registrar.hpp"

using namespace engine;

namespace {

// Shared by every component and test here, so entries stay until something clears them. A test
// clears it again after its setup when only later calls matter.
std::vector<std::string> trace;

class Stepper : public Component {
  public:
    std::string tag = "s";
    void awake() { trace.push_back(tag + ".awake"); }
    void on_enable() { trace.push_back(tag + ".enable"); }
    void on_disable() { trace.push_back(tag + ".disable"); }
    void start() { trace.push_back(tag + ".start"); }
    void update() { trace.push_back(tag + ".update"); }
    void fixed_update() { trace.push_back(tag + ".fixed"); }
    void after_animation() { trace.push_back(tag + ".after_animation"); }
    void late_update() { trace.push_back(tag + ".late"); }
    void on_destroy() { trace.push_back(tag + ".destroy"); }
    void Mark() { trace.push_back(tag + ".delayed"); }
    Routine Loop() {
        for (;;) {
            // Stands before the first co_await, so it is recorded once when the routine is started
            // and then once per frame.
            trace.push_back(tag + ".routine");
            co_await next_frame();
        }
    }
};

// Has no steps at all, which makes it the counterpart to Stepper in the test of the step table.
class Idle : public Component {};

// Its awake step adds a component to its own object and shows another object, which wakes there
// and then, inside the batch being woken.
class Shower : public Component {
  public:
    ObjectRef target;
    void awake() {
        trace.push_back("shower.awake");
        // The object is already waking, so the new component wakes inside this call. The list of
        // components thus grows while the batch is still going through it.
        game_object().add_component<Stepper>();
        if (GameObject* t = target.get()) t->set_active(true);
    }
};

class PhaseRecorder : public System {
  public:
    // Writes the number of the phase, which lets the calls of components be placed between phases.
    void run(World&, Phase p) override { trace.push_back("phase" + std::to_string(static_cast<int>(p))); }
};

void register_types() {
    // HC_OP makes Mark known by name, which invoke("Mark", ...) relies on.
    register_component<Stepper>("test_stepper").HC_FIELD(tag).HC_OP(Mark);
    register_component<Idle>("test_idle");
    register_component<Shower>("test_shower");
}

class FrameOrder : public ::testing::Test {
  protected:
    void SetUp() override {
        register_types();
        trace.clear();
    }
};

TEST_F(FrameOrder, StepsRunInTheDocumentedOrder) {
    World w;
    // The fixed delta equals the length of the step below, so the frame holds exactly one fixed
    // step.
    w.time().set_fixed_delta(0.02f);
    PhaseRecorder rec;
    for (Phase p : {Phase::input, Phase::scene_activation, Phase::physics, Phase::batched, Phase::animation,
                    Phase::late, Phase::render, Phase::end_of_frame})
        w.add_system(p, &rec);
    GameObject* o = w.create_object("A");
    auto* s = o->add_component<Stepper>();
    EXPECT_EQ(trace, (std::vector<std::string>{"s.awake", "s.enable"}));
    trace.clear();
    // Even with a delay of 0 the call waits for the frame: it shows up there as "s.delayed", after
    // phase 3.
    s->invoke("Mark", 0);
    s->start_routine(s->Loop());
    trace.clear();  // the routine's first run happens at once
    w.step(0.02);
    // Start comes before the first fixed step. The delayed call and the routine run between the
    // batched and the animation phase, so they see the results of update() and can still act
    // before the animation.
    const std::vector<std::string> expected = {
        "phase0",    "phase1", "s.start",           "s.fixed", "phase2", "s.update", "phase3", "s.delayed",
        "s.routine", "phase4", "s.after_animation", "s.late",  "phase5", "phase6",   "phase7"};
    EXPECT_EQ(trace, expected);
}

TEST_F(FrameOrder, OnlyTypesWithAStepAreCalled) {
    World w;
    const TypeInfo& idle = Registry::instance().type_of<Idle>();
    // A null entry means that the type does not define the step, so there is nothing to call for
    // it.
    EXPECT_EQ(idle.steps.update, nullptr);
    EXPECT_EQ(idle.steps.start, nullptr);
    const TypeInfo& stepper = Registry::instance().type_of<Stepper>();
    EXPECT_NE(stepper.steps.update, nullptr);
    EXPECT_NE(stepper.steps.on_destroy, nullptr);
}

TEST_F(FrameOrder, CreationOfABatchPrecedesAnyEnableAndStart) {
    World w;
    // The last argument keeps the objects dormant, so both can be filled before either wakes.
    GameObject* a = w.create_object("A", 1, nullptr, false);
    GameObject* b = w.create_object("B", 1, nullptr, false);
    a->add_component<Stepper>()->tag = "a";
    b->add_component<Stepper>()->tag = "b";
    EXPECT_TRUE(trace.empty()) << "dormant objects run nothing";
    w.activate({a, b});
    EXPECT_EQ(trace, (std::vector<std::string>{"a.awake", "b.awake", "a.enable", "b.enable"}));
    trace.clear();
    w.step(0.01);
    // A step runs for both objects before the next step begins. There is no fixed entry, as 0.01
    // seconds of game time does not yet fill a fixed step.
    EXPECT_EQ(trace,
              (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update", "a.after_animation",
                                        "b.after_animation", "a.late", "b.late"}));
}

TEST_F(FrameOrder, AwakeStepsThatWakeOthersWakeEveryComponentOnce) {
    World w;
    GameObject* hidden = w.create_object("H");
    // Switched off before it gets components, so "h" and "hc" have not woken when the batch
    // starts.
    hidden->set_active(false);
    hidden->add_component<Stepper>()->tag = "h";
    w.create_object("C", persistent_scene, hidden)->add_component<Stepper>()->tag = "hc";
    GameObject* a = w.create_object("A", 1, nullptr, false);
    a->add_component<Shower>()->target = hidden;
    a->add_component<Stepper>()->tag = "a";
    w.create_object("K", 1, a, false)->add_component<Stepper>()->tag = "k";
    GameObject* b = w.create_object("B", 1, nullptr, false);
    b->add_component<Stepper>()->tag = "b";
    trace.clear();
    w.activate({a, b});
    // The Shower interrupts the batch: its new Stepper "s" wakes at once, then showing H wakes
    // that subtree, again with the awakes before the enables. After that the batch goes on with a,
    // k and b. "s" does not come up again there, which shows that nothing wakes twice.
    EXPECT_EQ(trace, (std::vector<std::string>{"shower.awake", "s.awake", "s.enable", "h.awake", "hc.awake",
                                               "h.enable", "hc.enable", "a.awake", "k.awake", "b.awake",
                                               "a.enable", "k.enable", "b.enable"}));
    // The Shower, the Stepper tagged "a" and the one added during awake.
    EXPECT_EQ(a->components().size(), 3u);
}

TEST_F(FrameOrder, InactiveObjectsWakeWhenShown) {
    World w;
    GameObject* parent = w.create_object("P");
    GameObject* child = w.create_object("C", persistent_scene, parent);
    parent->set_active(false);
    child->add_component<Stepper>()->tag = "c";
    w.step(0.01);
    EXPECT_TRUE(trace.empty());
    // Waking happens inside this call, not in the next step. Only start is left for the step.
    parent->set_active(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"c.awake", "c.enable"}));
    trace.clear();
    w.step(0.01);
    EXPECT_EQ(trace.front(), "c.start");
    trace.clear();
    // Hiding runs on_disable at once, and nothing is destroyed by it.
    parent->set_active(false);
    EXPECT_EQ(trace, (std::vector<std::string>{"c.disable"}));
    trace.clear();
    w.step(0.01);
    EXPECT_TRUE(trace.empty()) << "a hidden object's components do not run";
}

TEST_F(FrameOrder, DisabledComponentStartsWhenEnabled) {
    World w;
    GameObject* o = w.create_object("A");
    auto* s = o->add_component<Stepper>();
    // Switched off before its first frame, so start has not run yet and has to be kept for later.
    s->set_enabled(false);
    trace.clear();
    w.step(0.01);
    EXPECT_TRUE(trace.empty());
    s->set_enabled(true);
    w.step(0.01);
    // Start follows in the first frame in which the component is enabled. The two steps add up to
    // 0.02 seconds, enough for one fixed step.
    EXPECT_EQ(trace, (std::vector<std::string>{"s.enable", "s.start", "s.fixed", "s.update",
                                               "s.after_animation", "s.late"}));
}

TEST_F(FrameOrder, FixedStepsFollowGameTime) {
    World w;
    w.time().set_fixed_delta(0.02f);
    GameObject* o = w.create_object("A");
    o->add_component<Stepper>();
    auto fixed_count = [] { return std::count(trace.begin(), trace.end(), "s.fixed"); };
    trace.clear();
    // 10 x 0.01 = 0.1 seconds at 0.02 per fixed step makes 5. A single frame is shorter than a
    // fixed step, so the time left over has to carry on to the next frame.
    for (int i = 0; i < 10; ++i) w.step(0.01);
    EXPECT_EQ(fixed_count(), 5);
    trace.clear();
    // With a scale of 0 the frames go on but no game time passes, so no fixed step comes due.
    w.time().set_time_scale(0);
    for (int i = 0; i < 10; ++i) w.step(0.01);
    EXPECT_EQ(fixed_count(), 0) << "no physics while the game is frozen";
}

TEST_F(FrameOrder, DestroyWaitsForTheEndOfTheFrame) {
    World w;
    GameObject* o = w.create_object("A");
    auto* s = o->add_component<Stepper>();
    Handle<Stepper> h(s);
    ObjectRef r(o);
    w.step(0.01);
    trace.clear();
    // Only marks the object. The handles turn empty and on_destroy runs within the next step, as
    // its last entry in the trace.
    w.destroy(o);
    EXPECT_TRUE(r) << "still there until the frame ends";
    EXPECT_TRUE(h);
    w.step(0.01);
    EXPECT_FALSE(r);
    EXPECT_FALSE(h);
    EXPECT_TRUE(r == nullptr);
    EXPECT_EQ(trace.back(), "s.destroy");
    EXPECT_EQ(w.find("/A"), nullptr);
}

TEST_F(FrameOrder, HandlesReadEmptyAfterDestroyEvenWhenSlotsAreReused) {
    World w;
    GameObject* a = w.create_object("A");
    auto* c = a->add_component<Idle>();
    // Both handles are taken before the destroy. They have to tell the old occupant of a slot from
    // a new one, since an address or slot number alone would make them read B and its component.
    ObjectRef ra(a);
    Handle<Idle> hc(c);
    w.destroy_immediate(a);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(hc);
    w.step(0.01);
    // The freed slots are taken by new objects; the old handles must not see them.
    GameObject* b = w.create_object("B");
    b->add_component<Idle>();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(hc);
    EXPECT_EQ(ra.get(), nullptr);
}

TEST_F(FrameOrder, DestroyingAParentDestroysItsChildren) {
    World w;
    GameObject* p = w.create_object("P");
    GameObject* c = w.create_object("C", persistent_scene, p);
    c->add_component<Stepper>()->tag = "child";
    ObjectRef rc(c);
    trace.clear();
    // The child goes with its parent inside this call. It was enabled, so on_disable runs before
    // on_destroy.
    w.destroy_immediate(p);
    EXPECT_FALSE(rc);
    EXPECT_EQ(trace, (std::vector<std::string>{"child.disable", "child.destroy"}));
}

TEST_F(FrameOrder, FindsByPathTagAndType) {
    World w;
    GameObject* root = w.create_object("Canvas");
    GameObject* hud = w.create_object("HUD", persistent_scene, root);
    GameObject* bar = w.create_object("Bar", persistent_scene, hud);
    bar->set_tag("Player");
    bar->add_component<Idle>();
    EXPECT_EQ(w.find("/Canvas/HUD/Bar"), bar);
    EXPECT_EQ(w.find("/Canvas/Missing"), nullptr);
    EXPECT_EQ(bar->path(), "/Canvas/HUD/Bar");
    EXPECT_EQ(w.find_with_tag("Player"), bar);
    EXPECT_NE(w.find_object_of_type<Idle>(), nullptr);
    // Bar itself stays switched on and is inactive only through its parent, which is enough to
    // hide it from the lookups by tag and type.
    hud->set_active(false);
    EXPECT_EQ(w.find_with_tag("Player"), nullptr) << "only active objects are found by tag";
    EXPECT_EQ(w.find_object_of_type<Idle>(), nullptr);
    EXPECT_EQ(w.find("/Canvas/HUD/Bar"), bar) << "paths find hidden objects too";
}

TEST_F(FrameOrder, WorldPlacementFollowsTheParent) {
    World w;
    GameObject* p = w.create_object("P");
    GameObject* c = w.create_object("C", persistent_scene, p);
    c->set_local_position({1, 0, 0});
    p->set_position({10, 0, 0});
    // A quarter turn about y takes the child's local (1, 0, 0) to (0, 0, -1). With the parent at
    // (10, 0, 0) the child ends at (10, 0, -1).
    p->set_rotation(quat_from_euler_degrees({0, 90, 0}));
    EXPECT_NEAR(c->position().x, 10.0f, 1e-5);
    EXPECT_NEAR(c->position().z, -1.0f, 1e-5);
    // The local placement has to be worked out anew here: if (1, 0, 0) were kept, the child would
    // jump to that point.
    c->set_parent(nullptr);
    EXPECT_NEAR(c->position().z, -1.0f, 1e-5) << "re-parenting keeps the world placement";
}

}  // namespace

namespace {

class Twice : public engine::Component {
  public:
    int a = 0, b = 0;
    void Op() {}
};

TEST(Registration, RunningAgainKeepsWhatOthersAddedAndAddsNoDuplicates) {
    // The three calls use one id and one type, as when several modules register the same
    // component. Entries already known by name are kept: a and b make 2 fields, and Op, given
    // twice, stays 1 operation.
    engine::register_component<Twice>("test_twice").HC_FIELD(a).HC_OP(Op);
    engine::register_component<Twice>("test_twice").HC_FIELD(b);  // another module adds a field
    engine::register_component<Twice>("test_twice").HC_FIELD(a).HC_OP(Op);
    const engine::TypeInfo& t = engine::Registry::instance().type_of<Twice>();
    ASSERT_EQ(t.fields.size(), 2u);
    EXPECT_NE(t.find_field("b"), nullptr);
    EXPECT_EQ(t.operations.size(), 1u);
}

}  // namespace
