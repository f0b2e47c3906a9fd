#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/FactoryTemplate.h"
#include "core/Module.h"

class ParticleComponent;

// Creates particle components by their type name, for particle files and the editor.
class QWParticleComponentFactory : public Module {
public:
    static std::string_view Name() { return "QWParticleComponentFactory"; }

    // Registers the ten particle component types.
    void Init() override;
    void Update() override;
    void Shutdown() override;

    // A new component of that type, owned by the caller. Throws std::out_of_range for a name that
    // is not registered: callers with names from content ask Has first.
    ParticleComponent* Create(std::string_view name) const;
    bool Has(std::string_view name) const;
    // The registered names, in registration order.
    std::vector<std::string> GetNames() const;

private:
    FactoryTemplate<ParticleComponent*> mTable;
};
