#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "support/TempDir.h"

namespace qwtest {

// The text of a file of the game's own content (`relative` to the source folder); empty when absent.
inline std::string ShippedText(const std::string& relative) {
    std::ifstream in(std::filesystem::path(SourceDir()) / relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The "components" array of a shipped archetype, as text ("" when it has none).
inline std::string ShippedComponents(const std::string& archetype) {
    rapidjson::Document doc;
    doc.Parse(ShippedText("Data/Objects/" + archetype + ".json").c_str());
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    if (doc.IsObject() && doc.HasMember("components"))
        doc["components"].Accept(writer);
    return text.GetString();
}

} // namespace qwtest
