/*
 * Declares the single call that registers the menu's components.
 */
#pragma once
namespace game {
void register_menu_components();
}
