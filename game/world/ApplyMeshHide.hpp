#pragma once
// Equips (`add`) or strips (`remove`) a building hierarchy with HideBuildings in one go: the
// grandchildren of `root`, nothing deeper. Each request is a one-shot switch set in the scene.
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace game {

class ApplyMeshHide : public engine::Component {
  public:
    engine::ObjectRef root;
    engine::ObjectRef target;
    bool add = false;
    bool remove = false;

    void update();

  private:
    void equip(engine::GameObject& object);
    void strip(engine::GameObject& object);
};

void register_ApplyMeshHide();

}  // namespace game
