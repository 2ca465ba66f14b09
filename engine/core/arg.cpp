/*
 * Maps each ArgKind to a short readable name. The results are string literals, so callers need not
 * free or copy them; a value outside the enumerators gives "?".
 */
#include "engine/core/arg.hpp"

namespace engine {

const char* arg_kind_name(ArgKind k) {
    switch (k) {
        case ArgKind::none:
            return "none";
        case ArgKind::int_:
            return "int";
        case ArgKind::float_:
            return "float";
        case ArgKind::string:
            return "string";
        case ArgKind::bool_:
            return "bool";
        case ArgKind::object:
            return "object";
        case ArgKind::animation_event:
            return "animation event";
    }
    return "?";
}

}  // namespace engine
