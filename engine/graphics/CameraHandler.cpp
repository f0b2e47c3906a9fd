#include "graphics/CameraHandler.h"

#include "core/JsonHelper.h"
#include "graphics/QWCameraController.h"

CameraHandler::~CameraHandler() { QWCameraController::ForgetCamera(&mCamera); }

void CameraHandler::Read(rapidjson::Value& object) {
    mPosition.x = JsonHelper::GetFloat(object, "PosX", mPosition.x);
    mPosition.y = JsonHelper::GetFloat(object, "PosY", mPosition.y);
    mZoom.x = JsonHelper::GetFloat(object, "ZoomX", mZoom.x);
    mZoom.y = JsonHelper::GetFloat(object, "ZoomY", mZoom.y);
    mRotation = JsonHelper::GetFloat(object, "Rotation", mRotation);
    mCamera.SetTranslationVec3(glm::vec3(mPosition.x, mPosition.y, 1.0f));
    mCamera.SetZoomXY(mZoom.x, mZoom.y);
    mCamera.SetRotationXY(mRotation);
}

void CameraHandler::Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer) {
    writer.StartObject();
    writer.Key("type");
    writer.String("CameraHandler");
    writer.Key("PosX");
    writer.Double(mPosition.x);
    writer.Key("PosY");
    writer.Double(mPosition.y);
    writer.Key("ZoomX");
    writer.Double(mZoom.x);
    writer.Key("ZoomY");
    writer.Double(mZoom.y);
    writer.Key("Rotation");
    writer.Double(mRotation);
    writer.EndObject();
}

bool CameraHandler::operator==(CameraHandler& other) {
    return mCamera.GetViewTransform() == other.mCamera.GetViewTransform();
}
