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
        .HC_FIELD(OnRewardGranted)
        .HC_FIELD(OnRewardSkipped)
        .HC_FIELD(OnRewardUnavailable)
        .HC_OP(RaiseRewardGranted)
        .HC_OP(RaiseRewardSkipped)
        .HC_OP(RaiseRewardUnavailable);
}

}  // namespace game
