/*
 * Builds OpenGL programs from shader text that is shared by desktop OpenGL and OpenGL ES. Each
 * stage is compiled from the prelude, the caller's defines and the shader body, in that order, and
 * the two are then linked. A failure at any step deletes the objects made so far and throws with
 * the driver's log.
 */
#include "engine/render/gl/program.hpp"

#include <stdexcept>
#include <vector>

#include "engine/render/gl/shaders.hpp"

namespace engine::gl {

// GLSL wants #version before any other statement, so this text has to come first and a caller's
// defines after it.
std::string shader_prelude(bool gles, bool fragment) {
    std::string s = gles ? "#version 300 es\n" : "#version 330 core\n";
    if (gles) {
        // ES fragment shaders have no default precision for float or sampler2DShadow, and would
        // not compile without these lines.
        s += "precision highp float;\nprecision highp int;\n";
        if (fragment)
            s += "precision highp sampler2D;\nprecision highp sampler2DShadow;\nprecision mediump "
                 "samplerCube;\n";
    }
    // Taking the limits from the shaders constants keeps the GLSL limits equal to those in C++.
    s += "#define MAX_LIGHTS " + std::to_string(shaders::max_lights) + "\n";
    s += "#define MAX_DIRECTIONAL " + std::to_string(shaders::max_directional) + "\n";
    return s;
}

namespace {

GLuint compile(const Api& gl, GLenum kind, const std::string& source, std::string_view name) {
    const GLuint shader = gl.CreateShader(kind);
    const char* text = source.c_str();
    gl.ShaderSource(shader, 1, &text, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed char keeps log.data() a terminated string when the driver reports a
        // length of 0.
        std::vector<char> log(size_t(std::max(length, 1)));
        gl.GetShaderInfoLog(shader, length, nullptr, log.data());
        gl.DeleteShader(shader);
        throw std::runtime_error(std::string(name) + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                                 " shader does not compile: " + log.data());
    }
    return shader;
}

}  // namespace

GLuint build_program(const Api& gl, bool gles, std::string_view vertex, std::string_view fragment,
                     std::string_view name, std::string_view defines) {
    const std::string extra(defines);
    const GLuint vs =
        compile(gl, GL_VERTEX_SHADER, shader_prelude(gles, false) + extra + std::string(vertex), name);
    GLuint fs = 0;
    try {
        fs =
            compile(gl, GL_FRAGMENT_SHADER, shader_prelude(gles, true) + extra + std::string(fragment), name);
    } catch (...) {
        gl.DeleteShader(vs);
        throw;
    }
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    gl.LinkProgram(program);
    // An attached shader is only marked here; OpenGL frees it together with the program.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(size_t(std::max(length, 1)));
        gl.GetProgramInfoLog(program, length, nullptr, log.data());
        gl.DeleteProgram(program);
        throw std::runtime_error(std::string(name) + " program does not link: " + log.data());
    }
    return program;
}

}  // namespace engine::gl
