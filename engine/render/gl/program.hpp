#pragma once
#include <string>
#include <string_view>

#include "engine/render/gl/gl_api.hpp"

namespace engine::gl {

// The lines put before every shader: the #version for the context, precision for ES, constants.
std::string shader_prelude(bool gles, bool fragment);

// Compiles and links one program; throws std::runtime_error with the driver's log on failure.
// `defines` is put after the prelude of both stages.
GLuint build_program(const Api& gl, bool gles, std::string_view vertex, std::string_view fragment,
                     std::string_view name, std::string_view defines = {});

}  // namespace engine::gl
