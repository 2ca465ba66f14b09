/*
 * Runs the hero's glide, stomp, rage charge, roar, landing dust and trails in the Yard scene
 * loaded from powers_fixtures. The fixture finds the hero and the objects around him by path and
 * lets him settle on the ground; the tests then call the power methods directly and step the
 * runtime between calls. Results are read from state the powers share: animator flags, rigidbody
 * drag, airborne_speed, extra_gravity, the rage slider and the active flags of scene objects. Some
 * effects come at once in the call and others only in the next frame step, so where a test steps
 * matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/anim.hpp"
#include "engine/core/registrar.hpp"
#include "engine/kit/kit.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/ui.hpp"
#include "game/player/ExternalFunctions.hpp"
#include "game/player/PlayerManager.hpp"
#include "game/player/PowerButton.hpp"
#include "tests/support/test_game.hpp"

namespace {

using namespace engine;

// Looks at the hero in the fixed step right after his controller's: what the ground check left
// before any frame step ran.
class landing_probe : public Component {
  public:
    bool seen = false;
    bool gliding = false;
    float drag = 0;
    float airborne_speed = 0;
    void fixed_update() {
        hero_controller* h = hero_controller::instance(world());
        // Once seen is set the sample is frozen. A later fixed step would come after a frame step
        // has already put the speed back, and would read 9 where 24 is expected.
        if (seen || !h || !h->is_grounded) return;
        seen = true;
        gliding = h->get_component<animator>()->get_bool("gliding");
        drag = h->rigidbody()->drag;
        airborne_speed = h->airborne_speed;
    }
};

struct Powers : test_support::GameTest {
    Powers() : GameTest(std::string(HC_TEST_DIR) + "/powers_fixtures", "Yard") {}
    GameObject* hero = nullptr;
    game::ExternalFunctions* powers = nullptr;
    hero_controller* controller = nullptr;
    animator* anim = nullptr;
    game::PlayerManager* manager = nullptr;
    game::PowerButton* bar = nullptr;

    void SetUp() override {
        GameTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the world is used.
        if (HasFatalFailure()) return;
        hero = rt.world().find("/Hero");
        ASSERT_NE(hero, nullptr);
        powers = hero->get_component<game::ExternalFunctions>();
        controller = hero->get_component<hero_controller>();
        anim = hero->get_component<animator>();
        manager = rt.world().find("/Managers")->get_component<game::PlayerManager>();
        bar = rt.world().find("/UI/RageBar")->get_component<game::PowerButton>();
        // Half a second lets the hero come to rest on the ground, which the tests that never call
        // lift() start from.
        run(0.5);
        ASSERT_TRUE(controller->is_grounded);
    }
    bool param(const char* name) { return anim->get_bool(name); }
    bool shown(const char* path) { return rt.world().find(path)->active_self(); }
    float drag() { return controller->rigidbody()->drag; }
    float bar_value() { return bar->slider->value; }
    // Up in the air, falling slowly enough that the test's steps all happen before landing.
    void lift() {
        hero->set_position(Vec3(0, 200, 0));
        // Without the extra downward pull he stays high for the whole test. A test that wants him
        // to land has to put it back, as the jump button test does with -10.
        controller->extra_gravity = 0;
        rt.step();
        rt.step();
        ASSERT_FALSE(param("IsGrounded"));
    }
};

TEST_F(Powers, StartTakesTheHerosOwnComponents) {
    EXPECT_EQ(powers->TPController.get(), controller);
    EXPECT_EQ(powers->anim.get(), anim);
    EXPECT_EQ(powers->aud.get(), hero->get_component<audio_source>());
    EXPECT_EQ(powers->ShooterInput.get(), hero->get_component<third_person_input>());
    EXPECT_EQ(powers->capsuleCollider.get(), hero->get_component<capsule_collider>());
    EXPECT_EQ(manager->Player.get(), hero);
    EXPECT_EQ(manager->ThirdPersonController.get(), controller);
    EXPECT_EQ(manager->externalFunctions.get(), powers);
}

TEST_F(Powers, TwoGlideTogglesInOneJumpReturnSpeedAndDrag) {
    lift();
    EXPECT_FLOAT_EQ(controller->airborne_speed, 9);
    // Gliding adds 15 to the speed, so 9 becomes 24, and the second toggle takes the same 15 off
    // again.
    powers->Flying();
    EXPECT_TRUE(param("gliding"));
    EXPECT_FLOAT_EQ(drag(), 5);
    EXPECT_FLOAT_EQ(controller->airborne_speed, 24);
    rt.step();
    powers->Flying();
    EXPECT_FALSE(param("gliding"));
    EXPECT_FLOAT_EQ(drag(), 0);
    EXPECT_FLOAT_EQ(controller->airborne_speed, 9);
}

TEST_F(Powers, GlideToggleIsRefusedOnTheGroundAndDuringAStomp) {
    powers->Flying();
    EXPECT_FALSE(param("gliding"));
    EXPECT_FLOAT_EQ(controller->airborne_speed, 9);
    EXPECT_FLOAT_EQ(drag(), 0);
    lift();
    // The flag is raised in the air, so being on the ground cannot be what refuses the toggle this
    // time.
    anim->set_bool("Stomp", true);
    powers->Flying();
    EXPECT_FALSE(param("gliding"));
    EXPECT_FLOAT_EQ(controller->airborne_speed, 9);
    EXPECT_FLOAT_EQ(drag(), 0);
}

TEST_F(Powers, GlideCancelButtonKeepsSomeSpeedAboveTenOnly) {
    lift();
    powers->Flying();
    // The cancel takes only 10 off, 24 to 14, where a second toggle would have gone back to 9.
    manager->GlidingCancel();
    EXPECT_FALSE(param("gliding"));
    EXPECT_FLOAT_EQ(drag(), 0);
    EXPECT_FLOAT_EQ(controller->airborne_speed, 14);
    // Gliding again at 10 or less: the cancel leaves the speed alone.
    controller->airborne_speed = -5;
    powers->Flying();
    // -5 plus 15 is exactly 10, the edge of the rule: the cancel acts above 10 only, so this speed
    // has to stay as it is.
    ASSERT_FLOAT_EQ(controller->airborne_speed, 10);
    manager->GlidingCancel();
    EXPECT_FALSE(param("gliding"));
    EXPECT_FLOAT_EQ(drag(), 0);
    EXPECT_FLOAT_EQ(controller->airborne_speed, 10);
}

TEST_F(Powers, LandingWhileGlidingClearsTheGlideAtTheGroundCheckThenTheSpeed) {
    auto* probe = rt.world().create_object("Probe")->add_component<landing_probe>();
    // Low enough to land soon; extra gravity is left on here, unlike in lift().
    hero->set_position(Vec3(0, 3, 0));
    rt.step();
    rt.step();
    ASSERT_FALSE(controller->is_grounded);
    powers->Flying();
    // Turns the capsule from axis 1 to axis 2, so the last check can see the landing turn it back.
    controller->GlidingCollder();
    ASSERT_TRUE(param("gliding"));
    ASSERT_EQ(controller->capsule()->axis, 2);
    // The loop ends after the whole step in which the probe fired. The frame step of that same
    // step has then run as well, which is why the probe holds 24 while the controller already
    // reads 9.
    for (int i = 0; i < 600 && !probe->seen; ++i) rt.step();
    ASSERT_TRUE(probe->seen);
    EXPECT_FALSE(probe->gliding);
    EXPECT_FLOAT_EQ(probe->drag, 0);
    EXPECT_FLOAT_EQ(probe->airborne_speed, 24) << "the frame step, not the ground check, resets the speed";
    EXPECT_FLOAT_EQ(controller->airborne_speed, 9);
    EXPECT_EQ(controller->capsule()->axis, 1);
}

TEST_F(Powers, FrameStepSwapsTheJumpButtonsAndResetsOnTheGround) {
    EXPECT_TRUE(shown("/UI/Jump"));
    EXPECT_FALSE(shown("/UI/Fly"));
    lift();
    EXPECT_FALSE(shown("/UI/Jump"));
    EXPECT_TRUE(shown("/UI/Fly"));
    anim->set_bool("Stomp", true);
    // 30 is not a speed that gliding from 9 gives, so the 9 at the end shows a reset to a fixed
    // value and not 15 taken off.
    controller->airborne_speed = 30;
    controller->GlidingCollder();
    rt.step();
    EXPECT_TRUE(param("Stomp")) << "airborne frames leave the stomp alone";
    hero->set_position(Vec3(0, 0, 0));
    controller->extra_gravity = -10;
    run(0.6);
    EXPECT_TRUE(shown("/UI/Jump"));
    EXPECT_FALSE(shown("/UI/Fly"));
    EXPECT_FALSE(param("Stomp"));
    EXPECT_FLOAT_EQ(controller->airborne_speed, 9);
    EXPECT_EQ(controller->capsule()->axis, 1);
}

TEST_F(Powers, StompDivesAndItsImpactFiresTheShockwaveObject) {
    lift();
    anim->set_bool("Stomp", true);
    powers->Stomp();
    EXPECT_FLOAT_EQ(controller->extra_gravity, -100);
    EXPECT_FALSE(shown("/Hero/StompParticle"));
    // No step runs between the dive and this call, so the restored gravity, the particle and the
    // cleared flag all come from the impact itself and not from a landing.
    powers->OnHItGroundAfterStomp();
    EXPECT_FLOAT_EQ(controller->extra_gravity, -10);
    EXPECT_TRUE(shown("/Hero/StompParticle"));
    EXPECT_FALSE(param("Stomp"));
}

TEST_F(Powers, RageReleaseRaisesAhhForAFifthOfASecond) {
    manager->RagePower();
    EXPECT_TRUE(param("Ahh"));
    EXPECT_FALSE(manager->isPowerFull);
    // The checks at 0.15 s and 0.25 s lie on either side of the 0.2 s the flag stays up.
    run(0.15);
    EXPECT_TRUE(param("Ahh"));
    run(0.1);
    EXPECT_FALSE(param("Ahh"));
}

TEST_F(Powers, RechargeRunsOverItsSecondsAndIgnoresPressesMeanwhile) {
    manager->RagePower();
    // The recharge's first frame runs at once.
    EXPECT_NEAR(bar_value(), 0, 0.6);
    // The bar fills at 30 a second: 30 after one second, and the full 60 by the check at 2.1 s.
    run(1.0);
    EXPECT_NEAR(bar_value(), 30, 1.0);
    EXPECT_FALSE(manager->isPowerFull);
    // The flag of the first release fell after 0.2 s, so a raised one here could only come from
    // this press.
    manager->RagePower();
    EXPECT_FALSE(param("Ahh")) << "a press while recharging is ignored";
    EXPECT_NEAR(bar_value(), 30, 1.0);
    run(1.1);
    EXPECT_TRUE(manager->isPowerFull);
    EXPECT_FLOAT_EQ(bar_value(), 60);
}

TEST_F(Powers, RechargeOfNoSecondsEndsAtOnceWithTheBarAtZero) {
    for (float seconds : {0.0f, -1.0f}) {
        bar->seconds = seconds;
        manager->isPowerFull = true;
        manager->RagePower();
        // Checked before any step, so the recharge has to finish inside the RagePower call when
        // there is no time to spread it over.
        EXPECT_TRUE(manager->isPowerFull) << seconds;
        EXPECT_FLOAT_EQ(bar_value(), 0) << seconds;
        // A recharge still running in the background would move the bar during this half second.
        run(0.5);
        EXPECT_FLOAT_EQ(bar_value(), 0) << seconds;
    }
}

TEST_F(Powers, ARefilledChargeReleasedAgainRestartsTheRecharge) {
    manager->RagePower();
    run(1.0);
    // Refilled from outside mid-recharge (the boss cut scene does this) and released again.
    manager->isPowerFull = true;
    manager->RagePower();
    EXPECT_NEAR(bar_value(), 0, 0.6);
    // This is 2.5 s after the first release, past the end of its two seconds, but only 1.5 s into
    // the second, so the bar stands at 1.5 times 30, which is 45.
    run(1.5);
    EXPECT_FALSE(manager->isPowerFull) << "the first recharge's end must not cut the second short";
    EXPECT_NEAR(bar_value(), 45, 1.0);
    run(0.6);
    EXPECT_TRUE(manager->isPowerFull);
}

TEST_F(Powers, RoarLocksTheInputAndPlaysTheRoar) {
    auto* input = hero->get_component<third_person_input>();
    // Set by hand so that the zero below shows the roar clearing the input at once, before any
    // step.
    controller->input = Vec2(0, 1);
    powers->RagePowerOn();
    EXPECT_TRUE(shown("/Hero/RagePowerParticle"));
    EXPECT_TRUE(powers->IsRageModeOn);
    EXPECT_TRUE(powers->rage_mode_on());
    EXPECT_TRUE(input->lock_input);
    EXPECT_EQ(controller->input, Vec2(0, 0));
    EXPECT_TRUE(powers->aud->audible());
    // The stick stays pushed from here on: ignored while the lock is on, it must reach the
    // controller in the first step after the lock is lifted.
    rt.world().input().set_stick("move", Vec2(0, 1));
    run(0.2);
    EXPECT_EQ(controller->input, Vec2(0, 0));
    powers->RagePowerOff();
    EXPECT_FALSE(powers->IsRageModeOn);
    EXPECT_FALSE(input->lock_input);
    rt.step();
    EXPECT_EQ(controller->input, Vec2(0, 1));
}

TEST_F(Powers, FirstLandingOnlyArmsTheDustSpawner) {
    // Counts clouds among the root objects, since each one is spawned on its own and not under the
    // hero, whose LandingDust stays switched off.
    auto clouds = [&] {
        int n = 0;
        for (GameObject* r : rt.world().roots())
            if (r->name() == "Dust" && !r->destroyed()) ++n;
        return n;
    };
    powers->OnHitGround();
    EXPECT_EQ(clouds(), 0);
    EXPECT_FALSE(shown("/Hero/LandingDust"));
    powers->OnHitGround();
    EXPECT_EQ(clouds(), 1);
    EXPECT_EQ(rt.world().find("/Dust")->position(), rt.world().find("/Hero/LandingDust")->position());
    powers->OnHitGround();
    EXPECT_EQ(clouds(), 2);
    EXPECT_FALSE(shown("/Hero/LandingDust"));
}

TEST_F(Powers, TrailsFollowTheirEvents) {
    powers->TrailsOn();
    EXPECT_TRUE(shown("/Hero/TrailLeft"));
    EXPECT_TRUE(shown("/Hero/TrailRight"));
    powers->TrailsOff();
    EXPECT_FALSE(shown("/Hero/TrailLeft"));
    EXPECT_FALSE(shown("/Hero/TrailRight"));
    // With the list empty there is nothing to switch on, which shows that the trails are reached
    // through the list and not by name.
    powers->Trails.clear();
    powers->TrailsOn();
    EXPECT_FALSE(shown("/Hero/TrailLeft"));
}

}  // namespace

namespace {
struct RegisterProbe {
    // The constructor of the static object below runs before main, so the type is registered
    // before a test adds the component.
    RegisterProbe() { engine::register_component<landing_probe>("landing_probe"); }
} register_probe;
}  // namespace
