#pragma once
// The store's records, set in the scene: weapons with their ratings and list tiles, and the cash
// and gold packages.
#include <string>

#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/ui.hpp"

namespace game {

// Rating bars of a weapon, each a fill amount from 0 (empty) to 1 (full).
struct GunSpec {
    float Damage = 0;
    float FireRate = 0;
    float Handling = 0;
    float ClipSize = 0;

    void setGunSpec(const engine::Handle<engine::image>& damage,
                    const engine::Handle<engine::image>& fireRate,
                    const engine::Handle<engine::image>& handling,
                    const engine::Handle<engine::image>& clipSize) const;
};

// A weapon's tile in the store list.
struct Package {
    engine::Handle<engine::image> imgWeapon;
    engine::Handle<engine::text_label> name;

    void SetProperties(const engine::AssetRef& picture, const std::string& weaponName) const;
};

struct WeaponsToBuy {
    std::string weaponName;
    int weaponID = 0;
    int weaponGoldPrice = 0;
    int weaponCashPrice = 0;
    engine::AssetRef weaponImage;
    GunSpec gunSpec;
    Package package;
    std::string Discription;

    // Owned when "openMeleeWeapon" + weaponID holds a value above 0.
    bool isWeaponBought(const engine::PreferenceStore& prefs) const;
    // Pays the price from the balance when it covers it and owns the weapon; true when bought.
    // Ownership is not checked first: buying an owned weapon charges again.
    bool BuyWeaponByCash(engine::PreferenceStore& prefs) const;
    bool BuyWeaponByGold(engine::PreferenceStore& prefs) const;
    // Sets the list tile to the weapon's picture and name.
    void initialize() const;
};

struct MoneyToBuy {
    std::string packageName;
    engine::AssetRef sprite;
    int money = 0;
    float price = 0;
    engine::Handle<engine::text_label> txtMoney;
    engine::Handle<engine::text_label> txtPrice;
    engine::Handle<engine::text_label> txtPackageName;
    engine::Handle<engine::image> imgePackage;

    // Price text, name text and picture; the amount text is the scene's.
    void initialize() const;
};

struct GoldToBuy {
    std::string packageName;
    engine::AssetRef sprite;
    int gold = 0;
    float price = 0;
    engine::Handle<engine::text_label> txtGold;
    engine::Handle<engine::text_label> txtPrice;
    engine::Handle<engine::text_label> txtPackageName;
    engine::Handle<engine::image> imgePackage;

    void initialize() const;
};

// A package's displayed price: the float's shortest decimal form followed by "$" ("0.99$", "2$").
std::string price_text(float price);

// The ownership key of a weapon id: "openMeleeWeapon" followed by the id in decimal.
std::string weapon_key(int weaponID);

void register_store_records();

}  // namespace game
