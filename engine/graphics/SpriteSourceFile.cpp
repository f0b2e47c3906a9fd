#include "graphics/SpriteSourceFile.h"

#include <fstream>
#include <sstream>

#include "core/JsonHelper.h"
#include "graphics/Sprite.h"

bool ReadJsonFile(const std::string& path, rapidjson::Document& doc) {
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        return false;
    std::stringstream text;
    text << file.rdbuf();
    const std::string content = text.str();
    doc.Parse(content.c_str(), content.size());
    return !doc.HasParseError();
}

bool SpriteSourceFile::Read(const std::string& name, std::unordered_map<std::string, SpriteSourceEntry>& entries,
                            std::string& entry) {
    rapidjson::Document doc;
    if (!ReadJsonFile(Path(name), doc) || !JsonHelper::Has(doc, "SpriteSource"))
        return false;
    if (JsonHelper::Has(doc, "Entry"))
        entry = JsonHelper::GetString(doc, "Entry", entry);
    const rapidjson::Value* list = JsonHelper::GetArray(doc, "SpriteSource");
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
        if (entries.count(key) == 0)
            entries.emplace(key, SpriteSourceEntry(texture, rows, cols, transparent));
    }
    return true;
}
