#pragma once
// Scene events for the three outcomes of a rewarded advert. Nothing in the game fires them; code
// that does calls the Raise operations, which run the scene's bindings and then the listeners
// added in code.
#include <functional>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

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

void register_AdsEventResponder();

}  // namespace game
