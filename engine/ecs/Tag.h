#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "ecs/Component.h"

// A primary tag and an ordered list of secondary tags, tested by exact comparison.
class Tag : public Component {
public:
    explicit Tag(unsigned entityId) : Component(entityId) {}
    Tag(const Tag& other) = default;
    Tag& operator=(const Tag& other);
    bool operator==(const Tag& other) const;

    static std::string_view TypeName() { return "Tag"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new Tag(*this); }

    std::string& ETag() { return mTag; }
    void SetTag(std::string tag) { mTag = std::move(tag); }
    void AddSecondaryTag(std::string tag) { mSecondary.push_back(std::move(tag)); }
    std::vector<std::string>& GetSecondaryTags() { return mSecondary; }
    // Read-only: also called from map-collision tasks on worker threads.
    bool HasTag(std::string_view tag) const;
    // Clears the primary tag when it matches, and erases the first matching secondary tag.
    void RemoveTag(std::string tag);

    void Read(rapidjson::Value& object) override;
    void Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer);

    static constexpr int kMaxSecondaryTags = 100;

private:
    std::string mTag;
    std::vector<std::string> mSecondary;
};
