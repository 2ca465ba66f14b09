/*
 * Plays small controllers built from in-memory JSON and checks where their bones end up. A test
 * makes a Rigged, advances its state with update and then calls sample, which resets the pose to a
 * known rest value before the state writes over it. The clips move x linearly over one second or
 * hold it constant, so expected values can be worked out by hand. The last two tests exercise key
 * channels and the Euler conversion directly, without a controller.
 */
#include <gtest/gtest.h>

#include "anim_test_support.hpp"

namespace anim_test {
namespace {

// A clip moving the named bones from x = from to x = to over one second, turning them 0..90
// degrees about y.
std::string move_clip(std::vector<std::string> bones, float from, float to, bool loop = false) {
    std::string s = R"({"format": "animation_clip", "length": 1, "loop": )" +
                    std::string(loop ? "true" : "false") + R"(, "tracks": [)";
    // Each bone gets two position keys and two rotation keys, at 0 and 1 second. For Arm from 0 to
    // 2, x is 1 and the turn 45 degrees at half a second.
    for (size_t i = 0; i < bones.size(); ++i) {
        // JSON allows no trailing comma, so the separator goes in front of each track but the
        // first.
        if (i) s += ",";
        s += R"({"bone": ")" + bones[i] + R"(", "position": [[0, )" + std::to_string(from) +
             R"(, 0, 0], [1, )" + std::to_string(to) +
             R"(, 0, 0]], "rotation": [[0, 0, 0, 0], [1, 0, 90, 0]]})";
    }
    return s + "]}";
}

// Owns all that one animated controller needs. Members are destroyed in reverse order, so the
// state goes before the library and the library before the files.
struct Rigged {
    Files files;
    std::unique_ptr<AnimLibrary> lib;
    std::unique_ptr<AnimatorState> state;
    EventSink sink;
    Pose pose;

    // Clips are keyed by short name: "m" is stored as anim/clips/m.json and a controller refers to
    // it as clips/m. The files must be in place before the controller is requested, since loading
    // it reads the clips too.
    Rigged(const std::string& controller, std::map<std::string, std::string> clips) {
        for (auto& [n, t] : clips) files.files["anim/clips/" + n + ".json"] = t;
        files.files["anim/c.json"] = controller;
        lib = std::make_unique<AnimLibrary>(files.reader());
        state = std::make_unique<AnimatorState>(lib->controller("anim/c"));
    }
    int bone(const char* name) const { return state->controller().bone_id(name); }
    // Samples over a rest pose with every bone at x = -1 and no rotation.
    void sample() {
        pose.resize(state->controller().bones().size());
        // The reset runs on each call, so a value left from an earlier sample cannot pass for a
        // new one. An x of -1 afterwards marks a bone that no clip touched.
        for (size_t i = 0; i < pose.position.size(); ++i) {
            pose.position[i] = Vec3(-1, 0, 0);
            // The quaternion constructor takes w first, so this is the identity.
            pose.rotation[i] = Quat(1, 0, 0, 0);
            pose.written[i] = 0;
        }
        state->sample(pose);
    }
    float x(const char* name) const { return pose.position[bone(name)].x; }
    // This is the size of the whole rotation, without sign or axis. It equals the yaw because the
    // test clips turn about y alone.
    float yaw_degrees(const char* name) const { return glm::degrees(glm::angle(pose.rotation[bone(name)])); }
};

// Tests using this must supply a clip named m.
const char* one_state =
    R"({"format": "animator_controller", "layers": [{"name": "Base", "states": [{"name": "S", "clip": "clips/m"}]}]})";

TEST(AnimatorSampling, KeysInterpolateLinearlyAndSpherically) {
    Rigged r(one_state, {{"m", move_clip({"Arm"}, 0, 2)}});
    r.state->update(0.5f, r.sink);
    r.sample();
    EXPECT_NEAR(r.x("Arm"), 1.0f, 1e-5);
    EXPECT_NEAR(r.yaw_degrees("Arm"), 45.0f, 1e-3);
    // The flag was cleared before sampling, so 1 shows that this sample wrote the bone.
    EXPECT_EQ(r.pose.written[r.bone("Arm")], 1);

    r.state->update(2.0f, r.sink);  // a finished clip holds its last key
    r.sample();
    EXPECT_NEAR(r.x("Arm"), 2.0f, 1e-5);
    EXPECT_NEAR(r.yaw_degrees("Arm"), 90.0f, 1e-3);
}

TEST(AnimatorSampling, ALoopingClipWrapsItsTime) {
    Rigged r(one_state, {{"m", move_clip({"Arm"}, 0, 4, true)}});
    // 1.25 wraps to 0.25, and a quarter of the way from 0 to 4 is 1.
    r.state->update(1.25f, r.sink);
    r.sample();
    EXPECT_NEAR(r.x("Arm"), 1.0f, 1e-5);
}

TEST(AnimatorSampling, BonesAClipDoesNotAnimateKeepTheGivenPose) {
    const char* c = R"({"format": "animator_controller", "layers": [{"name": "Base", "states": [
        {"name": "A", "clip": "clips/a"}, {"name": "B", "clip": "clips/b"}]}]})";
    // Leg has a slot in the pose though the playing state A does not move it.
    Rigged r(c, {{"a", move_clip({"Arm"}, 0, 2)}, {"b", move_clip({"Leg"}, 0, 2)}});
    r.state->update(0.5f, r.sink);
    r.sample();
    EXPECT_NEAR(r.x("Arm"), 1.0f, 1e-5);
    EXPECT_FLOAT_EQ(r.x("Leg"), -1.0f);  // state B animates Leg, state A leaves it as given
}

