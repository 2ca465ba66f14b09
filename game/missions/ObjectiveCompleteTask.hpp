#pragma once
// The objective tracker: starts the opening cut scene and, once a second of game time, checks
// whether every enemy of the current objective is gone; then it ends the mission through the
// cut-scene controller, or on a bomb level marks the bomb as defusable.
#include <string>
#include <vector>

#include "engine/core/component.hpp"

namespace game {

class RevertToGame;

class ObjectiveCompleteTask : public engine::Component {
  public:
    struct Objective {
        std::string objectiveName;
        std::string objectiveMsg;
        engine::Handle<RevertToGame> revertToGame;
        engine::ObjectRef currentObjective;
        engine::ObjectRef nextObjective;
        bool isLastObjective = false;
        bool isObjectiveComplete = false;
        std::vector<engine::ObjectRef> enmeies;
    };

    std::vector<Objective> objectives;
    int currentObjective = 0;
    bool isBombLevel = false;
    bool isBombLevelComplete = false;

    void start();
    void CheckAllEnemiesDeath();
    void bomb();

  private:
    Objective* current();
};

void register_ObjectiveCompleteTask();

}  // namespace game
