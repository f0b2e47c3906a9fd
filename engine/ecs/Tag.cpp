/*
 * Compares, edits and serialises an entity's primary tag and its ordered secondary tags. Write
 * numbers the secondary tags as keys Tag0, Tag1 and so on, and Read collects them back in that
 * order.
 */
#include "ecs/Tag.h"

#include <algorithm>
#include <cstring>

#include "core/JsonHelper.h"

namespace {
// Strings are taken up to their first NUL character.
std::string UpToNul(const std::string& text) { return std::string(text.c_str()); }
} // namespace

// Copies the tags only; the Component base is not assigned.
Tag& Tag::operator=(const Tag& other) {
    mTag = other.mTag;
    mSecondary = other.mSecondary;
    return *this;
}

// Order counts: the same secondary tags in another order compare unequal.
bool Tag::operator==(const Tag& other) const { return mTag == other.mTag && mSecondary == other.mSecondary; }

bool Tag::HasTag(std::string_view tag) const {
    if (mTag == tag)
        return true;
    return std::find(mSecondary.begin(), mSecondary.end(), tag) != mSecondary.end();
}

void Tag::RemoveTag(std::string tag) {
    if (mTag == tag)
        mTag.clear();
    auto found = std::find(mSecondary.begin(), mSecondary.end(), tag);
    // One entry goes per call: removing "a" from a, b, a leaves b, a.
    if (found != mSecondary.end())
        mSecondary.erase(found);
}

void Tag::Read(rapidjson::Value& object) {
    if (JsonHelper::Has(object, "Tag"))
        mTag = UpToNul(JsonHelper::GetString(object, "Tag", mTag));
    // Cleared before the lookup, so an object without SecondaryTags leaves the list empty, whereas
    // a missing Tag keeps the current primary.
    mSecondary.clear();
    const rapidjson::Value* secondary = JsonHelper::GetObject(object, "SecondaryTags");
    if (secondary == nullptr)
        return;
    for (int i = 0; i < kMaxSecondaryTags; ++i) {
        const std::string key = "Tag" + std::to_string(i);
        // The first gap ends the list: with Tag0 and Tag2 present, only Tag0 is read.
        if (!JsonHelper::Has(*secondary, key.c_str()))
            break;
        mSecondary.push_back(UpToNul(JsonHelper::GetString(*secondary, key.c_str())));
    }
}

void Tag::Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer) {
    writer.StartObject();
    writer.Key("type");
    writer.String("Tag");
    writer.Key("Tag");
    writer.String(mTag.c_str());
    writer.Key("SecondaryTags");
    writer.StartObject();
    for (size_t i = 0; i < mSecondary.size(); ++i) {
        const std::string key = "Tag" + std::to_string(i);
        writer.Key(key.c_str());
        writer.String(mSecondary[i].c_str());
    }
    writer.EndObject();
    writer.EndObject();
}
