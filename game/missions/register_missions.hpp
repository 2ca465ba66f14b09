/*
 * Declares the single entry point that registers the mission components.
 */
#pragma once
namespace game {
void register_missions_components();
}
