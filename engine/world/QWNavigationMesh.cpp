#include "world/QWNavigationMesh.h"

#include <glm/gtc/matrix_transform.hpp>

#include "core/QWEngine.h"
#include "graphics/QWGfx.h"

void QWNavigationMesh::Init() {
    if (mTileset != nullptr)
        mInit = true;
}

void QWNavigationMesh::Update() {}

void QWNavigationMesh::Shutdown() {}

void QWNavigationMesh::DrawDebugTile(const NavNode& cell, glm::vec2 size, glm::vec4 colour) {
    auto* gfx = QWEngine::Instance().Get<QWGfx>();
    if (gfx == nullptr)
        return;
    const glm::vec2 centre = mGrid.CellCentre(cell);
    glm::mat4 transform = glm::translate(glm::mat4(1.0f), glm::vec3(centre, 0.0f));
    transform = glm::scale(transform, glm::vec3(size, 1.0f));
    gfx->AddDebugRenderCall(transform, ColliderType::Square, colour);
}
