#pragma once
#include <string_view>

#include "world/Collider.h"

// A hurt box: meets only other hurt boxes, since it lives in a manager of its own.
class ColliderHurt : public Collider {
public:
    using Collider::Collider;
    static std::string_view TypeName() { return "ColliderHurt"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new ColliderHurt(*this); }
};
