#pragma once
#include "engine/core/component.hpp"

namespace engine {

enum class PostEffectKind : uint8_t {
    bloom,
    anti_aliasing,
    vignette,
    ambient_occlusion,
    screen_space_reflection,
    motion_blur
};

// Switches one screen effect on while it is active and enabled, so showing or hiding the object
// that carries it toggles the effect.
class post_effect : public Component {
  public:
    PostEffectKind kind = PostEffectKind::bloom;
};

void register_post_effect();

}  // namespace engine
