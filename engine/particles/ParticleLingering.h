#pragma once
#include "ecs/LingeringType.h"

// The particle emitter as the type that outlives its entity's destruction: it finishes its particles
// first.
class ParticleLingering final : public LingeringType {
public:
    std::uint32_t Type() const override;
    std::string_view TypeName() const override;
    void Linger(Component& component) const override;
};
