/*
 * Turns a JSON list of sheets into named entries. The name, the file and its "SpriteSource" key
 * are checked before anything is written, so a failed read leaves both outputs as they were.
 */
#include "graphics/SpriteSourceFile.h"

#include "core/ContentName.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "graphics/Sprite.h"

bool SpriteSourceFile::Read(const std::string& name, std::unordered_map<std::string, SpriteSourceEntry>& entries,
                            std::string& entry, Report& report) {
    if (!ContentName::Accept(name, "sprite-source file", "", report))
        return false;
    rapidjson::Document doc;
    if (!JsonHelper::ReadContentFile(doc, Path(name), report))
        return false;
    if (!JsonHelper::Has(doc, "SpriteSource"))
        return report.Fail(Path(name) + " has no \"SpriteSource\"");
    if (JsonHelper::Has(doc, "Entry"))
        entry = JsonHelper::GetString(doc, "Entry", entry);
    const rapidjson::Value* list = JsonHelper::GetArray(doc, "SpriteSource");
    // A "SpriteSource" that is no array still counts as read: "Entry" has been taken over and no
    // sheets are added.
    if (list == nullptr || !list->IsArray())
        return true;
    // Values run on from one element to the next: an entry states only what differs.
    std::string key;
    std::string texture;
    int cols = 1;
    int rows = 1;
    bool transparent = false;
    for (const rapidjson::Value& element : list->GetArray()) {
        if (element.IsObject()) {
            key = JsonHelper::GetString(element, "Name", key);
            texture = JsonHelper::GetString(element, "Texture", texture);
            cols = JsonHelper::GetInt(element, "Cols", cols);
            rows = JsonHelper::GetInt(element, "Rows", rows);
            if (JsonHelper::Has(element, "Transparent"))
                transparent = JsonHelper::GetBool(element, "Transparent", false);
        }
        // An element A with 4 columns followed by a B that states none gives B 4 columns too. A
        // later element without a "Name" repeats the last key and adds nothing, though its values
        // carry on.
        if (entries.count(key) == 0)
            entries.emplace(key, SpriteSourceEntry(texture, rows, cols, transparent));
    }
    return true;
}
