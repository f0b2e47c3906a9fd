#pragma once
#include "core/Slot.h"
#include <cstdint>
#include <string_view>

class Component;

// A component type whose entity, when set to be destroyed, sheds every other component but its
// Transform and keeps this one until it has finished on its own. The type stands above the store;
// Wire installs it. With nothing installed every entity set to be destroyed is simply marked.
class LingeringType {
public:
    // The type's index (ComponentTypes) and name.
    virtual std::uint32_t Type() const = 0;
    virtual std::string_view TypeName() const = 0;
    // Tells a component of the type that its entity is going: it ends once it has nothing left.
    virtual void Linger(Component& component) const = 0;

    // The installed type; null when none is.
    static Slot<LingeringType> slot;

protected:
    // Installed objects live as long as the program: never destroyed, never deleted through this.
    ~LingeringType() = default;
};
