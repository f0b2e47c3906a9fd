/*
 * Implements the error polling around guarded GL calls: older errors are drained first, so the
 * code Check reads, logs and remembers belongs to the call just made.
 */
#include "graphics/GLCall.h"

#include "core/Log.h"
#include "platform/WindowSystem.h"

namespace glcall {

namespace {
constexpr int kMaxDrain = 64;
GLenum sLastError = GL_NO_ERROR;
} // namespace

void DrainErrors() {
    // Several errors can be pending, and each glGetError call returns and clears one.
    for (int i = 0; i < kMaxDrain; ++i) {
        if (glGetError() == GL_NO_ERROR)
            return;
    }
}

GLenum Check() {
    sLastError = glGetError();
    if (sLastError != GL_NO_ERROR)
        Log::Line() << "OpenGL Error [" << static_cast<unsigned>(sLastError) << "]";
    return sLastError;
}

GLenum LastError() { return sLastError; }

bool HasContext() { return WindowSystem::HasCurrentContext(); }

} // namespace glcall
