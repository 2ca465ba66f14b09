#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/render/render_frame.hpp"

namespace hc_test {

struct CityOptions {
    int buildings = 5000;
    int lamps = 1000;
    float block = 16.0f;  // distance between building centres
    uint32_t seed = 7;
};

// Where things landed in the frame, for tests that change one of them.
struct CityLayout {
    size_t first_building = 0;  // instances [first_building, first_building + buildings)
    size_t buildings = 0;
    size_t focus_building = 0;  // the building the camera looks at
    size_t first_lamp_light = 0;
    size_t lamp_lights = 0;
};

// A grid city: a ground plane, box buildings of varied height and colour, street lamps (pole,
// glowing bulb, point light) and a low sun, seen from above a street corner. The same options give
// the same frame.
CityLayout build_city(engine::RenderFrame& frame, const CityOptions& options = {});

}  // namespace hc_test
