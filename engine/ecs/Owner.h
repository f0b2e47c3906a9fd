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

// Sits on a parent entity: the ids of its children, in the order they were added.
class Children : public Component {
public:
    explicit Children(unsigned entityId) : Component(entityId) {}
    Children(const Children& other) = default;
    Children& operator=(const Children& other) {
        mChildren = other.mChildren;
        return *this;
    }
    bool operator==(const Children&) const { return false; }

    static std::string_view TypeName() { return "Children"; }
    std::string_view Name() const override { return TypeName(); }
    Children Clone() const { return Children(*this); }

    std::vector<unsigned>& ChildrenID() { return mChildren; }
    void UpdateChildren(unsigned childId) { mChildren.push_back(childId); }
    void ResetChildren() { mChildren.clear(); }

private:
    std::vector<unsigned> mChildren;
};
