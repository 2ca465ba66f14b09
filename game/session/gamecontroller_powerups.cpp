// The timed power-ups of the session controller: infinite bullets and infinite health, each a
// stock of uses in the preferences and a 60-second countdown in game time.
//
// The effect on the hero: spending a use switches on BulletCheatActvated / HealthCheatActvated.
// Those objects carry the effect themselves (an infinite-ammunition or infinite-health component
// that acts on the hero while it is enabled and its object is on), so nothing else reads the
// power-up state. The effect lasts as long as the countdown: its components are enabled with the
// use and disabled on the tick that ends the countdown, while the object itself stays on.

#include "engine/core/registrar.hpp"
#include "game/common/objects.hpp"
#include "game/common/saturating.hpp"
#include "game/common/saved_prefs.hpp"
#include "game/player/InfiniteBulletsEffect.hpp"
#include "game/player/InfiniteHealthEffect.hpp"
#include "game/session/clock_text.hpp"
#include "game/session/gamecontroller.hpp"

namespace game {

namespace {

// An empty label handle is skipped, so the counters and countdowns work in a scene without these
// texts.
void set_label(const engine::Handle<engine::text_label>& l, const std::string& text) {
    if (auto* t = l.get()) t->set_text(text);
}

// The template argument picks the kind of effect, so one carrier can hold other components that
// are left alone. An empty carrier does nothing.
template <class Effect>
void set_effect_running(const engine::ObjectRef& carrier, bool running) {
    engine::GameObject* o = carrier.get();
    if (!o) return;
    std::vector<Effect*> effects;
    // A use enables the effects before it shows the carrier, so this search may run while the
    // object is still off.
    o->get_components_in_children(effects, true);
    for (Effect* e : effects) e->set_enabled(running);
}

}  // namespace

// Fills only the counters. The CanUse flags keep their old values until
// powerup_availability_refresh runs, so the refresh has to come after this.
void gamecontroller::powerup_stock_load() {
    auto& p = prefs(world());
    BulletCheatCounter = p.get_int(keys::InfiniteBullets);
    HealthCheatCounter = p.get_int(keys::InfiniteHealth);
}

// A stored 1 is a reward waiting to be credited. It is set back to 0 after the credit, so calling
// this again adds nothing until the mark is set anew.
void gamecontroller::powerup_grant_checks() {
    auto& p = prefs(world());
    if (p.get_int(keys::Healthfinished) == 1) {
        HealthCountPlus();
        p.set_int(keys::Healthfinished, 0);
    }
    if (p.get_int(keys::Bulletfinished) == 1) {
        BulletCountPlus();
        p.set_int(keys::Bulletfinished, 0);
    }
}

// The use and grant methods change the counters but not these flags, so a changed stock decides
// what a button does only after this has run.
void gamecontroller::powerup_availability_refresh() {
    CanUseBulletCheat = BulletCheatCounter > 0;
    CanUseHealthCheat = HealthCheatCounter > 0;
}

// The stock is checked before the running countdown. With a stock of 1, a use leaves 0; once the
// flags are refreshed, another press opens AdPanel even though the countdown is still running, and
// the error line does not appear.
void gamecontroller::BulletCheat() {
    if (!CanUseBulletCheat) {
        set_shown(AdPanel, true);
        return;
    }
    if (BulletCheatOnce) {
        set_shown(errorLinee, true);
        start_routine(ErrorText("YOU ARE ALREADY USING INFINITE BULLETS"));
        return;
    }
    // The first tick comes after 0.1 s and the rest 1 s apart. From a CheatTime of 60 the sixtieth
    // tick reaches 0, about 59.1 s after the press.
    invoke_repeating("cheattime", 0.1f, 1.0f);
    // Holds off a second use while the countdown runs; without it a second repeating call would
    // count the same CheatTime down too.
    BulletCheatOnce = true;
    auto& p = prefs(world());
    // The preferences hold the stock and the field is a copy read back from them, so a stock of 3
    // becomes 2 in both.
    p.set_int(keys::InfiniteBullets, saturating_sub(p.get_int(keys::InfiniteBullets), 1));
    BulletCheatCounter = p.get_int(keys::InfiniteBullets);
    set_label(BulletCheatCounterText, two_digits(BulletCheatCounter));
    // Both calls are needed: on a first use the object may still be off, while on later uses it is
    // already on and only its disabled components have to be enabled.
    set_effect_running<InfiniteBulletsEffect>(BulletCheatActvated, true);
    set_shown(BulletCheatActvated, true);
}

// Takes the same steps as BulletCheat with its own flag, timer and stock, so both power-ups can
// run at the same time.
void gamecontroller::HealthCheat() {
    if (!CanUseHealthCheat) {
        set_shown(AdPanelhealth, true);
        return;
    }
    if (HealthCheatOnce) {
        set_shown(errorLinee, true);
        start_routine(ErrorText("YOU ARE ALREADY USING INFINITE HEALTH"));
        return;
    }
    invoke_repeating("healthcheattime", 0.1f, 1.0f);
    HealthCheatOnce = true;
    auto& p = prefs(world());
    p.set_int(keys::InfiniteHealth, saturating_sub(p.get_int(keys::InfiniteHealth), 1));
    HealthCheatCounter = p.get_int(keys::InfiniteHealth);
    set_label(HealthCheatCounterText, two_digits(HealthCheatCounter));
    set_effect_running<InfiniteHealthEffect>(HealthCheatActvated, true);
    set_shown(HealthCheatActvated, true);
}

// The text is written before the end is tested, so the last tick shows the icon and text and then
// clears them. Clearing first would leave the icon on.
void gamecontroller::cheattime() {
    CheatTime -= 1;
    CheatTimeUpdate(CheatTime);
    if (CheatTime < 1) {
        // The name must be the one given to invoke_repeating, or the ticks would go on after the
        // end.
        cancel_invoke("cheattime");
        // Refilled here because BulletCheat does not set the time itself: the next use counts from
        // whatever is left in this field.
        CheatTime = 60;
        set_label(Cheattext, "");
        BulletCheatOnce = false;
        set_shown(IconCheatBullet, false);
        set_effect_running<InfiniteBulletsEffect>(BulletCheatActvated, false);
    }
}

// The health twin of cheattime; it ends only its own repeating call and effect, so a running
// bullet countdown is not disturbed.
void gamecontroller::healthcheattime() {
    HealthCheatTime -= 1;
    HealthCheatTimeUpdate(HealthCheatTime);
    if (HealthCheatTime < 1) {
        cancel_invoke("healthcheattime");
        HealthCheatTime = 60;
        set_label(HealthCheattext, "");
        HealthCheatOnce = false;
        set_shown(IconCheatHealth, false);
        set_effect_running<InfiniteHealthEffect>(HealthCheatActvated, false);
    }
}

// The icon is switched on by each tick and not by the use, so it first appears with the first
// tick.
void gamecontroller::CheatTimeUpdate(float CheatSec) {
    set_shown(IconCheatBullet, true);
    set_label(Cheattext, clock_text(CheatSec));
}

void gamecontroller::HealthCheatTimeUpdate(float CheatSec) {
    set_shown(IconCheatHealth, true);
    set_label(HealthCheattext, clock_text(CheatSec));
}

// Adds one use to the stored stock and reads it back, so 0 becomes 1 in the preferences, the field
// and the label. CanUseBulletCheat follows at the next refresh.
void gamecontroller::BulletCountPlus() {
    set_shown(bulletAdsPanel, false);
    auto& p = prefs(world());
    p.set_int(keys::InfiniteBullets, saturating_add(p.get_int(keys::InfiniteBullets), 1));
    BulletCheatCounter = p.get_int(keys::InfiniteBullets);
    set_label(BulletCheatCounterText, two_digits(BulletCheatCounter));
}

void gamecontroller::HealthCountPlus() {
    set_shown(healthAdsPanel, false);
    auto& p = prefs(world());
    p.set_int(keys::InfiniteHealth, saturating_add(p.get_int(keys::InfiniteHealth), 1));
    HealthCheatCounter = p.get_int(keys::InfiniteHealth);
    set_label(HealthCheatCounterText, two_digits(HealthCheatCounter));
}

// Leaves a mark and does not touch the stock; the credit is made by powerup_grant_checks, which
// looks at a different key, Bulletfinished.
void gamecontroller::BulletCountRewardAd() {
    prefs(world()).set_int(keys::BulletAd, 1);
}
void gamecontroller::healthCountRewardAd() {
    prefs(world()).set_int(keys::HealthAd, 1);
}

// The three powerup_ methods are not in this list; they are plain calls from code.
void register_gamecontroller_powerups(engine::Registrar<gamecontroller>& r) {
    r.HC_FIELD(CheatTime)
        .HC_FIELD(HealthCheatTime)
        .HC_FIELD(BulletCheatOnce)
        .HC_FIELD(HealthCheatOnce)
        .HC_FIELD(BulletCheatCounter)
        .HC_FIELD(HealthCheatCounter)
        .HC_FIELD(CanUseBulletCheat)
        .HC_FIELD(CanUseHealthCheat)
        .HC_FIELD(BulletCheatCounterText)
        .HC_FIELD(HealthCheatCounterText)
        .HC_FIELD(Cheattext)
        .HC_FIELD(HealthCheattext)
        .HC_FIELD(IconCheatBullet)
        .HC_FIELD(IconCheatHealth)
        .HC_FIELD(BulletCheatActvated)
        .HC_FIELD(HealthCheatActvated)
        .HC_FIELD(AdPanel)
        .HC_FIELD(AdPanelhealth)
        .HC_FIELD(bulletAdsPanel)
        .HC_FIELD(healthAdsPanel)
        .HC_FIELD(errorLinee)
        .HC_OP(BulletCheat)
        .HC_OP(HealthCheat)
        .HC_OP(cheattime)
        .HC_OP(healthcheattime)
        .HC_OP(CheatTimeUpdate)
        .HC_OP(HealthCheatTimeUpdate)
        .HC_OP(BulletCountPlus)
        .HC_OP(HealthCountPlus)
        .HC_OP(BulletCountRewardAd)
        .HC_OP(healthCountRewardAd);
}

}  // namespace game
