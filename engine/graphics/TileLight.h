#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "ecs/Component.h"
#include "graphics/QWTileLightManager.h"

// A soft, flickering tile light on an entity: a table of named light settings, one of which is
// registered with the tile-light module at a time.
class TileLight : public Component {
public:
    struct LightEntry {
        std::string name;
        std::int32_t type = 0;
        float viewDist = 0.0f;
        float luminosity = 0.0f;
        float lightDistance = 0.0f;
        float brightness = 0.0f;
        float brightnessFreq = 0.0f;
        float brightnessSev = 0.0f;
        float breath = 0.0f;
        float rate = 0.0f;

        bool operator==(const LightEntry& other) const = default;
    };

    explicit TileLight(unsigned entityId) : Component(entityId) {}
    TileLight(const TileLight& other) : Component(0u) { *this = other; }
    TileLight& operator=(const TileLight& other) = default;
    // What a file stores: the entry shown first, the form and the table. The id of the record registered
    // with the tile-light module is the run's own and is left out.
    bool operator==(const TileLight& other) const {
        return mIsList == other.mIsList && mEntry == other.mEntry && mLights == other.mLights;
    }

    static std::string_view TypeName() { return "TileLight"; }
    std::string_view Name() const override { return TypeName(); }
    TileLight* Clone() const { return new TileLight(*this); }

    void Read(rapidjson::Value& object) override;
    void Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer);
    void Init() override;
    void Update(float dt) override;
    void Shutdown() override;

    // Shows another entry of the table; an unknown name does nothing.
    void UpdateLightData(std::string_view name);
    bool IsCurrentLight(std::string_view name) const { return mCurrentLight == name; }

    const std::unordered_map<std::string, LightEntry>& Lights() const { return mLights; }
    const std::string& Entry() const { return mEntry; }
    const std::string& CurrentLight() const { return mCurrentLight; }
    // -1 while no record is registered.
    int LightID() const { return mLightID; }
    bool IsList() const { return mIsList; }

private:
    QWTileLightManager::LightingInfo MakeInfo(const LightEntry& entry);
    static void ReadEntry(const rapidjson::Value& object, LightEntry& entry);
    void Insert(const std::string& name, const LightEntry& entry);
    static void WriteEntryKeys(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer, const std::string& name,
                               const LightEntry& entry);

    std::unordered_map<std::string, LightEntry> mLights;
    std::string mEntry;
    int mLightID = -1;
    std::string mCurrentLight;
    bool mIsList = false;
};
