/*
 * Keeps quad meshes by grid shape: a request scans the list, builds a mesh on a miss, and shutdown
 * deletes them, so pointers handed out must not be used after it.
 */
#include "graphics/QWMeshManager.h"

#include <algorithm>
#include <string>

#include "graphics/Mesh.h"

void QWMeshManager::Init() {}

void QWMeshManager::Update() {}

void QWMeshManager::Shutdown() {
    for (Mesh* mesh : mMeshes)
        delete mesh;
    mMeshes.clear();
}

Mesh* QWMeshManager::GetMesh(int cols, int rows) {
    cols = std::max(cols, 1);
    rows = std::max(rows, 1);
    for (Mesh* mesh : mMeshes) {
        if (mesh->GetRows() == rows && mesh->GetCols() == cols)
            return mesh;
    }
    const std::string name = std::to_string(cols) + "x" + std::to_string(rows);
    // Mesh takes rows before cols, the reverse of GetMesh.
    Mesh* mesh = new Mesh(Mesh::Quad, name, 0.5f, 0.5f, rows, cols);
    mMeshes.push_back(mesh);
    return mesh;
}
