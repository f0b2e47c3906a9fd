#include "graphics/CameraHandler.h"

#include "core/JsonHelper.h"
#include "core/SaveFile.h"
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

bool CameraHandler::operator==(CameraHandler& other) {
    return mCamera.GetViewTransform() == other.mCamera.GetViewTransform();
}
