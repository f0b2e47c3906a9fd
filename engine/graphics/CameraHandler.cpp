/*
 * Loads a layer camera's placement from JSON, applies it to the live camera and writes it back
 * out. Read fills the stored position, zoom and rotation, repairs a zoom too close to zero, and
 * only then passes all three to the camera. Write and the comparison use the stored values alone,
 * so moving the camera through GetCamera changes neither.
 */
#include "graphics/CameraHandler.h"

#include <cmath>
#include <sstream>

#include "core/JsonHelper.h"
#include "core/SaveFile.h"
#include "core/Trace.h"
#include "graphics/QWCameraController.h"

namespace {
// A zoom of 0 divides the view by nothing; the smallest zoom a layer may give.
constexpr float kMinZoom = 0.01f;

// Written as a negated comparison so that NaN, which fails every comparison, also counts as too
// small. The magnitude is tested: -1 passes, -0.005 does not.
bool TooSmall(float zoom) { return !(std::abs(zoom) >= kMinZoom); }
} // namespace

// The controller is given the address of a member, so this has to happen before the component's
// storage goes away.
CameraHandler::~CameraHandler() { QWCameraController::ForgetCamera(&mCamera); }

void CameraHandler::Read(rapidjson::Value& object) {
    mPosition.x = JsonHelper::GetFloat(object, "PosX", mPosition.x);
    mPosition.y = JsonHelper::GetFloat(object, "PosY", mPosition.y);
    mZoom.x = JsonHelper::GetFloat(object, "ZoomX", mZoom.x);
    mZoom.y = JsonHelper::GetFloat(object, "ZoomY", mZoom.y);
    mRotation = JsonHelper::GetFloat(object, "Rotation", mRotation);
    if (TooSmall(mZoom.x) || TooSmall(mZoom.y)) {
        // Logged before the repair, so the line shows the values as they were read.
        std::ostringstream line;
        line << "CameraHandler: zoom (" << mZoom.x << ", " << mZoom.y << ") is too small, using " << kMinZoom
             << " instead";
        Trace::log(line.str());
        // Each axis is repaired by itself: (0, 2) becomes (0.01, 2). A tiny negative zoom becomes
        // positive 0.01.
        if (TooSmall(mZoom.x))
            mZoom.x = kMinZoom;
        if (TooSmall(mZoom.y))
            mZoom.y = kMinZoom;
    }
    mCamera.SetTranslationVec3(glm::vec3(mPosition.x, mPosition.y, 1.0f));
    mCamera.SetZoomXY(mZoom.x, mZoom.y);
    mCamera.SetRotationXY(mRotation);
}

void CameraHandler::Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer) {
    writer.StartObject();
    writer.Key("type");
    writer.String("CameraHandler");
    writer.Key("PosX");
    SaveFile::Double(writer, mPosition.x, "CameraHandler.PosX");
    writer.Key("PosY");
    SaveFile::Double(writer, mPosition.y, "CameraHandler.PosY");
    writer.Key("ZoomX");
    SaveFile::Double(writer, mZoom.x, "CameraHandler.ZoomX");
    writer.Key("ZoomY");
    SaveFile::Double(writer, mZoom.y, "CameraHandler.ZoomY");
    writer.Key("Rotation");
    SaveFile::Double(writer, mRotation, "CameraHandler.Rotation");
    writer.EndObject();
}

bool CameraHandler::operator==(const CameraHandler& other) const {
    return mPosition == other.mPosition && mZoom == other.mZoom && mRotation == other.mRotation;
}
