#pragma once

#include <vector>

namespace qwtest {

// Counts calls of a few OpenGL entry points made by anyone in the process (the engine included)
// while it lives, by putting counting functions in front of the GL loader's own. Needs a current
// context; main thread only; one at a time.
class GLCallCounter {
public:
    GLCallCounter();
    ~GLCallCounter();
    GLCallCounter(const GLCallCounter&) = delete;
    GLCallCounter& operator=(const GLCallCounter&) = delete;

    int UniformLookups() const;   // glGetUniformLocation
    int FramebuffersMade() const; // glGenFramebuffers, one per name made
    int TextureImages() const;    // glTexImage2D
    int Draws() const;            // glDrawElements, glDrawElementsInstanced, glDrawArrays
    int OffscreenDraws() const;   // those of the draws made with a frame buffer other than the window bound
    int InstancedDraws() const;   // glDrawElementsInstanced
    const std::vector<int>& PlainElementDraws() const; // the index count of each glDrawElements, in order
    int Clears() const;                                // glClear
    int TextureParameters() const;                     // glTexParameteri
};

} // namespace qwtest
