#pragma once
#include <string_view>
#include <vector>

#include "core/Module.h"

class Mesh;

// Hands out one shared quad mesh per sheet shape and owns those meshes.
class QWMeshManager : public Module {
public:
    static std::string_view Name() { return "QWMeshManager"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;

    // The quad mesh of a cols x rows sheet, made on first request. Shapes below 1 count as 1.
    Mesh* GetMesh(int cols, int rows);

private:
    std::vector<Mesh*> mMeshes;
};
