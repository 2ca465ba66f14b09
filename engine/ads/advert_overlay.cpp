/*
 * Passes the overlay's button presses and its destruction on to the world's HouseAds, and does
 * nothing when that service is absent.
 */
#include "engine/ads/advert_overlay.hpp"

#include "engine/ads/house_ads.hpp"

namespace engine {

void advert_overlay::close() {
    if (auto* ads = world().service<HouseAds>()) ads->close_pressed();
}

void advert_overlay::click() {
    if (auto* ads = world().service<HouseAds>()) ads->creative_pressed();
}

void advert_overlay::on_destroy() {
    if (auto* ads = world().service<HouseAds>()) ads->overlay_destroyed();
}

}  // namespace engine
