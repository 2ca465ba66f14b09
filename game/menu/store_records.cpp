/*
 * Fills the store's labels and pictures from scene data and carries out weapon purchases against
 * the saved preferences. The cash and gold purchases share one helper and differ only in the
 * balance key and price they hand it. Both mark ownership under the same per-weapon key, which
 * isWeaponBought reads back, so ownership does not record how the weapon was paid for. The setters
 * for bars, labels and pictures skip a handle that yields no object, so a tile may leave parts
 * unset.
 */
#include "game/menu/store_records.hpp"

#include <charconv>

#include "engine/core/registrar.hpp"
#include "game/common/saturating.hpp"
#include "game/common/saved_prefs.hpp"

namespace game {

namespace {
void set_fill(const engine::Handle<engine::image>& bar, float amount) {
    if (auto* i = bar.get()) i->set_fill_amount(amount);
}
void set_text(const engine::Handle<engine::text_label>& label, std::string text) {
    if (auto* l = label.get()) l->set_text(std::move(text));
}
void set_picture(const engine::Handle<engine::image>& img, const engine::AssetRef& picture) {
    if (auto* i = img.get()) i->sprite = picture;
}

// A balance equal to the price is enough: 300 with a price of 300 leaves 0, while 299 returns
// false before anything is written. On success the reduced balance is stored first, then the
// ownership mark.
bool buy(engine::PreferenceStore& prefs, const char* balance_key, int price, int weaponID) {
    const int balance = prefs.get_int(balance_key);
    if (balance < price) return false;
    prefs.set_int(balance_key, saturating_sub(balance, price));
    prefs.set_int(weapon_key(weaponID), 1);
    return true;
}
}  // namespace

// The shortest decimal form in plain digits: 0.99, 2, 10000000 (never an exponent).
std::string price_text(float price) {
    // Fixed notation can run long, but the longest finite float needs fewer than 50 characters
    // (the largest has 39 digits, tiny ones dozens of leading zeros), so the conversion fits and
    // its error code is not read.
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, price, std::chars_format::fixed);
    // to_chars writes no terminating zero; result.ptr marks the end of the text.
    return std::string(buf, result.ptr) + "$";
}

std::string weapon_key(int weaponID) {
    return std::string(keys::openMeleeWeapon) + std::to_string(weaponID);
}

void GunSpec::setGunSpec(const engine::Handle<engine::image>& damage,
                         const engine::Handle<engine::image>& fireRate,
                         const engine::Handle<engine::image>& handling,
                         const engine::Handle<engine::image>& clipSize) const {
    // The ratings go to the bars unscaled, so a Damage of 0.5 fills half its bar.
    set_fill(damage, Damage);
    set_fill(fireRate, FireRate);
    set_fill(handling, Handling);
    set_fill(clipSize, ClipSize);
}

void Package::SetProperties(const engine::AssetRef& picture, const std::string& weaponName) const {
    set_picture(imgWeapon, picture);
    set_text(name, weaponName);
}

bool WeaponsToBuy::isWeaponBought(const engine::PreferenceStore& prefs) const {
    return prefs.get_int(weapon_key(weaponID)) > 0;
}

bool WeaponsToBuy::BuyWeaponByCash(engine::PreferenceStore& prefs) const {
    return buy(prefs, keys::cash, weaponCashPrice, weaponID);
}

bool WeaponsToBuy::BuyWeaponByGold(engine::PreferenceStore& prefs) const {
    return buy(prefs, keys::gold, weaponGoldPrice, weaponID);
}

void WeaponsToBuy::initialize() const {
    package.SetProperties(weaponImage, weaponName);
}

void MoneyToBuy::initialize() const {
    set_text(txtPrice, price_text(price));
    set_text(txtPackageName, packageName);
    set_picture(imgePackage, sprite);
}

void GoldToBuy::initialize() const {
    set_text(txtPrice, price_text(price));
    set_text(txtPackageName, packageName);
    set_picture(imgePackage, sprite);
}

void register_store_records() {
    using engine::register_record;
    // GunSpec and Package are registered ahead of WeaponsToBuy, which holds one of each as a
    // field.
    register_record<GunSpec>("GunSpec").HC_FIELD(Damage).HC_FIELD(FireRate).HC_FIELD(Handling).HC_FIELD(
        ClipSize);
    register_record<Package>("Package").HC_FIELD(imgWeapon).HC_FIELD(name);
    register_record<WeaponsToBuy>("WeaponsToBuy")
        .HC_FIELD(weaponName)
        .HC_FIELD(weaponID)
        .HC_FIELD(weaponGoldPrice)
        .HC_FIELD(weaponCashPrice)
        .HC_FIELD(weaponImage)
        .HC_FIELD(gunSpec)
        .HC_FIELD(package)
        .HC_FIELD(Discription);
    register_record<MoneyToBuy>("MoneyToBuy")
        .HC_FIELD(packageName)
        .HC_FIELD(sprite)
        .HC_FIELD(money)
        .HC_FIELD(price)
        .HC_FIELD(txtMoney)
        .HC_FIELD(txtPrice)
        .HC_FIELD(txtPackageName)
        .HC_FIELD(imgePackage);
    register_record<GoldToBuy>("GoldToBuy")
        .HC_FIELD(packageName)
        .HC_FIELD(sprite)
        .HC_FIELD(gold)
        .HC_FIELD(price)
        .HC_FIELD(txtGold)
        .HC_FIELD(txtPrice)
        .HC_FIELD(txtPackageName)
        .HC_FIELD(imgePackage);
}

}  // namespace game
