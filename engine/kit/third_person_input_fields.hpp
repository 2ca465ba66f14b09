#pragma once
// The third-person input's fields, for the registration of inputs built on it. Included by
// registration code only.
#include "engine/core/registrar.hpp"
#include "engine/kit/third_person_input.hpp"

namespace engine {

template <class T>
Registrar<T>& add_third_person_input_fields(Registrar<T>& r) {
    return r.HC_FIELD(lock_input).HC_FIELD(controller).HC_FIELD(camera).HC_FIELD(custom_camera_state);
}

}  // namespace engine
