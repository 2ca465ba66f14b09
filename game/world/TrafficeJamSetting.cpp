/*
 * Stores the jam preference as an int and, when it is above zero, jams each vehicle found in the
 * world at that moment.
 */
#include "game/world/TrafficeJamSetting.hpp"

#include "engine/core/registrar.hpp"
#include "engine/core/world.hpp"
#include "game/common/saved_prefs.hpp"

namespace game {

void TrafficeJamSetting::setTraffic(int val) {
    prefs(world()).set_int(keys::isTrafficJam, val);
}

void TrafficeJamSetting::vehiclesJam() {
    // Zero, a negative value or a missing preference leaves the vehicles and the stored list
    // untouched.
    if (prefs(world()).get_int(keys::isTrafficJam, 0) <= 0) return;
    std::vector<TrafficController*> found;
    world().find_objects_of_type<TrafficController>(found);
    trafficController.clear();
    for (TrafficController* t : found) {
        trafficController.emplace_back(t);
        t->isTrafficJam = true;
        t->changed();
    }
}

void register_TrafficeJamSetting() {
    engine::register_component<TrafficeJamSetting>("TrafficeJamSetting").HC_OP(setTraffic).HC_OP(vehiclesJam);
}

}  // namespace game
