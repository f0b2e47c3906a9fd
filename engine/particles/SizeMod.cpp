/*
 * Stores both sizes under the same keys in each direction, so a key renamed in Write must be
 * renamed in Read.
 */
#include "particles/SizeMod.h"

void SizeMod::Write(Writer& writer) const {
    WriteType(writer);
    WriteVec2(writer, "InitSize", InitSize);
    WriteVec2(writer, "EndSize", EndSize);
}

void SizeMod::Read(const rapidjson::Value& object) {
    ReadVec2(object, "InitSize", InitSize);
    ReadVec2(object, "EndSize", EndSize);
}
