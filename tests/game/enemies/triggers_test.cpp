// The detection volume, the unarmed-entry counter and the contact-damage trigger, driven through
// the physics step's trigger entries.
#include <vector>

#include "enemy_world.hpp"
#include "engine/kit/kit.hpp"
#include "game/enemies/CheckForPlayerGun.hpp"
#include "game/enemies/DetectPlayer.hpp"
#include "game/enemies/GetDamagePlayer.hpp"

namespace enemy_test {
namespace {

// Records calls from scene events.
class event_counter : public Component {
  public:
    std::vector<int> calls;
    void First() { calls.push_back(1); }
    void Second() { calls.push_back(2); }
    void Third() { calls.push_back(3); }
};

// Builds an event with one binding to an argument-less operation of event_counter. The type comes
// from the registry and the operation is found by name, so event_counter must already be
// registered with it; GunCheck::SetUp does that first.
Event call(GameObject& target, const char* operation) {
    Binding b;
    b.target = target.ref();
    b.type = &Registry::instance().type_of<event_counter>();
    b.operation = b.type->find_operation(operation, ArgKind::none);
    Event e;
    e.bindings.push_back(b);
    return e;
}

// The hero controller, keeping every record it takes.
class recording_hero : public hero_controller {
  public:
    // Each record is kept with its hit-reaction flag. take_damage stores a copy and then passes
    // the call on, so health still drops as usual.
    std::vector<std::pair<Damage, bool>> taken;
    void take_damage(const Damage& d, bool hit_reaction) override {
        taken.emplace_back(d, hit_reaction);
        hero_controller::take_damage(d, hit_reaction);
    }
};

// Gives the yard's hero a moving body, a capsule and the recording controller, so that the hits he
// takes can be read back. Derived fixtures run this SetUp first because they build on that same
// hero.
struct Triggers : Yard {
    recording_hero* controller = nullptr;

