#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include <epoxy/gl.h>

#include "graphics/LightBufferRecords.h"

class Polymap;

// The polymap's share of the polymap-lighting pass: its fan records mapped to the screen, the
// number of its fan records, its light map and its ambience.
struct PolymapLightData {
    std::vector<LightFanRecord> screenRecords;
    int fanCount = 0;
    std::vector<LightMapEdge> lightMap;
    float ambience = 0.0f;
};

// Uploads a whole vector to a shader-storage buffer and binds it to its point.
template <class Record>
inline void UploadStorage(unsigned buffer, unsigned binding, const Record* records, std::size_t count) {
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
    glBufferData(GL_SHADER_STORAGE_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Record)), records, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, binding, buffer);
}

// Uploads the tile lights (through `table`, whose storage is kept) and their colour table when both
// buffers exist; the light count. A module class without these operations has no tile lights.
template <class Lights, class Table>
inline int UploadTileLights(Lights* lights, Table& table) {
    if constexpr (requires {
                      lights->Lights(table);
                      lights->GetTextureBufferID();
                      lights->GetLightBufferID();
                      lights->LightColors();
                      lights->GetCount();
                  }) {
        if (!lights)
            return 0;
        const unsigned records = lights->GetTextureBufferID();
        const unsigned colors = lights->GetLightBufferID();
        if (records != 0 && colors != 0) {
            lights->Lights(table);
            static_assert(sizeof(table[0]) == sizeof(TileLightRecord));
            UploadStorage(records, 0, table.data(), table.size());
            UploadStorage(colors, 1, reinterpret_cast<const TileLightColor*>(lights->LightColors()),
                          kTileLightColorCount);
        }
        return lights->GetCount();
    } else {
        return 0;
    }
}

// Fills `data` again from `polymap` (nothing without one), keeping its storage.
void PolymapDataOf(Polymap* polymap, PolymapLightData& data);

// Where each of the first tile lights is and how far each reaches: its view distance, or its radius
// for a coloured light that reaches further, one unit more for rounding. Entries past the table reach
// nothing.
void TileLightReach(const std::vector<TileLightRecord>& lights, std::array<glm::vec4, kTileLightReachCount>& reach);
