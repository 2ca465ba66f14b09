#pragma once
// The store panel: four tab pages, the weapon list with the selected weapon's detail view and
// purchases for cash or gold, and the cash and gold packages. The panel is this component's own
// object.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/ui/ui.hpp"
#include "game/menu/store_records.hpp"

namespace game {

class StoreMenu : public engine::Component {
  public:
    engine::ObjectRef Weapons;
    engine::ObjectRef Bullets;
    engine::ObjectRef Gold;
    engine::ObjectRef Cash;
    engine::ObjectRef BoughtMoneyMsg;
    engine::ObjectRef BoughtGoldMsg;
    engine::Handle<engine::text_label> txtWeaponName;
    engine::Handle<engine::text_label> DisciptionText;
    engine::Handle<engine::text_label> txtWeaponCashPrice;
    engine::Handle<engine::text_label> txtWeaponGoldPrice;
    engine::Handle<engine::image> imgWeapon;
    engine::Handle<engine::image> imgDamage;
    engine::Handle<engine::image> imgFireRate;
    engine::Handle<engine::image> imgHandling;
    engine::Handle<engine::image> imgClipSize;
    std::vector<engine::Handle<engine::text_label>> txtCash;
    std::vector<engine::Handle<engine::text_label>> txtGold;
    std::vector<engine::ObjectRef> hideOnBuy;
    std::vector<WeaponsToBuy> weaponsToBuy;
    // The selected weapon, as its index in weaponsToBuy; -1 before the first selection.
    int currentWeaponToBuy = -1;
    std::vector<MoneyToBuy> moneyToBuy;
    std::vector<GoldToBuy> goldToBuy;
    engine::Handle<engine::scrollbar> scrollbar;

    void start();

    void setStore(int index);
    void ShowStore();
    void HideStore();
    void SelectGun(int index);
    void WeaponReset();
    void BuyGunByMoney();
    void BuyGunByGold();
    void BuyMoney(int index);
    void BuyMoney(int index, int _coins);
    void BuyGold(int index);
    void BuyGold(int index, int _gold);
    void GetByRewardWeapon(int index);
    void setCashText();
    void setGoldText();

    // The selected weapon's record; null when nothing is selected.
    const WeaponsToBuy* selected() const;

  private:
    void show_weapon(int index, bool always_write_prices);
};

void register_StoreMenu();

}  // namespace game
