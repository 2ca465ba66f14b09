#pragma once
// Advertising: the primary interface (video and rewarded adverts by placement name) and the
// interstitial-only second interface, both served in this build by the house adverts.
#include "engine/ads/advertising.hpp"
#include "engine/ads/interstitials.hpp"
#include "engine/core/world.hpp"

namespace engine {

// The world's advert services; null when the world has none.
inline AdvertisingService* advertising(const World& w) {
    return w.service<AdvertisingService>();
}
inline InterstitialService* interstitials(const World& w) {
    return w.service<InterstitialService>();
}

// Registers the overlay component and the per-world house-advert provider.
void register_ads_components();

}  // namespace engine
