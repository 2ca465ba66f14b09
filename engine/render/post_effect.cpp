/*
 * Registers the post_effect component and its kind field, after pairing each PostEffectKind value
 * with the text name it is registered under.
 */
#include "engine/render/post_effect.hpp"

#include "engine/core/registrar.hpp"

namespace engine {

void register_post_effect() {
    // A new kind needs a pair here and a case in RenderSystem::collect() before it switches
    // anything on.
    register_enum<PostEffectKind>("post_effect_kind",
                                  {{"bloom", PostEffectKind::bloom},
                                   {"anti_aliasing", PostEffectKind::anti_aliasing},
                                   {"vignette", PostEffectKind::vignette},
                                   {"ambient_occlusion", PostEffectKind::ambient_occlusion},
                                   {"screen_space_reflection", PostEffectKind::screen_space_reflection},
                                   {"motion_blur", PostEffectKind::motion_blur}});
    register_component<post_effect>("post_effect").HC_FIELD(kind);
}

}  // namespace engine
