/*
 * Reads named light entries from JSON, registers the chosen one with the light manager and keeps
 * it at the entity's position. Read fills the table; Init looks up mEntry there and keeps the ID
 * the manager returns in mLightID, which the later calls use to reach the light. Update moves it,
 * UpdateLightData gives it another entry's values, and Shutdown removes it. Write turns the table
 * back into the keys that Read takes.
 */
#include "graphics/TileLight.h"

#include <algorithm>
#include <vector>

#include "core/JsonHelper.h"
#include "core/SaveFile.h"
#include "core/QWEngine.h"
#include "core/Trace.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"

namespace {

QWTileLightManager* LightManager() { return QWEngine::Instance().Get<QWTileLightManager>(); }

} // namespace

// Each key falls back to the value `entry` already has, so a missing key changes nothing; Read
// relies on this to carry values from one element to the next.
void TileLight::ReadEntry(const rapidjson::Value& object, LightEntry& entry) {
    entry.type = JsonHelper::GetInt(object, "LightType", entry.type);
    entry.viewDist = JsonHelper::GetFloat(object, "ViewDist", entry.viewDist);
    entry.luminosity = JsonHelper::GetFloat(object, "Luminosity", entry.luminosity);
    entry.lightDistance = JsonHelper::GetFloat(object, "LightDistance", entry.lightDistance);
    entry.brightness = JsonHelper::GetFloat(object, "Brightness", entry.brightness);
    entry.brightnessFreq = JsonHelper::GetFloat(object, "BrightnessFreq", entry.brightnessFreq);
    entry.brightnessSev = JsonHelper::GetFloat(object, "BrightnessSev", entry.brightnessSev);
    entry.breath = JsonHelper::GetFloat(object, "Breath", entry.breath);
    entry.rate = JsonHelper::GetFloat(object, "Rate", entry.rate);
}

// "Off" always stands for the dark entry; a name already present keeps its first entry.
void TileLight::Insert(const std::string& name, const LightEntry& entry) {
    if (name == "Off") {
        LightEntry dark;
        dark.name = "Off";
        mLights.try_emplace("Off", dark);
    } else
        mLights.try_emplace(name, entry);
}

void TileLight::Read(rapidjson::Value& object) {
    if (JsonHelper::IsString(object, "Entry"))
        mEntry = JsonHelper::GetString(object, "Entry");
    // Choosing "Off" needs no entry of that name in the list: this puts it in the table for Init
    // to find.
    if (mEntry == "Off")
        Insert("Off", LightEntry{});

    const rapidjson::Value* lights = JsonHelper::Find(object, "Lights");
    if (lights == nullptr) {
        LightEntry entry;
        entry.name = JsonHelper::GetString(object, "Name");
        if (entry.name.empty())
            entry.name = "Default";
        ReadEntry(object, entry);
        // The lone light becomes the chosen one whatever "Entry" said, so Init finds it.
        mEntry = entry.name;
        Insert(entry.name, entry);
        return;
    }
    if (!lights->IsArray())
        return;
    // Remembered so that Write keeps the list form even for a single light.
    mIsList = true;
    // A key missing from an element keeps the value the previous element gave it.
    LightEntry entry;
    for (const rapidjson::Value& element : lights->GetArray()) {
        if (!element.IsObject())
            continue;
        // After the first, an element without a name repeats the last one: Insert then ignores it,
        // but its values still carry on to the next element.
        entry.name = JsonHelper::GetString(element, "Name", entry.name);
        ReadEntry(element, entry);
        Insert(entry.name, entry);
    }
}

void TileLight::WriteEntryKeys(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer, const std::string& name,
                               const LightEntry& entry) {
    writer.Key("Name");
    writer.String(name.c_str());
    writer.Key("LightType");
    writer.Int(entry.type);
    const std::pair<const char*, float> numbers[] = {{"ViewDist", entry.viewDist},
                                                     {"Luminosity", entry.luminosity},
                                                     {"LightDistance", entry.lightDistance},
                                                     {"Brightness", entry.brightness},
                                                     {"BrightnessFreq", entry.brightnessFreq},
                                                     {"BrightnessSev", entry.brightnessSev},
                                                     {"Breath", entry.breath},
                                                     {"Rate", entry.rate}};
    for (const auto& [key, value] : numbers) {
        writer.Key(key);
        SaveFile::Double(writer, value, std::string("TileLight.") + key);
    }
}

