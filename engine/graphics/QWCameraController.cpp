#include "graphics/QWCameraController.h"

void QWCameraController::Init() {}

void QWCameraController::Update() {}

void QWCameraController::Shutdown() {}
