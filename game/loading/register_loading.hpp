/*
 * Declares the one call that registers the loading components.
 */
#pragma once
namespace game {
void register_loading_components();
}
