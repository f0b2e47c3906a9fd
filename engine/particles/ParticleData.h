#pragma once
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

class Mesh;
class SpriteSource;

// One slot of an emitter's pool. The particle components set and change these fields.
struct Particle {
    // The slot may be revived; cleared on every slot when the emitter is told to finish.
    bool enabled = true;
    // Live particles are aged, updated and drawn.
    bool alive = false;
    // Remaining life in seconds, and the life it was spawned with.
    float life = 0.0f;
    float totalLife = 0.0f;
    // Red, green and blue reach the draw; the opacity comes from `alpha`.
    glm::vec4 tint{1.0f};
    int frame = 1;
    // Time left on the current frame of an animation.
    float frameTimer = 0.0f;
    // World position, or the position relative to the entity while the emitter follows it.
    glm::vec2 position{0.0f};
    // Width and height of the drawn quad in world units.
    glm::vec2 size{50.0f};
    glm::vec2 acceleration{0.0f};
    // Radians about the screen normal.
    float rotation = 0.0f;
    // The draw adds 0.2 to it.
    float alpha = 1.0f;
    glm::vec2 velocity{0.0f};
    // Added to the position when drawn.
    glm::vec2 drawOffset{0.0f};
    // Where it was born relative to the entity, offset included.
    glm::vec2 spawnPoint{0.0f};

    // How much of its life has passed: 0 at spawn, 1 at death. A particle spawned without a life
    // counts as just born.
    float Elapsed() const { return totalLife > 0.0f ? (totalLife - life) / totalLife : 0.0f; }
};

// The emitter's settings and emission state.
struct EmitterData {
    // The largest pool an emitter makes: a file asking for more gets this many.
    static constexpr int kMaxPoolSize = 100000;

    // Slots of the pool; the pool is resized to it at the emitter's next Init.
    int MaxParticles = 200;
    std::vector<Particle> ParticlePool;
    // Emission passes per second, and the passes owed.
    float EmitRate = 5.0f;
    float EmitAccumulator = 0.0f;
    // Pause between two chances to emit, and the time left of it.
    float EmitCooldown = 0.0f;
    float CooldownTimer = 0.0f;
    // Cycles after which emission stops (0 or less: no limit), and the cycles completed.
    int EmitLimit = 0;
    int CycleCount = 0;
    // One pass revives every free slot instead of one.
    bool Burst = false;
    // Particles live in the entity's space and move with it.
    bool FollowParent = false;
    std::string ShaderName = "default";
    int UILayer = 0;
};

// How an emitter's particles are drawn, read from a particle-sprite file.
struct SpriteData {
    // Both belong to their managers.
    class Mesh* Mesh = nullptr;
    SpriteSource* Source = nullptr;
    // Kept with the sprite and written back; drawing does not use it.
    float Alpha = 0.0f;
    // Given to every slot when the emitter starts.
    glm::vec4 TintColor{1.0f};
    bool Transparent = true;
    int DrawOrder = 0;
    // Every live particle is set to this frame before the components update it.
    int FrameIndex = 0;
    float DrawDepthOffset = 0.0f;
    int Rows = 1;
    int Cols = 1;
    std::string Texture;
};
