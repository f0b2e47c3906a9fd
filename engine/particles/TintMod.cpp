/*
 * Stores both tints under the same keys in each direction; Write and Read must change together.
 */
#include "particles/TintMod.h"

void TintMod::Write(Writer& writer) const {
    WriteType(writer);
    WriteVec4(writer, "InitTint", InitTint);
    WriteVec4(writer, "EndTint", EndTint);
}

void TintMod::Read(const rapidjson::Value& object) {
    ReadVec4(object, "InitTint", InitTint);
    ReadVec4(object, "EndTint", EndTint);
}
