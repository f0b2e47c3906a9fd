#pragma once
#include <type_traits>

#include <epoxy/gl.h>

// Guarded OpenGL calls: pending errors are drained first, the call is made, then the error state is
// polled once and a non-zero code printed as "OpenGL Error [code]". Nothing else reacts.
namespace glcall {

// Discards pending errors. Bounded, so a lost context (which may report an error forever) cannot hang.
void DrainErrors();
// Polls the error state once, prints a non-zero code and returns it.
GLenum Check();
// The code the last Check saw.
GLenum LastError();
// True when the calling thread has a current OpenGL context. Without one no GL call may be made:
// objects are then created on first use and draws do nothing.
bool HasContext();

template <class F>
decltype(auto) Guarded(F&& call) {
    DrainErrors();
    if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
        call();
        Check();
    } else {
        auto result = call();
        Check();
        return result;
    }
}

} // namespace glcall

#define GL_GUARDED(expr) ::glcall::Guarded([&]() { return expr; })
