#pragma once
// One process-wide switch: vehicles made while it is on start jammed. Nothing in the game sets it.
namespace game {

struct TrafficJam {
    static inline bool isTrafficJam = false;
};

}  // namespace game
