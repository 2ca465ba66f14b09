#pragma once
// The third-person input's fields, for the registration of inputs built on it. Included by
// registration code only.
#include "engine/core/registrar.hpp"
#include "engine/kit/third_person_input.hpp"

namespace engine {

template <class T>
Registrar<T>& add_third_person_input_fields(Registrar<T>& r) {
    return r.field("lock_input", &third_person_input::lock_input)
        .field("controller", &third_person_input::controller)
        .field("camera", &third_person_input::camera)
        .field("custom_camera_state", &third_person_input::custom_camera_state);
}

}  // namespace engine
