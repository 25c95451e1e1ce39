#pragma once
// Owning wrappers of OpenGL ES object names: each deletes its object when it
// goes, so GPU resources follow C++ lifetimes. They need a current context.

#include <GLES3/gl3.h>

#include <string>
#include <utility>

namespace Engine::Gl {

template <void (*Delete)(GLuint)>
class Name {
public:
    Name() = default;
    explicit Name(GLuint id) : id_(id) {}
    ~Name() { Reset(); }
    Name(Name&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
    Name& operator=(Name&& o) noexcept {
        if (this != &o) {
            Reset();
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    Name(const Name&) = delete;
    Name& operator=(const Name&) = delete;

    GLuint Id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void Reset() {
        if (id_ != 0) Delete(id_);
        id_ = 0;
    }

private:
    GLuint id_ = 0;
};

inline void DeleteBuffer(GLuint id) {
    glDeleteBuffers(1, &id);
}
inline void DeleteVertexArray(GLuint id) {
    glDeleteVertexArrays(1, &id);
}
inline void DeleteTexture(GLuint id) {
    glDeleteTextures(1, &id);
}
inline void DeleteFramebuffer(GLuint id) {
    glDeleteFramebuffers(1, &id);
}
inline void DeleteRenderbuffer(GLuint id) {
    glDeleteRenderbuffers(1, &id);
}
inline void DeleteProgram(GLuint id) {
    glDeleteProgram(id);
}

using Buffer = Name<DeleteBuffer>;
using VertexArray = Name<DeleteVertexArray>;
using TextureName = Name<DeleteTexture>;
using Framebuffer = Name<DeleteFramebuffer>;
using Renderbuffer = Name<DeleteRenderbuffer>;
using Program = Name<DeleteProgram>;

Buffer MakeBuffer();
VertexArray MakeVertexArray();
TextureName MakeTexture();
Framebuffer MakeFramebuffer();
Renderbuffer MakeRenderbuffer();
// Compiles and links; throws std::runtime_error with the driver's log on failure.
Program MakeProgram(const char* name, const char* vertexSource, const char* fragmentSource);

// Throws std::runtime_error naming `where` when the GL error flag is set.
void Check(const char* where);

}  // namespace Engine::Gl
