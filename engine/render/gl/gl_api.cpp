/*
 * Looks up each listed OpenGL function by its full name and stores the pointer, carrying on after
 * a failure to collect all missing names.
 */
#include "engine/render/gl/gl_api.hpp"

namespace engine::gl {

std::string load(Api& api, ProcLoader loader) {
    std::string missing;
#define HC_GL_LOAD(type, name)                             \
    api.name = reinterpret_cast<type>(loader("gl" #name)); \
    if (!api.name) missing += (missing.empty() ? "" : ", ") + std::string("gl" #name);
    HC_GL_FUNCTIONS(HC_GL_LOAD)
#undef HC_GL_LOAD
    return missing;
}

}  // namespace engine::gl