TEST(AnimatorSampling, AnUpperLayerMixesByItsWeightWithinItsMask) {
    const char* c = R"({"format": "animator_controller", "layers": [
        {"name": "Base", "states": [{"name": "S", "clip": "clips/base"}]},
        {"name": "Top", "weight": 0.25, "bones": ["Arm"], "states": [{"name": "T", "clip": "clips/top"}]}]})";
    // Both clips are constant, so the result depends on weight and mask and not on the time.
    Rigged r(c, {{"base", move_clip({"Arm", "Leg"}, 0, 0)}, {"top", move_clip({"Arm", "Leg"}, 4, 4)}});
    r.state->update(0.1f, r.sink);
    r.sample();
    EXPECT_NEAR(r.x("Arm"), 1.0f, 1e-5);  // 0 mixed a quarter of the way to 4
    EXPECT_NEAR(r.x("Leg"), 0.0f, 1e-5);  // outside the mask

    // Index 1 is the layer Top. The new weight shows at the next sample without an update between.
    r.state->set_layer_weight(1, 0.0f);
    r.sample();
    EXPECT_NEAR(r.x("Arm"), 0.0f, 1e-5);
}

TEST(AnimatorSampling, ABlendedStateMixesItsNeighbouringMotions) {
    const char* c = R"({"format": "animator_controller",
      "parameters": [{"name": "speed", "type": "float"}],
      "layers": [{"name": "Base", "states": [{"name": "Locomotion", "blend": {"parameter": "speed", "motions": [
        {"clip": "clips/idle", "threshold": 0}, {"clip": "clips/walk", "threshold": 0.5}, {"clip": "clips/run", "threshold": 1}]}}]}]})";
    Rigged r(c, {{"idle", move_clip({"Hips"}, 0, 0, true)},
                 {"walk", move_clip({"Hips"}, 2, 2, true)},
                 {"run", move_clip({"Hips"}, 6, 6, true)}});
    struct Case {
        float speed;
        float x;
    };
    // Speeds outside 0..1 clamp to the end motions. 0.25 lies halfway between idle and walk,
    // giving 1; 0.75 lies halfway between walk at 2 and run at 6, giving 4.
    for (const Case k :
         {Case{-1.0f, 0.0f}, Case{0.25f, 1.0f}, Case{0.5f, 2.0f}, Case{0.75f, 4.0f}, Case{3.0f, 6.0f}}) {
        r.state->set_float("speed", k.speed);
        r.state->update(0.1f, r.sink);
        r.sample();
        EXPECT_NEAR(r.x("Hips"), k.x, 1e-4) << "speed " << k.speed;
    }
}

