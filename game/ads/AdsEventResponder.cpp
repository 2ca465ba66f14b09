#include "game/ads/AdsEventResponder.hpp"

#include "engine/core/registrar.hpp"

namespace game {

void AdsEventResponder::RaiseRewardGranted() {
    OnRewardGranted.invoke();
    auto listeners = granted_listeners_;
    for (auto& l : listeners) l();
}

void register_AdsEventResponder() {
    engine::register_component<AdsEventResponder>("AdsEventResponder")
        .field("OnRewardGranted", &AdsEventResponder::OnRewardGranted)
        .field("OnRewardSkipped", &AdsEventResponder::OnRewardSkipped)
        .field("OnRewardUnavailable", &AdsEventResponder::OnRewardUnavailable)
        .op("RaiseRewardGranted", &AdsEventResponder::RaiseRewardGranted)
        .op("RaiseRewardSkipped", &AdsEventResponder::RaiseRewardSkipped)
        .op("RaiseRewardUnavailable", &AdsEventResponder::RaiseRewardUnavailable);
}

}  // namespace game
