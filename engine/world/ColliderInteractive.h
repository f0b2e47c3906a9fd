#pragma once
#include <string_view>

#include "world/Collider.h"

// An interaction volume: meets only other interaction volumes, since it lives in a manager of its own.
class ColliderInteractive : public Collider {
public:
    using Collider::Collider;
    static std::string_view TypeName() { return "ColliderInteractive"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new ColliderInteractive(*this); }
};
