#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "ecs/Component.h"

// Sits on a parent entity: the ids of its children in the layer's live store, in the order they were
// added. Beside each id it remembers the archetype the child was made from ("" when unknown) and the
// child object it was read from, so an archetype's children can be rebuilt for every clone, with
// their names and own components, even after the original child entities are gone.
class Children : public Component {
public:
    explicit Children(unsigned entityId) : Component(entityId) {}
    Children(const Children& other) = default;
    Children& operator=(const Children& other) {
        mChildren = other.mChildren;
        mArchetypes = other.mArchetypes;
        mObjects = other.mObjects;
        return *this;
    }
    // The same children, by the archetype and the object each was made from.
    bool operator==(const Children& other) const {
        return mArchetypes == other.mArchetypes && mObjects == other.mObjects;
    }

    static std::string_view TypeName() { return "Children"; }
    std::string_view Name() const override { return TypeName(); }
    Children Clone() const { return Children(*this); }

    std::vector<unsigned>& ChildrenID() { return mChildren; }
    void UpdateChildren(unsigned childId, std::string archetype = "", std::string object = "");
    void ResetChildren();
    // Takes the first occurrence of the id out of the list, with what is remembered beside it; false
    // when the list does not hold it.
    bool RemoveChild(unsigned childId);
    // The archetype recorded for the child at `index` of the list, "" when none.
    std::string ChildArchetype(size_t index) const;
    // The child object ("name", "archetype", "components") the child at `index` was read from, as JSON
    // text; "" when it was not read from one.
    std::string ChildObject(size_t index) const;

    // Creates the children listed under "children" in the layer's live store, each owned by this entity.
    void Read(rapidjson::Value& object) override;
    // {"type": "Children", "children": [{"archetype", "name", "components"}, ...]}
    void Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer);

private:
    std::vector<unsigned> mChildren;
    std::vector<std::string> mArchetypes;
    std::vector<std::string> mObjects;
};
