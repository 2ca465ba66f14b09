/*
 * Makes the advert overlay's close and click operations callable by name and gives a world a
 * house-ads service whose settings load as it is created.
 */
#include "engine/ads/ads.hpp"
#include "engine/ads/advert_overlay.hpp"
#include "engine/ads/house_ads.hpp"
#include "engine/core/installers.hpp"
#include "engine/core/registrar.hpp"

namespace engine {

void register_ads_components() {
    register_component<advert_overlay>("advert_overlay").HC_OP(close).HC_OP(click);
    add_world_installer("ads", [](World& w) { w.emplace_service<HouseAds>(w).load_settings(); });
}

}  // namespace engine
