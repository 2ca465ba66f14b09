#pragma once
// A throwable prop of the older kind: the legacy button "A" picks it up when the hero stands within
// 2.5, the primary mouse button throws it where the hero's camera looks, the secondary one drops
// it, and touching any trigger while carried drops it on the next frame.
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/core/component.hpp"

namespace engine {
class Collider;
}

namespace game {

class ThrowObject : public engine::Component {
  public:
    static constexpr float reach = 2.5f;

    engine::ObjectRef player;
    engine::ObjectRef pos;
    engine::ObjectRef playerCam;
    float throwForce = 10;
    bool hasPlayer = false;
    bool beingCarried = false;
    std::vector<engine::AssetRef> soundToPlay;
    engine::Handle<engine::audio_source> audio;
    bool touched = false;

    void start();
    void update();
    void on_trigger_enter(engine::Collider& other);

  private:
    void drop();
    void play_throw_sound();
};

void register_ThrowObject();

}  // namespace game
