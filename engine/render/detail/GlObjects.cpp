/*
 * Creates OpenGL ES objects, each returned in a wrapper that owns it, and builds shader programs
 * from source text. MakeProgram puts both stages through Compile and then links them. A failed
 * compile or link deletes its GL object and throws with the driver's log, while Check turns a
 * pending GL error into an exception.
 */
#include "engine/render/detail/GlObjects.h"

#include <stdexcept>
#include <vector>

namespace Engine::Gl {
namespace {

GLuint Compile(const char* name, GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The extra zero byte keeps the text terminated and the buffer non-empty: a reported
        // length of 0 still gives one byte, read as an empty string.
        std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader '") + name + "' (" +
                                 (type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 ") does not compile: " + log.data());
    }
    return shader;
}

}  // namespace

Buffer MakeBuffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return Buffer(id);
}

VertexArray MakeVertexArray() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return VertexArray(id);
}

TextureName MakeTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return TextureName(id);
}

Framebuffer MakeFramebuffer() {
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    return Framebuffer(id);
}

Renderbuffer MakeRenderbuffer() {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    return Renderbuffer(id);
}

Program MakeProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    // The vertex shader is a bare id that no wrapper owns, so a throw from the second Compile
    // would leak it without this handler.
    try {
        fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only flags it; GL frees it once the program goes, so neither
    // path below has to.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        glDeleteProgram(program);
        throw std::runtime_error(std::string("shader program '") + name + "' does not link: " + log.data());
    }
    return Program(program);
}

void Check(const char* where) {
    // Reading the flag also clears it. The error may stem from an earlier GL call than those at
    // `where`.
    GLenum e = glGetError();
    if (e != GL_NO_ERROR) {
        throw std::runtime_error(std::string("GL error 0x") + std::to_string(e) + " in " + where);
    }
}

}  // namespace Engine::Gl
