#include "world/QWNavigationMesh.h"

void QWNavigationMesh::Init() {}

void QWNavigationMesh::Update() {}

void QWNavigationMesh::Shutdown() {}
