#pragma once
// The bomb zone of a bomb level: when the hero walks in it shows a notice while enemies remain,
// or the defuse button once the tracker reports the bomb as defusable. The defusal takes 4
// seconds of real time, so a pause does not hold it.
#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"

namespace engine {
class Collider;
}

namespace game {

class ObjectiveCompleteTask;

class turnOffBomb : public engine::Component {
  public:
    engine::ObjectRef clickButton;
    engine::ObjectRef objective;
    engine::ObjectRef cube1;
    bool missionComplete = false;
    engine::Handle<ObjectiveCompleteTask> objectiveCompleteTask;
    engine::ObjectRef objectiveNotComplete;

    void on_trigger_enter(engine::Collider& other);
    void on_trigger_exit(engine::Collider& other);
    void Despose();
    void lastLevel();
    engine::Routine objectiveComplete();

  private:
    bool defusable() const;
};

void register_turnOffBomb();

}  // namespace game
