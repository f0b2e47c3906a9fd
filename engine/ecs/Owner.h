#pragma once
#include <string_view>
#include <vector>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "ecs/Component.h"

// Sits on a child entity: the id of its parent in the same store.
class Owner : public Component {
public:
    explicit Owner(unsigned entityId) : Component(entityId) {}
    Owner(const Owner& other) = default;
    Owner& operator=(const Owner& other) {
        mOwner = other.mOwner;
        return *this;
    }
    // Never equal: an owner is always written (and writes nothing).
    bool operator==(const Owner&) const { return false; }

    static std::string_view TypeName() { return "Owner"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new Owner(*this); }

    void OwnerID(unsigned id) { mOwner = id; }
    unsigned GetOwnerID() const { return mOwner; }

    // The entity becomes its own owner until the code that attaches it sets the parent.
    void Read(rapidjson::Value&) override { mOwner = ID(); }
    void Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>&) {}

private:
    unsigned mOwner = 0;
};

// Children, the parent side, has a header of its own.
#include "ecs/Children.h"
