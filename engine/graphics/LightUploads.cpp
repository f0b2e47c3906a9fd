/*
 * Prepares light data on the CPU for later upload: one function copies a polymap's records into
 * the buffer layouts, the other reduces each tile light to a position and a reach.
 */
#include "graphics/LightUploads.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/Polymap.h"

void PolymapDataOf(Polymap* polymap, PolymapLightData& data) {
    // Emptied before the null test, so a missing polymap leaves no data from the previous one.
    data.screenRecords.clear();
    data.fanCount = 0;
    data.lightMap.clear();
    data.ambience = 0.0f;
    if (!polymap)
        return;
    for (const auto& record : polymap->GetScreenRecords()) {
        static_assert(sizeof(record) == sizeof(LightFanRecord));
        LightFanRecord copy;
        // The two record types are distinct, so bytes are copied; the assertion checks their size,
        // not their member order.
        std::memcpy(&copy, &record, sizeof(copy));
        data.screenRecords.push_back(copy);
    }
    data.fanCount = static_cast<int>(polymap->GetLightFans().size());
    for (const auto& edge : polymap->GetLightMap()) {
        static_assert(sizeof(edge) == sizeof(LightMapEdge));
        LightMapEdge copy;
        std::memcpy(&copy, &edge, sizeof(copy));
        data.lightMap.push_back(copy);
    }
    data.ambience = polymap->mAmbience;
}

void TileLightReach(const std::vector<TileLightRecord>& lights, std::array<glm::vec4, kTileLightReachCount>& reach) {
    for (std::size_t i = 0; i < reach.size(); ++i) {
        if (i >= lights.size()) {
            reach[i] = glm::vec4(0.0f);
            continue;
        }
        const TileLightRecord& light = lights[i];
        // Types 1 to 5 count as coloured. With view distance 3 and radius 8, type 2 reaches 9 and
        // type 0 reaches 4.
        const bool coloured = light.type > 0 && light.type < static_cast<int>(kTileLightColorCount);
        const float distance = std::max(std::abs(light.viewDist), coloured ? std::abs(light.radius) : 0.0f);
        reach[i] = glm::vec4(light.position, distance + 1.0f, 0.0f);
    }
}
