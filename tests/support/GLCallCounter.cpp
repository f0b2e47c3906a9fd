/*
 * Counts OpenGL calls by swapping libepoxy's global function pointers for functions that add to a
 * tally and then forward to the pointer they replaced. The constructor resolves the pointers,
 * clears the tally, saves the originals and installs the counting functions; the destructor puts
 * the originals back. Tally and saved pointers share the one global gCounts, since a plain GL
 * function pointer carries no object, and the accessors read it directly. Two counters alive
 * together would therefore overwrite each other's state.
 */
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
    int draws = 0;
    int offscreenDraws = 0;
    int instancedDraws = 0;
    std::vector<int> plainElementDraws;
    int clears = 0;
    int textureParameters = 0;
    // The replaced pointers, null until a counter is constructed. The counting functions forward
    // through these, because calling the gl names would lead back to themselves.
    decltype(epoxy_glGetUniformLocation) getUniformLocation = nullptr;
    decltype(epoxy_glGenFramebuffers) genFramebuffers = nullptr;
    decltype(epoxy_glTexImage2D) texImage2D = nullptr;
    decltype(epoxy_glDrawElements) drawElements = nullptr;
    decltype(epoxy_glDrawElementsInstanced) drawElementsInstanced = nullptr;
    decltype(epoxy_glDrawArrays) drawArrays = nullptr;
    decltype(epoxy_glClear) clear = nullptr;
    decltype(epoxy_glTexParameteri) texParameteri = nullptr;
} gCounts;

// A draw into a frame buffer of the program's own rather than into the window.
void CountDraw() {
    ++gCounts.draws;
    // The binding is asked for at the moment of each draw, so a change made by any code is seen.
    // Name 0 is the window's frame buffer; a draw with name 3 bound raises both totals.
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    gCounts.offscreenDraws += bound != 0 ? 1 : 0;
}

GLint GLAPIENTRY CountedGetUniformLocation(GLuint program, const GLchar* name) {
    ++gCounts.uniformLookups;
    return gCounts.getUniformLocation(program, name);
}

void GLAPIENTRY CountedGenFramebuffers(GLsizei n, GLuint* names) {
    // Adds names rather than calls: one call with n = 3 adds 3.
    gCounts.framebuffersMade += n;
    gCounts.genFramebuffers(n, names);
}

void GLAPIENTRY CountedTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                                  GLint border, GLenum format, GLenum type, const void* pixels) {
    ++gCounts.textureImages;
    gCounts.texImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

void GLAPIENTRY CountedDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    CountDraw();
    gCounts.plainElementDraws.push_back(count);
    gCounts.drawElements(mode, count, type, indices);
}

void GLAPIENTRY CountedDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* indices,
                                             GLsizei instances) {
    // An instanced call counts once whatever its number of instances, and its index count stays
    // out of plainElementDraws.
    CountDraw();
    ++gCounts.instancedDraws;
    gCounts.drawElementsInstanced(mode, count, type, indices, instances);
}

void GLAPIENTRY CountedDrawArrays(GLenum mode, GLint first, GLsizei count) {
    CountDraw();
    gCounts.drawArrays(mode, first, count);
}

void GLAPIENTRY CountedClear(GLbitfield mask) {
    ++gCounts.clears;
    gCounts.clear(mask);
}

void GLAPIENTRY CountedTexParameteri(GLenum target, GLenum name, GLint value) {
    ++gCounts.textureParameters;
    gCounts.texParameteri(target, name, value);
}

} // namespace

GLCallCounter::GLCallCounter() {
    // Calls that change nothing (the errors they raise are taken back).
    glGenFramebuffers(0, nullptr);
    // GL_NONE is no valid texture target, so this raises an error and leaves the bound texture
    // alone.
    glTexImage2D(GL_NONE, 0, GL_RGBA8, 0, 0, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGetUniformLocation(0, "");
    glDrawElements(GL_TRIANGLES, 0, GL_UNSIGNED_INT, nullptr);
    glDrawElementsInstanced(GL_TRIANGLES, 0, GL_UNSIGNED_INT, nullptr, 0);
    glDrawArrays(GL_TRIANGLES, 0, 0);
    glClear(0);
    glTexParameteri(GL_NONE, GL_NONE, 0);
    // The bound ends the loop even when glGetError keeps reporting errors, as it may without a
    // working context.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
    // Must come before the pointers are saved, as it also sets the saved ones to null; it drops
    // the counts of an earlier counter.
    gCounts = Counts{};
    // Room for the index counts of a long run, so that counting allocates nothing while it runs (a
    // benchmark counts the allocations of its frames).
    gCounts.plainElementDraws.reserve(1 << 16);
    // Each original is saved before its replacement goes in; the other way round a counting
    // function would be saved as its own original and call itself without end.
    gCounts.getUniformLocation = epoxy_glGetUniformLocation;
    gCounts.genFramebuffers = epoxy_glGenFramebuffers;
    gCounts.texImage2D = epoxy_glTexImage2D;
    epoxy_glGetUniformLocation = &CountedGetUniformLocation;
    epoxy_glGenFramebuffers = &CountedGenFramebuffers;
    epoxy_glTexImage2D = &CountedTexImage2D;
    gCounts.drawElements = epoxy_glDrawElements;
    gCounts.drawElementsInstanced = epoxy_glDrawElementsInstanced;
    gCounts.drawArrays = epoxy_glDrawArrays;
    gCounts.clear = epoxy_glClear;
    gCounts.texParameteri = epoxy_glTexParameteri;
    epoxy_glDrawElements = &CountedDrawElements;
    epoxy_glDrawElementsInstanced = &CountedDrawElementsInstanced;
    epoxy_glDrawArrays = &CountedDrawArrays;
    epoxy_glClear = &CountedClear;
    epoxy_glTexParameteri = &CountedTexParameteri;
}

GLCallCounter::~GLCallCounter() {
    epoxy_glGetUniformLocation = gCounts.getUniformLocation;
    epoxy_glGenFramebuffers = gCounts.genFramebuffers;
    epoxy_glTexImage2D = gCounts.texImage2D;
    epoxy_glDrawElements = gCounts.drawElements;
    epoxy_glDrawElementsInstanced = gCounts.drawElementsInstanced;
    epoxy_glDrawArrays = gCounts.drawArrays;
    epoxy_glClear = gCounts.clear;
    epoxy_glTexParameteri = gCounts.texParameteri;
}

int GLCallCounter::UniformLookups() const { return gCounts.uniformLookups; }
int GLCallCounter::FramebuffersMade() const { return gCounts.framebuffersMade; }
int GLCallCounter::TextureImages() const { return gCounts.textureImages; }
int GLCallCounter::Draws() const { return gCounts.draws; }
int GLCallCounter::OffscreenDraws() const { return gCounts.offscreenDraws; }
int GLCallCounter::InstancedDraws() const { return gCounts.instancedDraws; }
// Refers to the global list, so the next counter's constructor empties it; copy it to keep it
// longer.
const std::vector<int>& GLCallCounter::PlainElementDraws() const { return gCounts.plainElementDraws; }
int GLCallCounter::Clears() const { return gCounts.clears; }
int GLCallCounter::TextureParameters() const { return gCounts.textureParameters; }

} // namespace qwtest
