/*
 * Declares the one call that registers the advert components.
 */
#pragma once
namespace game {
void register_ads_components();
}
