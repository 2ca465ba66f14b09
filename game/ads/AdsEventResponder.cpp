/*
 * Fires the granted event and registers the responder type.
 */
#include "game/ads/AdsEventResponder.hpp"

namespace game {

void AdsEventResponder::RaiseRewardGranted() {
    OnRewardGranted.invoke();
    // Copied so that a listener can add another without invalidating the loop.
    auto listeners = granted_listeners_;
    for (auto& l : listeners) l();
}

void register_AdsEventResponder() {
    auto r = engine::register_component<AdsEventResponder>("AdsEventResponder");
    register_responder_members(r);
}

}  // namespace game
