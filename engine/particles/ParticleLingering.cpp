/*
 * Ties the lingering interface to ParticleEmitter: it reports that component's type index and
 * name, and Linger calls DestroyOnEmpty on the emitter.
 */
#include "particles/ParticleLingering.h"

#include "ecs/ComponentTypes.h"
#include "particles/ParticleEmitter.h"

std::uint32_t ParticleLingering::Type() const { return ComponentTypes::IndexOf<ParticleEmitter>(); }

std::string_view ParticleLingering::TypeName() const { return ParticleEmitter::TypeName(); }

void ParticleLingering::Linger(Component& component) const {
    // The cast is unchecked, so the caller must pass a component of the type that Type() reports.
    static_cast<ParticleEmitter&>(component).DestroyOnEmpty();
}