void TileLight::Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer) {
    writer.StartObject();
    writer.Key("type");
    writer.String("TileLight");
    // The single form holds one entry's keys; more entries than one need the list form.
    if (mIsList || mLights.size() > 1) {
        // A lone light read with "Entry" set to "Off" comes here too: Read put both "Off" and the
        // light in the table, which makes two entries.
        writer.Key("Entry");
        writer.String(mEntry.c_str());
        writer.Key("Lights");
        writer.StartArray();
        // By name: the table's order depends on how it was filled, a file's must not.
        std::vector<const std::pair<const std::string, LightEntry>*> sorted;
        // Pointers into the table are enough, as nothing changes it while it is written.
        for (const auto& light : mLights)
            sorted.push_back(&light);
        std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
        for (const auto* light : sorted) {
            const LightEntry& entry = light->second;
            writer.StartObject();
            WriteEntryKeys(writer, entry.name, entry);
            writer.EndObject();
        }
        writer.EndArray();
    } else {
        // At most one entry is left here, so the loop writes one set of keys or, for an empty
        // table, none.
        for (const auto& [name, entry] : mLights)
            WriteEntryKeys(writer, mEntry, entry);
    }
    writer.EndObject();
}

QWTileLightManager::LightingInfo TileLight::MakeInfo(const LightEntry& entry) {
    QWTileLightManager::LightingInfo info;
    // The entity must have a Transform; Init and UpdateLightData check for it before they call.
    const vector2D& position = GetComponent<Transform>().Translation();
    info.position = {position.x, position.y};
    info.type = entry.type;
    info.viewDist = entry.viewDist;
    info.luminosity = entry.luminosity;
    info.lightDistance = entry.lightDistance;
    info.brightness = entry.brightness;
    info.brightnessFreq = entry.brightnessFreq;
    info.brightnessSev = entry.brightnessSev;
    info.rate = entry.rate;
    info.breath = entry.breath;
    return info;
}

void TileLight::Init() {
    QWTileLightManager* manager = LightManager();
    if (manager == nullptr)
        return;
    auto found = mLights.find(mEntry);
    if (found == mLights.end()) {
        Trace::log("TileLight: no light entry named \"" + mEntry + "\"");
        return;
    }
    if (!HasComponent<Transform>()) {
        Trace::log("TileLight on entity " + std::to_string(ID()) + " has no Transform: the light is skipped");
        return;
    }
    mCurrentLight = mEntry;
    mLightID = manager->AddEntry(MakeInfo(found->second));
}

void TileLight::Update(float) {
    QWTileLightManager* manager = LightManager();
    // An ID alone is not enough: the manager must still hold the light before its data is asked
    // for. Only the position is written below, so the other values stay as last set.
    if (manager == nullptr || mLightID < 0 || !manager->HasEntry(mLightID) || !HasComponent<Transform>())
        return;
    const vector2D& position = GetComponent<Transform>().Translation();
    manager->GetLightingInfo(mLightID).position = {position.x, position.y};
}

void TileLight::Shutdown() {
    QWTileLightManager* manager = LightManager();
    if (manager != nullptr && mLightID >= 0)
        manager->RemoveEntry(mLightID);
    // With the ID back at -1, a second Shutdown or a late Update does nothing.
    mLightID = -1;
}

void TileLight::UpdateLightData(std::string_view name) {
    auto found = mLights.find(std::string(name));
    if (found == mLights.end())
        return;
    QWTileLightManager* manager = LightManager();
    if (manager == nullptr || mLightID < 0 || !manager->HasEntry(mLightID) || !HasComponent<Transform>())
        return;
    // Set only after every check has passed, so a refused change leaves the old name. mEntry is
    // not touched, so Write still gives the light chosen at the start.
    mCurrentLight = std::string(name);
    manager->UpdateEntry(mLightID, MakeInfo(found->second));
}
