/*
 * Keeps the store panel in step with the preference store, which holds the balances. show_weapon()
 * records the selection in currentWeaponToBuy, and both weapon purchases act on that record
 * through selected(), so a selection has to come before a purchase. Purchases and packages change
 * the stored values first and then rewrite the labels from them; no balance is cached in the
 * component. List indices are range-checked, and one outside its list does nothing.
 */
#include "game/menu/StoreMenu.hpp"

#include "engine/core/registrar.hpp"
#include "game/common/objects.hpp"
#include "game/common/saturating.hpp"
#include "game/common/saved_prefs.hpp"

namespace game {

namespace {
// Writes one text to a whole group of labels, skipping handles that resolve to nothing, so a scene
// may leave some unassigned.
void set_texts(const std::vector<engine::Handle<engine::text_label>>& labels, const std::string& text) {
    for (const auto& label : labels)
        if (auto* l = label.get()) l->set_text(text);
}
void set_text(const engine::Handle<engine::text_label>& label, std::string text) {
    if (auto* l = label.get()) l->set_text(std::move(text));
}
template <class T>
bool in_range(const std::vector<T>& list, int index) {
    // The sign is tested first and the size is cast to int, so -1 is rejected instead of being
    // compared as a huge unsigned number.
    return index >= 0 && index < static_cast<int>(list.size());
}
}  // namespace

// The records are initialized before any label or selection is worked out from the store. With no
// weapons listed, SelectGun(0) does nothing and currentWeaponToBuy keeps its value.
void StoreMenu::start() {
    for (const WeaponsToBuy& w : weaponsToBuy) w.initialize();
    for (const MoneyToBuy& m : moneyToBuy) m.initialize();
    for (const GoldToBuy& g : goldToBuy) g.initialize();
    setCashText();
    setGoldText();
    SelectGun(0);
}

// Pages count from 1: 2 shows Bullets and hides the other three. Any value outside 1 to 4 hides
// all four.
void StoreMenu::setStore(int index) {
    set_shown(Weapons, index == 1);
    set_shown(Bullets, index == 2);
    set_shown(Gold, index == 3);
    set_shown(Cash, index == 4);
}

void StoreMenu::ShowStore() {
    game_object().set_active(true);
}

void StoreMenu::HideStore() {
    game_object().set_active(false);
    // Time goes back to normal speed whatever the scale was before; ShowStore() does not change
    // it.
    world().time().set_time_scale(1);
}

// Returns a pointer into weaponsToBuy, so it must not be kept across a change to that list.
const WeaponsToBuy* StoreMenu::selected() const {
    return in_range(weaponsToBuy, currentWeaponToBuy) ? &weaponsToBuy[currentWeaponToBuy] : nullptr;
}

// The shared path of every selection. An index out of range returns before anything changes, so
// the previous weapon stays selected and displayed.
void StoreMenu::show_weapon(int index, bool always_write_prices) {
    if (!in_range(weaponsToBuy, index)) return;
    currentWeaponToBuy = index;
    const WeaponsToBuy& w = weaponsToBuy[index];
    const bool owned = w.isWeaponBought(prefs(world()));
    // The buy controls follow ownership as stored at this moment, which is why a weapon granted
    // elsewhere shows as owned only after another selection.
    set_all_shown(hideOnBuy, !owned);
    set_text(txtWeaponName, w.weaponName);
    w.gunSpec.setGunSpec(imgDamage, imgFireRate, imgHandling, imgClipSize);
    if (auto* i = imgWeapon.get()) i->sprite = w.weaponImage;
    set_text(DisciptionText, w.Discription);
    // An owned weapon's price texts keep whatever they showed before.
    if (always_write_prices || !owned) {
        set_text(txtWeaponCashPrice, std::to_string(w.weaponCashPrice));
        set_text(txtWeaponGoldPrice, std::to_string(w.weaponGoldPrice));
    }
}

void StoreMenu::SelectGun(int index) {
    show_weapon(index, false);
}

void StoreMenu::WeaponReset() {
    if (auto* s = scrollbar.get()) s->set_value(0);
    // Passing true writes the prices even if the first weapon is owned, so the texts cannot keep
    // another weapon's prices after a reset.
    show_weapon(0, true);
}

// Buys the selected weapon for cash. If the record refuses, only the message appears and the
// controls stay; on success the controls are hidden and the cash labels are read afresh. With
// nothing selected it does nothing.
void StoreMenu::BuyGunByMoney() {
    const WeaponsToBuy* w = selected();
    if (!w) return;
    if (!w->BuyWeaponByCash(prefs(world()))) {
        set_shown(BoughtMoneyMsg, true);
        return;
    }
    set_all_shown(hideOnBuy, false);
    setCashText();
}

// The gold counterpart of BuyGunByMoney(), with its own message; it refreshes only the gold
// labels.
void StoreMenu::BuyGunByGold() {
    const WeaponsToBuy* w = selected();
    if (!w) return;
    if (!w->BuyWeaponByGold(prefs(world()))) {
        set_shown(BoughtGoldMsg, true);
        return;
    }
    set_all_shown(hideOnBuy, false);
    setGoldText();
}

void StoreMenu::BuyMoney(int index) {
    if (in_range(moneyToBuy, index)) BuyMoney(index, moneyToBuy[index].money);
}

void StoreMenu::BuyMoney(int, int _coins) {
    auto& p = prefs(world());
    // Added through saturating_add because a plain int sum could overflow, which is undefined in
    // C++. A stored 500 and a package of 1000 give 1500.
    p.set_int(keys::cash, saturating_add(p.get_int(keys::cash), _coins));
    setCashText();
}

void StoreMenu::BuyGold(int index) {
    if (in_range(goldToBuy, index)) BuyGold(index, goldToBuy[index].gold);
}

void StoreMenu::BuyGold(int, int _gold) {
    auto& p = prefs(world());
    p.set_int(keys::gold, saturating_add(p.get_int(keys::gold), _gold));
    setGoldText();
}

// The argument is the weapon id; the buy controls change only at the next selection.
void StoreMenu::GetByRewardWeapon(int index) {
    prefs(world()).set_int(weapon_key(index), 1);
}

// Reads the balance from the store on each call, so whatever changes the cash must call this
// afterwards or the labels go stale.
void StoreMenu::setCashText() {
    set_texts(txtCash, std::to_string(prefs(world()).get_int(keys::cash)));
}

void StoreMenu::setGoldText() {
    set_texts(txtGold, std::to_string(prefs(world()).get_int(keys::gold)));
}

void register_StoreMenu() {
    // The record types are registered before the component whose list fields hold them.
    register_store_records();
    using engine::overload;
    // Only the one-argument BuyMoney and BuyGold are exposed, so a binding passes a package index
    // and the amount comes from the list.
    engine::register_component<StoreMenu>("StoreMenu")
        .HC_FIELD(Weapons)
        .HC_FIELD(Bullets)
        .HC_FIELD(Gold)
        .HC_FIELD(Cash)
        .HC_FIELD(BoughtMoneyMsg)
        .HC_FIELD(BoughtGoldMsg)
        .HC_FIELD(txtWeaponName)
        .HC_FIELD(DisciptionText)
        .HC_FIELD(txtWeaponCashPrice)
        .HC_FIELD(txtWeaponGoldPrice)
        .HC_FIELD(imgWeapon)
        .HC_FIELD(imgDamage)
        .HC_FIELD(imgFireRate)
        .HC_FIELD(imgHandling)
        .HC_FIELD(imgClipSize)
        .HC_FIELD(txtCash)
        .HC_FIELD(txtGold)
        .HC_FIELD(hideOnBuy)
        .HC_FIELD(weaponsToBuy)
        .HC_FIELD(currentWeaponToBuy)
        .HC_FIELD(moneyToBuy)
        .HC_FIELD(goldToBuy)
        .HC_FIELD(scrollbar)
        .HC_OP(setStore)
        .HC_OP(ShowStore)
        .HC_OP(HideStore)
        .HC_OP(SelectGun)
        .HC_OP(WeaponReset)
        .HC_OP(BuyGunByMoney)
        .HC_OP(BuyGunByGold)
        .op("BuyMoney", overload<int>(&StoreMenu::BuyMoney))
        .op("BuyGold", overload<int>(&StoreMenu::BuyGold))
        .HC_OP(GetByRewardWeapon)
        .HC_OP(setCashText)
        .HC_OP(setGoldText);
}

}  // namespace game
