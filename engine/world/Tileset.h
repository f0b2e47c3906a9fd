#pragma once
#include <cstdint>
#include <string_view>

#include "ecs/Component.h"

// Minimal tileset: only the map's first global id for it ("firstgid"). The tileset file, its tiles
// and their properties come with the world subsystem.
class Tileset : public Component {
public:
    explicit Tileset(unsigned entityId = 0) : Component(entityId) {}

    static std::string_view TypeName() { return "Tileset"; }
    std::string_view Name() const override { return TypeName(); }

    std::int32_t& Offset() { return mOffset; }
    std::int32_t Offset() const { return mOffset; }

private:
    std::int32_t mOffset = 0;
};
