#pragma once
#include <string_view>

class ECS;
class ParticleEmitter;

// A particle effect a node keeps for its unit and shows again and again: built once without being
// started, hidden, its pool reserved, then restarted (through its emitter) each time it is to show,
// so that showing it builds nothing while the level runs. The effect is known by its id and that
// id's serial: once it has gone, or its id has gone to another entity, it is held no longer.
class KeptEffect {
public:
    // Why a BuildIdle kept nothing: the archetype gave no components (no object file, or an unusable
    // or empty one), or it has no particle emitter.
    enum class Lack { Nothing, Archetype, Emitter };

    // Builds `archetype` idle in `store`, hidden, with room for its pool, and holds it. An archetype
    // without a particle emitter is not kept: its entity goes at once and the answer is false. After
    // an archetype that gave no components at all, every later BuildIdle answers false at once,
    // building nothing.
    bool BuildIdle(ECS& store, std::string_view archetype);
    Lack Lacks() const { return mLack; }
    // Holds `id`, an effect built elsewhere.
    void Hold(ECS& store, unsigned id);
    // Sets the held effect's entity aside while it waits, hidden: no pass of the store visits it (nor
    // reads it) until Wake makes it active again.
    void Rest(ECS& store) const { SetActive(store, false); }
    void Wake(ECS& store) const { SetActive(store, true); }
    // The held effect's emitter, or null when none is held or it has gone or is going.
    ParticleEmitter* Emitter(ECS& store) const;
    // This is the effect `id` of that serial.
    bool Is(unsigned id, unsigned serial) const { return id != 0 && id == mId && serial == mSerial; }
    // Lets the effect go: a showing one once its particles have run out, a hidden one at once. Held
    // no longer either way.
    void Release(ECS* store);
    // Held no longer; the effect itself is left as it is.
    void Forget() { mId = mSerial = 0; }

    unsigned Id() const { return mId; }

private:
    void SetActive(ECS& store, bool active) const;

    unsigned mId = 0;
    unsigned mSerial = 0;
    Lack mLack = Lack::Nothing;
};
