#pragma once
// The wave chainer: once a second of game time checks whether every enemy of its wave is gone;
// then it brings in the next wave (unless this is the last) and removes itself.
#include <vector>

#include "engine/core/component.hpp"

namespace game {

class GenerateOtherEnemies : public engine::Component {
  public:
    std::vector<engine::ObjectRef> enemies;
    int currentObjective = 0;
    engine::ObjectRef nextEnemies;
    bool isFinal = false;

    void start();
    void CheckAllEnemiesDeath();
};

void register_GenerateOtherEnemies();

}  // namespace game
