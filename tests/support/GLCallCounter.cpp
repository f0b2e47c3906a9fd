#include "support/GLCallCounter.h"

#include <epoxy/gl.h>

namespace qwtest {

namespace {

// The loader swaps its own pointer for the driver's function on the first call through it: a counting
// function in front passes the call on and then takes its place in front again.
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
    const GLint location = gCounts.getUniformLocation(program, name);
    if (epoxy_glGetUniformLocation != &CountedGetUniformLocation) {
        gCounts.getUniformLocation = epoxy_glGetUniformLocation;
        epoxy_glGetUniformLocation = &CountedGetUniformLocation;
    }
    return location;
}

void GLAPIENTRY CountedGenFramebuffers(GLsizei n, GLuint* names) {
    gCounts.framebuffersMade += n;
    gCounts.genFramebuffers(n, names);
    if (epoxy_glGenFramebuffers != &CountedGenFramebuffers) {
        gCounts.genFramebuffers = epoxy_glGenFramebuffers;
        epoxy_glGenFramebuffers = &CountedGenFramebuffers;
    }
}

void GLAPIENTRY CountedTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                                  GLint border, GLenum format, GLenum type, const void* pixels) {
    ++gCounts.textureImages;
    gCounts.texImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
    if (epoxy_glTexImage2D != &CountedTexImage2D) {
        gCounts.texImage2D = epoxy_glTexImage2D;
        epoxy_glTexImage2D = &CountedTexImage2D;
    }
}

} // namespace

GLCallCounter::GLCallCounter() {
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
