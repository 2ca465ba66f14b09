/*
 * Runs headless games on scenario content and presses menu and session buttons by calling their
 * methods directly. Each test builds its own runtime, loads the main menu and steps a frame before
 * it looks up components, then compares preferences, labels and audio state.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/ui.hpp"
#include "game/menu/MainMenuScript.hpp"
#include "game/menu/StoreMenu.hpp"
#include "game/session/gamecontroller.hpp"
#include "tests/support/test_game.hpp"

namespace {

app::Runtime make_runtime(const char* fixture) {
    return app::Runtime(
        test_support::headless_game(std::string(HC_SOURCE_DIR) + "/tests/scenarios/" + fixture + "/content"));
}

// Gives null both for a missing object and for a missing component, so callers assert on the
// result before they use it. The pointer belongs to the world, not to the caller.
template <class T>
T* component_at(app::Runtime& rt, const char* path) {
    engine::GameObject* o = rt.world().find(path);
    return o ? o->get_component<T>() : nullptr;
}

// Sound turned off on the menu stays off in a level: the level's sound-on button resumes its music,
// but the global pause that only the menu lifts still holds it silent.
TEST(LevelSoundOn, ResumesTheMusicUnderTheMenusGlobalPause) {
    // Two separate silences are at work: the menu pauses all audio, while the level's buttons stop
    // and resume only the music source. That is why is_playing() and audible() can disagree.
    app::Runtime rt = make_runtime("settings");
    ASSERT_TRUE(rt.load_first_scene("MainMenu"));
    rt.step();
    auto* menu = component_at<game::MainMenuScript>(rt, "/Menu");
    ASSERT_NE(menu, nullptr);
    menu->SoundOff();
    ASSERT_TRUE(rt.audio().paused());

    // The menu pointer is not used after this load, because the scene it came from is replaced;
    // the session and the music are looked up in the new one.
    rt.scenes().load("Level1");
    rt.step();
    rt.step();
    auto* session = component_at<game::gamecontroller>(rt, "/Session");
    auto* music = component_at<engine::audio_source>(rt, "/Music");
    ASSERT_NE(session, nullptr);
    ASSERT_NE(music, nullptr);
    session->SoundOff();
    EXPECT_FALSE(music->is_playing());
    session->SoundOn();
    EXPECT_TRUE(music->is_playing());
    EXPECT_FALSE(music->audible());
    EXPECT_TRUE(rt.audio().paused());
    EXPECT_EQ(rt.prefs().get_int("sound"), 0);

    // Lifting the global pause alone makes the music heard, which shows that the level's button
    // had really resumed it.
    rt.audio().set_paused(false);
    EXPECT_TRUE(music->audible());
}

// The two-argument purchases add the given amount; the index is not looked at.
TEST(StoreMenu, TwoArgumentPurchasesAddTheGivenAmount) {
    app::Runtime rt = make_runtime("store");
    ASSERT_TRUE(rt.load_first_scene("MainMenu"));
    rt.step();
    auto* store = component_at<game::StoreMenu>(rt, "/Store");
    auto* cash_text = component_at<engine::text_label>(rt, "/Store/Header/Cash");
    auto* gold_text = component_at<engine::text_label>(rt, "/Store/Header/Gold");
    ASSERT_NE(store, nullptr);
    ASSERT_NE(cash_text, nullptr);
    ASSERT_NE(gold_text, nullptr);
    rt.prefs().set_int("cash", 5);
    // 5 + 250 + 45 = 300. The indexes 0 and 99, and -3 for the gold, are far apart on purpose:
    // none of them may change the sum or be refused.
    store->BuyMoney(0, 250);
    store->BuyMoney(99, 45);
    EXPECT_EQ(rt.prefs().get_int("cash"), 300);
    EXPECT_EQ(cash_text->text, "300");
    store->BuyGold(-3, 12);
    EXPECT_EQ(rt.prefs().get_int("gold"), 12);
    EXPECT_EQ(gold_text->text, "12");
    // Buying gold this way takes no cash, so the balance stays at 300.
    EXPECT_EQ(rt.prefs().get_int("cash"), 300);
}

}  // namespace
