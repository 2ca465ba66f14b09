#pragma once
// The traffic-jam setting: a settings control stores it, and at the start of a level every
// vehicle is jammed while it is on.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "game/world/TrafficController.hpp"

namespace game {

class TrafficeJamSetting : public engine::Component {
  public:
    std::vector<engine::Handle<TrafficController>> trafficController;

    void start() { vehiclesJam(); }
    void setTraffic(int val);
    void vehiclesJam();
};

void register_TrafficeJamSetting();

}  // namespace game
