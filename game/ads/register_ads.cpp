/*
 * Registers the advert components with the engine through one call. Each component's own register
 * function takes effect only when called, so a new component needs a line here.
 */
#include "game/ads/register_ads.hpp"

#include "game/ads/AdTestingScript.hpp"
#include "game/ads/AdsERInGame.hpp"
#include "game/ads/AdsEventResponder.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/ads/AdsRewardRelay.hpp"
#include "game/ads/CheckinAdPackage.hpp"
#include "game/ads/InterstitialAdScene.hpp"
#include "game/ads/adsController.hpp"
#include "game/ads/menu_ads.hpp"

namespace game {

void register_ads_components() {
    // Referenced types first, so the manager's fields describe their component types.
    register_menu_ads();
    register_InterstitialAdScene();
    register_AdsManager();
    register_adsController();
    register_AdsEventResponder();
    // Registers the responder's events and operations again on the derived type, through
    // register_responder_members().
    register_AdsERInGame();
    register_AdTestingScript();
    register_CheckinAdPackage();
    register_AdsRewardRelay();
}

}  // namespace game
