/*
 * Builds particle components from their type names through one table. Init fills the table and the
 * lookups only read it, so Init must run before a name can be found.
 */
#include "particles/QWParticleComponentFactory.h"

#include "particles/AlphaMod.h"
#include "particles/AnimationMod.h"
#include "particles/LifetimeMod.h"
#include "particles/ParticleSettings.h"
#include "particles/PhysicsMod.h"
#include "particles/PulseMod.h"
#include "particles/RotationMod.h"
#include "particles/SizeMod.h"
#include "particles/TintMod.h"
#include "particles/TransformMod.h"

void QWParticleComponentFactory::Init() {
    // GetNames returns the names in this order, so moving a line changes that list. A new
    // component type needs its header included above and its own line here before Create can make
    // it.
    mTable.Register<AlphaMod>();
    mTable.Register<PhysicsMod>();
    mTable.Register<LifetimeMod>();
    mTable.Register<TransformMod>();
    mTable.Register<SizeMod>();
    mTable.Register<ParticleSettings>();
    mTable.Register<RotationMod>();
    mTable.Register<TintMod>();
    mTable.Register<PulseMod>();
    mTable.Register<AnimationMod>();
}

// There is no work per update, since the table changes only in Init.
void QWParticleComponentFactory::Update() {}

void QWParticleComponentFactory::Shutdown() {}

ParticleComponent* QWParticleComponentFactory::Create(std::string_view name) const { return mTable.Create(name); }

bool QWParticleComponentFactory::Has(std::string_view name) const { return mTable.Has(name); }

std::vector<std::string> QWParticleComponentFactory::GetNames() const { return mTable.GetNames(); }
