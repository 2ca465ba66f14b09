#include "game/world/EmisiveColor.hpp"

#include <cmath>

#include "engine/core/registrar.hpp"
#include "engine/core/world.hpp"
#include "engine/render/material.hpp"
#include "engine/render/material_library.hpp"

namespace game {

engine::Vec4 EmisiveColor::from_hsv(float h, float s, float v) {
    const float h6 = (h >= 1.0f ? 0.0f : h) * 6.0f;
    const int sector = static_cast<int>(std::floor(h6));
    const float f = h6 - static_cast<float>(sector);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
        case 0:
            return {v, t, p, 1.0f};
        case 1:
            return {q, v, p, 1.0f};
        case 2:
            return {p, v, t, 1.0f};
        case 3:
            return {p, q, v, 1.0f};
        case 4:
            return {t, p, v, 1.0f};
        default:
            return {v, p, q, 1.0f};
    }
}

// The colour is divided by the game time, which is 0 on the first frame: until time has passed
// there is nothing sensible to divide by, so the material keeps its emission.
void EmisiveColor::update() {
    const double t = world().time().time();
    if (!(t > 0.0)) return;
    if (!resolved_) {
        material_ = engine::material_of(world(), mat);
        resolved_ = true;
    }
    if (!material_) return;
    engine::Random& random = world().random();
    const float hue = random.range(0.0f, 1.0f);
    const float value = random.range(0.5f, 1.0f);
    const engine::Vec4 c = from_hsv(hue, 1.0f, value) / static_cast<float>(t);
    material_->set_color(engine::Material::emission_property, c);
}

void register_EmisiveColor() {
    engine::register_component<EmisiveColor>("EmisiveColor").HC_FIELD(mat).HC_OP(changecolor);
}

}  // namespace game
