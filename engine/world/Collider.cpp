#include "world/Collider.h"

#include "core/JsonHelper.h"

void Collider::Read(rapidjson::Value& object) {
    if (JsonHelper::IsNumber(object, "cRidgidBody"))
        mRidgidBody = static_cast<RidgidBody>(JsonHelper::GetInt(object, "cRidgidBody", mRidgidBody));
    mActive = JsonHelper::GetBool(object, "Active", mActive);
}
