#include "support/GLCallCounter.h"

#include <epoxy/gl.h>

namespace qwtest {

namespace {

// The loader's pointers start at stubs that look the driver's function up and call it through the
// pointer again, so each entry point is called once (doing nothing) before a counting function goes in
// front of it.
struct Counts {
    int uniformLookups = 0;
    int framebuffersMade = 0;
    int textureImages = 0;
    decltype(epoxy_glGetUniformLocation) getUniformLocation = nullptr;
    decltype(epoxy_glGenFramebuffers) genFramebuffers = nullptr;
    decltype(epoxy_glTexImage2D) texImage2D = nullptr;
} gCounts;

GLint GLAPIENTRY CountedGetUniformLocation(GLuint program, const GLchar* name) {
    ++gCounts.uniformLookups;
    return gCounts.getUniformLocation(program, name);
}

void GLAPIENTRY CountedGenFramebuffers(GLsizei n, GLuint* names) {
    gCounts.framebuffersMade += n;
    gCounts.genFramebuffers(n, names);
}

void GLAPIENTRY CountedTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                                  GLint border, GLenum format, GLenum type, const void* pixels) {
    ++gCounts.textureImages;
    gCounts.texImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

} // namespace

GLCallCounter::GLCallCounter() {
    // Calls that change nothing (the errors they raise are taken back).
    glGenFramebuffers(0, nullptr);
    glTexImage2D(GL_NONE, 0, GL_RGBA8, 0, 0, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGetUniformLocation(0, "");
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
    gCounts = Counts{};
    gCounts.getUniformLocation = epoxy_glGetUniformLocation;
    gCounts.genFramebuffers = epoxy_glGenFramebuffers;
    gCounts.texImage2D = epoxy_glTexImage2D;
    epoxy_glGetUniformLocation = &CountedGetUniformLocation;
    epoxy_glGenFramebuffers = &CountedGenFramebuffers;
    epoxy_glTexImage2D = &CountedTexImage2D;
}

GLCallCounter::~GLCallCounter() {
    epoxy_glGetUniformLocation = gCounts.getUniformLocation;
    epoxy_glGenFramebuffers = gCounts.genFramebuffers;
    epoxy_glTexImage2D = gCounts.texImage2D;
}

int GLCallCounter::UniformLookups() const { return gCounts.uniformLookups; }
int GLCallCounter::FramebuffersMade() const { return gCounts.framebuffersMade; }
int GLCallCounter::TextureImages() const { return gCounts.textureImages; }

} // namespace qwtest
