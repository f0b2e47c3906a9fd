#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "ecs/Component.h"
#include "particles/ParticleData.h"

class ParticleComponent;
class Report;
class Physics;
class Transform;

// Gives an entity a particle effect: a fixed pool of particles, shaped by an ordered list of
// particle components read from a particle file, drawn with the sheet of a particle-sprite file.
// Each update ages the live particles, runs the components on them and revives free slots at the
// configured rate; each draw queues its live particles as one batch, drawn in one instanced draw.
// Told to finish, the emitter stops emitting, lets its particles run out and then destroys its entity.
class ParticleEmitter : public Component {
public:
    using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

    explicit ParticleEmitter(unsigned entityId);
    // Copies sprite, settings (pool and emission state included), file names, spawn count and the
    // destroy-when-done flag; the components become clones owned by the copy. A copy starts with
    // updates on and not destroyed.
    ParticleEmitter(const ParticleEmitter& other);
    ParticleEmitter& operator=(const ParticleEmitter& other);
    ~ParticleEmitter() override;
    // Equal file names.
    bool operator==(const ParticleEmitter& other) const;

    static std::string_view TypeName() { return "ParticleEmitter"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new ParticleEmitter(*this); }

    // "Particle Filename" and "Sprite Filename"; loads the particle file's components (appended to
    // those held) and the sprite. Init starts the emitter.
    void Read(rapidjson::Value& object) override;
    void Write(Writer& writer) const;
    void Update(float dt) override;
    void Draw() const override;
    void Init() override;
    void Shutdown() override;
    // Starts again as a fresh copy of its archetype starts: the finish and the emission state undone,
    // the pool spawned anew (as Init does), updates and draws back on. An emitter kept for reuse
    // restarts instead of being built again.
    void Restart();
    // Makes room for the pool now, so that a later start (Init, Restart) allocates nothing.
    void ReservePool();

    // Set the file name(s), replace the components with the file's, read the sprite and restart.
    void SwitchParticle(std::string particle, std::string sprite);
    void SwitchParticle(std::string_view particle);
    // Reads the particle-sprite file into the sprite settings and fetches sheet, mesh and shader.
    void ReadSprite();
    // Saves the components, in list order, as the particle file of that name; a "ParticleSettings"
    // among them also rewrites the sprite file: both files are written or neither. False, with one line
    // (also kept in `report`), when a name is not a plain file name, when either file is there
    // but does not load (it is never written over), or when a file cannot be saved; the old files
    // then stay.
    bool SaveParticleFile(const std::string& name, Report& report) const;

    // No more spawns; the entity goes once no particle is live.
    void DestroyOnEmpty();
    // Once the cycles are complete and nothing is live, finish as DestroyOnEmpty does.
    void DestroyOnDone() { mDestroyWhenDone = true; }
    bool IsDone() const;
    bool IsDestroyed() const { return mDestroyed; }
    // The tint of every slot (`all`), or of the slots not alive.
    void SetParticleTints(glm::vec4 tint, bool all);
    void SetFollowParent(bool follow) { mSettings.FollowParent = follow; }
    bool GetFollowParent() const { return mSettings.FollowParent; }
    // While false the emitter neither updates nor draws.
    bool& shouldUpdate() { return mShouldUpdate; }
    void setUpdate(bool update) { mShouldUpdate = update; }

    SpriteData& GetSprite() { return mSprite; }
    const SpriteData& GetSprite() const { return mSprite; }
    EmitterData& GetSettings() { return mSettings; }
    const EmitterData& GetSettings() const { return mSettings; }
    std::string& GetSpriteFilename() { return mSpriteFilename; }
    const std::string& GetParticleFilename() const { return mParticleFilename; }

    std::vector<ParticleComponent*> GetComponents() const { return mComponents; }
    // The same list without a copy.
    const std::vector<ParticleComponent*>& Components() const { return mComponents; }
    // The first component of that name, or null.
    ParticleComponent* GetComponent(std::string name) const;
    ParticleComponent* GetParticleComponent(std::string_view name) const;
    // Appends the component, which the emitter then owns.
    void AddParticleComponent(ParticleComponent* component);
    // Takes the component out of the list and destroys it; false when the emitter does not hold it.
    bool RemoveParticleComponent(ParticleComponent* component);
    // Appends a component for every element of the file's "ParticleComponents" list that names a
    // registered type; other elements are skipped, each with a line. A file that cannot be read or
    // has no list adds nothing and gives false, with its one line written and kept in `report`.
    bool AppendParticleFile(const std::string& path, Report& report);
    // Destroys every component held.
    void ClearParticleComponents() { DeleteComponents(); }
    std::vector<ParticleComponent*> CloneComponents() const;

    // The entity's Transform and Physics, or null.
    Transform* EntityTransform() const;
    Physics* EntityPhysics() const;
    // The frame time that motion integrates over: the clock's scaled frame time, or its real one
    // while the editor shows its particle window.
    static float MotionStep();
    // The editor is attached and shows its particle window.
    static bool EditorParticleWindowShown();

private:
    void DeleteComponents();
    // Appends the components of the named particle file.
    void LoadParticleFile();
    // One emission pass: revives the first free enabled slot, or with Burst every one. Gives the
    // number revived.
    int EmitPass();
    void Emit();

    SpriteData mSprite;
    EmitterData mSettings;
    std::string mSpriteFilename;
    std::string mParticleFilename;
    bool mShouldUpdate = true;
    bool mDestroyed = false;
    int mSpawnCount = 0;
    bool mDestroyWhenDone = false;
    std::vector<ParticleComponent*> mComponents;
    // The entity's destruction is queued; not copied.
    bool mDestroyQueued = false;
};