    void SetUp() override {
        Yard::SetUp();
        // The hero as the game has him: a dynamic capsule, so static volumes see him enter.
        hero->add_component<body>()->use_gravity = false;
        auto* capsule = hero->add_component<capsule_collider>();
        capsule->center = Vec3(0, 0.9f, 0);
        register_component<recording_hero>("recording_hero");
        controller = hero->add_component<recording_hero>();
        frames(1);
    }
    // Puts the hero at p in one jump and runs two frames, so the physics step has seen the new
    // position and delivered its entries before the caller checks.
    void hero_at(Vec3 p) {
        hero->set_position(p);
        frames(2);
    }
    // A detection volume of radius 3 round `enemy`, as a child the way the thug template has it.
    game::DetectPlayer& detection(EnemyAI& enemy) {
        // The sphere's centre is 1 above the enemy's position. With an enemy at x = 20, a hero at
        // 22 is about 2 away, inside the radius of 3, and at 40 he is well outside.
        GameObject& v =
            object("DetectVolume", enemy.game_object().position() + Vec3(0, 1, 0), &enemy.game_object());
        auto* s = v.add_component<sphere_collider>();
        s->radius = 3;
        s->trigger = true;
        auto* d = v.add_component<game::DetectPlayer>();
        d->enemyAI = Handle<EnemyAI>(&enemy);
        return *d;
    }
};

TEST_F(Triggers, TheHeroEnteringDetectsOnceAndTheVolumeSwitchesOff) {
    EnemyAI& e = thug("Thug", Vec3(20, 0, 0));
    game::DetectPlayer& d = detection(e);
    GameObject& volume = d.game_object();
    frames(2);
    EXPECT_FALSE(e.isPlayerDetect);
    hero_at(Vec3(22, 0, 0));
    EXPECT_TRUE(e.isPlayerDetect);
    EXPECT_FALSE(volume.active_self());
    // Out and in again: the volume is off, so nothing more happens even after a reset.
    e.isPlayerDetect = false;
    hero_at(Vec3(40, 0, 0));
    hero_at(Vec3(21, 0, 0));
    EXPECT_FALSE(e.isPlayerDetect);
}

TEST_F(Triggers, OnlyTheHeroDetects) {
    EnemyAI& e = thug("Thug", Vec3(20, 0, 0));
    detection(e);
    // A solid body that moves from 20 units away to 1 unit from the volume's centre. It certainly
    // overlaps, so only what it is can keep the flag false.
    GameObject& rock = object("Rock", Vec3(40, 1, 0));
    rock.add_component<body>()->use_gravity = false;
    rock.add_component<sphere_collider>();
    frames(2);
    rock.set_position(Vec3(21, 1, 0));
    frames(2);
    EXPECT_FALSE(e.isPlayerDetect);
}

TEST_F(Triggers, AMonstersVolumeShowsItsHealthBarAndTheEnemyGroupInTheSameFrame) {
    EnemyAI& e = thug("Monster", Vec3(20, 0, 0));
    e.isMonster = true;
    game::DetectPlayer& d = detection(e);
    d.isMonster = true;
    GameObject& bar = e.slider->game_object();
    bar.set_active(false);
    GameObject& group = object("Group");
    group.set_active(false);
    d.healt = bar.ref();
    d.allEnemies = group.ref();
    frames(2);
    hero->set_position(Vec3(21, 0, 0));
    // The physics step of the next frame delivers the entry; everything changes in that frame.
    for (int i = 0; i < 3 && !e.isPlayerDetect; ++i) {
        // One frame at a time, so a bar or group that came on a frame before or after the flag
        // would fail. The limit of three ends the loop if the entry never comes.
        frames(1);
        EXPECT_EQ(bar.active_self(), e.isPlayerDetect);
        EXPECT_EQ(group.active_self(), e.isPlayerDetect);
    }
    EXPECT_TRUE(e.isPlayerDetect);
}

TEST_F(Triggers, AnOrdinaryEnemysVolumeLeavesBarAndGroupAlone) {
    EnemyAI& e = thug("Thug", Vec3(20, 0, 0));
    game::DetectPlayer& d = detection(e);
    GameObject& group = object("Group");
    group.set_active(false);
    // The group is wired in but the volume's isMonster keeps its default, so detection alone must
    // not switch the group on.
    d.allEnemies = group.ref();
    frames(2);
    hero_at(Vec3(21, 0, 0));
    EXPECT_TRUE(e.isPlayerDetect);
    EXPECT_FALSE(group.active_self());
}

// An enemy with two trigger spheres round the same point: its own of radius 3 and a child sensor
// of radius 2. check is given only its three events, so it has to reach ai and sensor by itself.
struct GunCheck : Triggers {
    game::CheckForPlayerGun* check = nullptr;
    ai_controller* ai = nullptr;
    sphere_collider* sensor = nullptr;
    event_counter* counter = nullptr;
    GameObject* gun = nullptr;

