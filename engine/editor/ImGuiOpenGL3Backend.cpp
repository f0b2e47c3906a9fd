// ImGui's OpenGL 3 renderer, built into the engine with libepoxy as its function loader (the copy in
// the ImGui library brings a loader of its own). Without the renderer's source the library's copy is
// linked instead.
#ifdef QW_IMGUI_OPENGL3_SOURCE
#include <epoxy/gl.h>
#define IMGUI_IMPL_OPENGL_LOADER_CUSTOM
#include QW_IMGUI_OPENGL3_SOURCE
#endif
