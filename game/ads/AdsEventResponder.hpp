#pragma once
// Scene events for the three outcomes of a rewarded advert. Nothing in the game fires them; code
// that does calls the Raise operations, which run the scene's bindings and then the listeners
// added in code.
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/registrar.hpp"

namespace game {

class AdsEventResponder : public engine::Component {
  public:
    engine::Event OnRewardGranted;
    engine::Event OnRewardSkipped;
    engine::Event OnRewardUnavailable;

    void AddRewardGrantedListener(std::function<void()> listener) {
        granted_listeners_.push_back(std::move(listener));
    }
    void RaiseRewardGranted();
    void RaiseRewardSkipped() { OnRewardSkipped.invoke(); }
    void RaiseRewardUnavailable() { OnRewardUnavailable.invoke(); }

  private:
    std::vector<std::function<void()>> granted_listeners_;
};

// The responder's events and Raise operations, registered on T: the responder or a kind of it.
template <class T>
void register_responder_members(engine::Registrar<T>& r) {
    static_assert(std::is_base_of_v<AdsEventResponder, T>);
    r.HC_FIELD(OnRewardGranted)
        .HC_FIELD(OnRewardSkipped)
        .HC_FIELD(OnRewardUnavailable)
        .HC_OP(RaiseRewardGranted)
        .HC_OP(RaiseRewardSkipped)
        .HC_OP(RaiseRewardUnavailable);
}

void register_AdsEventResponder();

}  // namespace game
