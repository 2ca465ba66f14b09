#include <gtest/gtest.h>

#include <string>

#include "engine/prefs/prefs.hpp"
#include "game/menu/store_records.hpp"

namespace {

// The shortest decimal form that reads back as the same float, never the float's longer double
// expansion (0.99f is 0.9900000095...) nor a fixed number of decimals.
TEST(PriceText, ShortestFormOfTheFloatFollowedByDollar) {
    const struct {
        float price;
        const char* text;
    } cases[] = {
        {0.99f, "0.99$"},
        {2.0f, "2$"},
        {1.49f, "1.49$"},
        {0.3f, "0.3$"},
        {19.99f, "19.99$"},
        {100.5f, "100.5$"},
        {0.0f, "0$"},
        // Large prices in plain digits, never an exponent.
        {10000000.0f, "10000000$"},
        {123456784.0f, "123456784$"},
        {1e20f, "100000002004087734272$"},
    };
    for (const auto& c : cases) EXPECT_EQ(game::price_text(c.price), c.text) << c.price;
}

// Ownership is any value above 0 under "openMeleeWeapon" and the id's digits, without padding.
TEST(WeaponsToBuy, OwnedByItsOwnKeyAboveZero) {
    const struct {
        const char* key;
        int value;
        bool owned;
    } cases[] = {
        {"openMeleeWeapon12", 1, true},   {"openMeleeWeapon12", 7, true},   {"openMeleeWeapon12", 0, false},
        {"openMeleeWeapon12", -1, false}, {"openMeleeWeapon012", 1, false}, {"openMeleeWeapon1", 1, false},
    };
    for (const auto& c : cases) {
        auto prefs = engine::PreferenceStore::in_memory();
        prefs->set_int(c.key, c.value);
        game::WeaponsToBuy w;
        w.weaponID = 12;
        EXPECT_EQ(w.isWeaponBought(*prefs), c.owned) << c.key << " = " << c.value;
    }
}

TEST(WeaponsToBuy, PurchaseNeedsTheWholePriceAndTouchesOnlyItsCurrency) {
    game::WeaponsToBuy w;
    w.weaponID = 3;
    w.weaponCashPrice = 500;
    w.weaponGoldPrice = 40;
    auto prefs = engine::PreferenceStore::in_memory();
    prefs->set_int("cash", 499);
    prefs->set_int("gold", 40);
    EXPECT_FALSE(w.BuyWeaponByCash(*prefs));
    EXPECT_EQ(prefs->get_int("cash"), 499);
    EXPECT_FALSE(prefs->has_key("openMeleeWeapon3"));

    EXPECT_TRUE(w.BuyWeaponByGold(*prefs));
    EXPECT_EQ(prefs->get_int("gold"), 0);
    EXPECT_EQ(prefs->get_int("cash"), 499);
    EXPECT_EQ(prefs->get_int("openMeleeWeapon3"), 1);
}

// A price beyond the balance's reach (a negative price from the scene) cannot wrap the balance
// round to the other end of the range.
TEST(WeaponsToBuy, PurchaseSaturatesInsteadOfWrapping) {
    const struct {
        int balance;
        int price;
        int after;
    } cases[] = {
        {2147483000, -1000, 2147483647},
        {0, -2147483647, 2147483647},
        {-2147483647, -2147483647, 0},
        {10, 10, 0},
    };
    for (const auto& c : cases) {
        auto prefs = engine::PreferenceStore::in_memory();
        prefs->set_int("cash", c.balance);
        game::WeaponsToBuy w;
        w.weaponCashPrice = c.price;
        EXPECT_TRUE(w.BuyWeaponByCash(*prefs)) << c.balance << " - " << c.price;
        EXPECT_EQ(prefs->get_int("cash"), c.after) << c.balance << " - " << c.price;
    }
}

}  // namespace