TEST(AnimatorSampling, ACrossFadeMovesFromTheOldPoseToTheNew) {
    const char* c = R"({"format": "animator_controller",
      "parameters": [{"name": "go", "type": "bool"}],
      "layers": [{"name": "Base", "states": [
        {"name": "A", "clip": "clips/a", "transitions": [{"to": "B", "duration": 0.4, "conditions": [{"parameter": "go", "mode": "if"}]}]},
        {"name": "B", "clip": "clips/b"}]}]})";
    Rigged r(c, {{"a", move_clip({"Arm"}, 0, 0, true)}, {"b", move_clip({"Arm"}, 8, 8, true)}});
    r.state->set_bool("go", true);
    // This update takes the transition but leaves the fade at its start, so the old pose still
    // shows in full. The next two bring it to 0.1 / 0.4 and 0.2 / 0.4 of the way to 8, which is 2
    // and then 4. The last one runs past 0.4 and leaves B alone.
    r.state->update(0.1f, r.sink);
    r.sample();
    EXPECT_NEAR(r.x("Arm"), 0.0f, 1e-5);
    r.state->update(0.1f, r.sink);
    r.sample();
    EXPECT_NEAR(r.x("Arm"), 2.0f, 1e-4);
    r.state->update(0.1f, r.sink);
    r.sample();
    EXPECT_NEAR(r.x("Arm"), 4.0f, 1e-4);
    r.state->update(0.3f, r.sink);
    r.sample();
    EXPECT_NEAR(r.x("Arm"), 8.0f, 1e-5);
}

TEST(AnimatorSampling, ADisabledMachineHoldsItsPose) {
    Rigged r(one_state, {{"m", move_clip({"Arm"}, 0, 2, true)}});
    r.state->update(0.25f, r.sink);
    r.sample();
    const float before = r.x("Arm");
    r.state->set_enabled(false);
    // If time still ran, the clip would reach 0.75 and x would be 1.5 instead of 0.5.
    r.state->update(0.5f, r.sink);
    r.sample();
    EXPECT_FLOAT_EQ(r.x("Arm"), before);
}

TEST(KeyChannels, HoldTheEndsAndInterpolateBetween) {
    Vec3Channel c;
    // The gaps differ in length on purpose of the sums: 3.0 is halfway through the two-second gap
    // from 2 to 4, so y is 10. Times before the first key or after the last give that key's value.
    c.times = {1.0f, 2.0f, 4.0f};
    c.values = {Vec3(0), Vec3(10, 0, 0), Vec3(10, 20, 0)};
    EXPECT_EQ(c.sample(0.0f), Vec3(0));
    EXPECT_EQ(c.sample(1.5f), Vec3(5, 0, 0));
    EXPECT_EQ(c.sample(3.0f), Vec3(10, 10, 0));
    EXPECT_EQ(c.sample(9.0f), Vec3(10, 20, 0));

    QuatChannel q;
    q.times = {0.0f, 1.0f};
    // The second key is the same turn with the opposite sign: the short way is no turn at all.
    q.values = {euler_degrees_to_quat(Vec3(0, 10, 0)), -euler_degrees_to_quat(Vec3(0, 10, 0))};
    // Mixing the two keys without flipping a sign would cancel them to zero at the midpoint. The
    // result must also keep the first key's sign, as the negated one would read as 350 degrees.
    EXPECT_NEAR(glm::degrees(glm::angle(q.sample(0.5f))), 10.0f, 1e-3);
}

TEST(EulerAngles, TurnZThenXThenY) {
    // With Y turned first, up would end as forward and its x would be 0, so these values tell the
    // two orders apart.
    const Quat q = euler_degrees_to_quat(Vec3(90, 90, 0));
    // X turns up to forward and forward to down; then Y turns forward to right and leaves down.
    const Vec3 up = q * Vec3(0, 1, 0);
    EXPECT_NEAR(up.x, 1.0f, 1e-5);
    EXPECT_NEAR(up.y, 0.0f, 1e-5);
    const Vec3 fwd = q * Vec3(0, 0, 1);
    EXPECT_NEAR(fwd.y, -1.0f, 1e-5);
}

}  // namespace
}  // namespace anim_test