    void SetUp() override {
        Triggers::SetUp();
        register_component<event_counter>("event_counter").HC_OP(First).HC_OP(Second).HC_OP(Third);
        GameObject& events = object("Events");
        counter = events.add_component<event_counter>();
        // The hero's shooter manager, with a pistol under the hand when armed.
        GameObject& hand = object("Hand", Vec3(0, 1, 0), hero);
        gun = &object("Pistol", Vec3(0, 1, 0), &hand);
        gun->add_component<shooter_weapon>();
        gun->set_active(false);
        hero->add_component<shooter_manager>()->right_hand = hand.ref();

        GameObject& enemy = object("Gunman", Vec3(20, 0, 0));
        GameObject& sphere = object("Sensor", Vec3(20, 1, 0), &enemy);
        sensor = sphere.add_component<sphere_collider>();
        sensor->radius = 2;
        sensor->trigger = true;
        auto* volume = enemy.add_component<sphere_collider>();
        volume->radius = 3;
        volume->trigger = true;
        volume->center = Vec3(0, 1, 0);
        ai = enemy.add_component<ai_controller>();
        // The starting values differ from those widened() looks for (12 against 5, 1 against 2,
        // radius 2 against 5), so it is false until the component changes them.
        ai->max_detect_distance = 12;
        ai->min_detect_distance = 1;
        check = enemy.add_component<game::CheckForPlayerGun>();
        check->trigger1 = call(events, "First");
        check->trigger2 = call(events, "Second");
        check->trigger3 = call(events, "Third");
        frames(2);
    }
    // Leaves before coming in, since only a fresh overlap counts as an entry. x = 40 is 20 units
    // from the sensor, outside even the widened radius of 5, so this still works after the
    // widening.
    void enter() {
        hero_at(Vec3(40, 0, 0));
        hero_at(Vec3(21, 0, 0));
    }
    bool widened() const {
        return ai->max_detect_distance == 5 && ai->min_detect_distance == 2 && sensor->radius == 5;
    }
};

TEST_F(GunCheck, FourUnarmedEntriesFireTheThreeEventsThenWidenTheDetection) {
    // Row i is the whole call list after entry i + 1. The third entry gives {1, 2, 3} with count 3
    // and no widening; the fourth adds no call, raises count to 4 and widens; the fifth only
    // raises count to 5.
    const std::vector<int> after[] = {{1}, {1, 2}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        enter();
        EXPECT_EQ(counter->calls, after[i]);
        EXPECT_EQ(check->count, i + 1);
        EXPECT_EQ(widened(), i >= 3);
    }
}

TEST_F(GunCheck, AnArmedEntryWidensAtOnceAndCountsNothing) {
    gun->set_active(true);
    enter();
    EXPECT_TRUE(widened());
    EXPECT_TRUE(counter->calls.empty());
    EXPECT_EQ(check->count, 0);
}

TEST_F(GunCheck, OffthisRemovesTheComponent) {
    check->offthis();
    frames(1);
    EXPECT_EQ(ai->game_object().get_component<game::CheckForPlayerGun>(), nullptr);
    enter();
    EXPECT_TRUE(counter->calls.empty());
}

struct ContactDamage : Triggers {
    game::GetDamagePlayer* damage = nullptr;
    void SetUp() override {
        Triggers::SetUp();
        damage = hero->add_component<game::GetDamagePlayer>();
        damage->damage = 7;
        frames(1);
    }
};

TEST_F(ContactDamage, EveryTaggedEntryIsOneHitOnTheHero) {
    struct Case {
        const char* tag;
        int volumes;  // entering in the same physics step
        float health_after;
    };
    // Each tagged volume takes 7 from 100: one leaves 93, two in the same step leave 100 - 14 =
    // 86, so simultaneous entries are not merged into one hit. Other tags cost nothing, even with
    // two volumes.
    const Case cases[] = {
        {"EnemyHit", 1, 93}, {"EnemyHit", 2, 86}, {"Untagged", 1, 100}, {"HeroHand", 2, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << " x" << c.volumes);
        controller->reset_health();
        std::vector<GameObject*> fists;
        for (int i = 0; i < c.volumes; ++i) {
            Collider& v = volume("Fist", c.tag, Vec3(30 + i * 0.1f, 1, 0));
            // Kept inactive until they are in place and then switched on together, so that their
            // entries fall in the same physics step.
            v.game_object().set_active(false);
            fists.push_back(&v.game_object());
        }
        frames(1);
        for (GameObject* f : fists) {
            f->set_position(hero->position() + Vec3(0, 1, 0.1f));
            f->set_active(true);
        }
        frames(2);
        EXPECT_FLOAT_EQ(controller->current_health, c.health_after);
        for (GameObject* f : fists) world.destroy(f);
        frames(1);
    }
}

TEST_F(ContactDamage, TheRecordNamesTheTriggersOwnerWithTheKitsStaminaCosts) {
    Collider& v = volume("Fist", "EnemyHit", Vec3(30, 1, 0));
    frames(1);
    v.game_object().set_position(hero->position() + Vec3(0, 1, 0));
    frames(2);
    ASSERT_EQ(controller->taken.size(), 1u);
    const auto& [d, reaction] = controller->taken[0];
    EXPECT_EQ(d.damage_value, 7);
    EXPECT_FLOAT_EQ(d.stamina_block_cost, 5);
    EXPECT_FLOAT_EQ(d.stamina_recovery_delay, 1);
    // The sender is the object that carries the damage component, here the hero himself, not the
    // fist that entered.
    EXPECT_EQ(d.sender.get(), hero);
    // Where the hero stood when hit (he has sunk a little since).
    EXPECT_LT(glm::distance(d.hit_position, hero->position()), 0.1f);
    EXPECT_FALSE(d.ignore_defence);
    EXPECT_TRUE(reaction);
}

}  // namespace
}  // namespace enemy_test
