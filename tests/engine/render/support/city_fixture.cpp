/*
 * Fills a frame with a city computed from the options, using one seeded generator for sizes and
 * tones. Instances are appended as ground, buildings, then a pole and bulb per lamp; lights are
 * appended as lamps, then the sun. The layout's start indices are the list sizes taken just before
 * each run, so changing the order of the pushes changes what they refer to. The camera comes last
 * because it reads the focus building's position back from the frame.
 */
#include "tests/engine/render/support/city_fixture.hpp"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh_data.hpp"

namespace hc_test {

using engine::Mat4;
using engine::Primitive;
using engine::Vec3;
using engine::Vec4;

namespace {

// A small deterministic generator so the city never depends on the standard library's.
struct Lcg {
    uint32_t state;
    float next() {
        // Unsigned arithmetic wraps modulo 2^32, which is well defined, so overflow is part of the
        // sequence.
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, so the result stays in [0, 1) and cannot round up
        // to 1.
        return float(state >> 8) / float(1u << 24);
    }
};

Mat4 placed(Vec3 position, Vec3 scale) {
    // The scale applies first and the translation second, so the position is not scaled and stays
    // readable in the matrix's fourth column.
    return glm::scale(glm::translate(Mat4(1.0f), position), scale);
}

}  // namespace

CityLayout build_city(engine::RenderFrame& frame, const CityOptions& o) {
    frame.clear();
    CityLayout layout;
    Lcg rng{o.seed};
    // The smallest square grid that holds all buildings: 5000 gives a side of 71, or 5041 cells,
    // with the last ones empty. The minimum of 1 keeps the later divisions by side valid.
    const int side = std::max(1, int(std::ceil(std::sqrt(float(o.buildings)))));
    const float extent = float(side) * o.block;

    engine::RenderInstance ground;
    ground.mesh = engine::MeshId(Primitive::plane);
    ground.model = placed(Vec3(extent * 0.5f, 0.0f, extent * 0.5f),
                          Vec3(extent / 10.0f + 2.0f, 1.0f, extent / 10.0f + 2.0f));
    ground.color = Vec4(0.32f, 0.33f, 0.35f, 1.0f);
    ground.reflectivity = 0.15f;
    frame.instances.push_back(ground);

    layout.first_building = frame.instances.size();
    for (int i = 0; i < o.buildings; ++i) {
        const int gx = i % side, gz = i / side;
        // A footprint takes 0.5 to 0.7 of a block, 8 to 11.2 units out of 16, which leaves a
        // street between neighbours.
        const float w = o.block * (0.5f + 0.2f * rng.next());
        const float d = o.block * (0.5f + 0.2f * rng.next());
        // Multiplying two draws favours small values: heights lie between 6 and 40, with few tall
        // towers.
        const float h = 6.0f + 34.0f * rng.next() * rng.next();
        engine::RenderInstance b;
        b.mesh = engine::MeshId(Primitive::box);
        b.model =
            placed(Vec3((float(gx) + 0.5f) * o.block, h * 0.5f, (float(gz) + 0.5f) * o.block), Vec3(w, h, d));
        const float tone = 0.45f + 0.4f * rng.next();
        b.color = Vec4(tone, tone * (0.9f + 0.1f * rng.next()), tone * (0.8f + 0.25f * rng.next()), 1.0f);
        frame.instances.push_back(b);
    }
    layout.buildings = size_t(o.buildings);

    // Lamps stand at street crossings, spread over the grid.
    const int crossings = side * side;
    // 5041 crossings and 1000 lamps give a stride of 5. With more lamps than crossings the stride
    // stays at 1 and the modulo below makes lamps share crossings; the inner minimum prevents
    // division by zero without lamps.
    const int stride = std::max(1, crossings / std::max(o.lamps, 1));
    layout.first_lamp_light = frame.lights.size();
    for (int k = 0; k < o.lamps; ++k) {
        const int c = (k * stride) % crossings;
        const Vec3 base(float(c % side) * o.block, 0.0f, float(c / side) * o.block);
        engine::RenderInstance pole;
        pole.mesh = engine::MeshId(Primitive::cylinder);
        pole.model = placed(base + Vec3(0.0f, 2.5f, 0.0f), Vec3(0.25f, 2.5f, 0.25f));
        pole.color = Vec4(0.15f, 0.15f, 0.17f, 1.0f);
        frame.instances.push_back(pole);
        engine::RenderInstance bulb;
        bulb.mesh = engine::MeshId(Primitive::sphere);
        bulb.model = placed(base + Vec3(0.0f, 5.2f, 0.0f), Vec3(0.8f));
        bulb.color = Vec4(1.0f, 0.95f, 0.8f, 1.0f);
        bulb.emission = Vec4(2.5f, 2.1f, 1.4f, 1.0f);
        // The lamp's point light sits 0.2 below the bulb's centre, so a bulb that cast shadows
        // would enclose its own light.
        bulb.cast_shadows = false;
        frame.instances.push_back(bulb);
        engine::RenderLight light;
        light.kind = engine::LightKind::point;
        light.position = base + Vec3(0.0f, 5.0f, 0.0f);
        light.color = Vec3(1.0f, 0.85f, 0.6f);
        light.intensity = 1.6f;
        light.range = 14.0f;
        frame.lights.push_back(light);
    }
    layout.lamp_lights = size_t(o.lamps);

    engine::RenderLight sun;
    sun.kind = engine::LightKind::directional;
    sun.direction = glm::normalize(Vec3(0.5f, -0.6f, 0.35f));
    sun.color = Vec3(1.0f, 0.93f, 0.82f);
    sun.intensity = 0.9f;
    sun.shadows = true;
    frame.lights.push_back(sun);

    // Look at a building a few blocks into the city from above its corner.
    const int fx = std::min(3, side - 1), fz = std::min(3, side - 1);
    layout.focus_building = layout.first_building + size_t(fz * side + fx);
    // The chosen cell can be one of the empty ones. Five buildings give a side of 3 and cell 2 * 3
    // + 2 = 8, which has no building, so the first one is used.
    if (layout.focus_building >= layout.first_building + layout.buildings)
        layout.focus_building = layout.first_building;
    const Vec3 focus = Vec3(frame.instances[layout.focus_building].model[3]);
    frame.camera.position = focus + Vec3(-28.0f, 30.0f, -28.0f);
    const Vec3 forward = glm::normalize(focus - frame.camera.position);
    // Our camera looks along +Z: build the rotation whose +Z is `forward` and whose +Y leans up.
    const Vec3 right = glm::normalize(glm::cross(Vec3(0, 1, 0), forward));
    // Both inputs are unit length and perpendicular, so this needs no normalising.
    const Vec3 up = glm::cross(forward, right);
    frame.camera.rotation = glm::quat_cast(glm::mat3(right, up, forward));
    frame.camera.fov = 60.0f;
    frame.camera.near_plane = 0.3f;
    frame.camera.far_plane = 1000.0f;
    frame.clear_color = Vec4(0.55f, 0.68f, 0.85f, 1.0f);
    // The fog has the same colour as the background, so distant buildings fade into it.
    frame.fog = {true, Vec3(0.55f, 0.68f, 0.85f), 60.0f, 400.0f};
    return layout;
}

}  // namespace hc_test
