#pragma once

// Merging the vertex ranges of sub-meshes of several meshes into one target:
// each input optionally transformed by its matrix, its lightmap uvs rescaled,
// its triangles appended to one merged sub-mesh or kept in a sub-mesh of its own.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class Mesh;

struct CombineInstance
{
    // Null when the script's reference resolves to nothing.
    Mesh* mesh = nullptr;
    int32_t subMeshIndex = 0;
    Matrix4x4f transform = Matrix4x4f::identity;
    // x scale, y scale, x offset, y offset of the second and third uv sets.
    Vector4f lightmapScaleOffset = Vector4f(1, 1, 0, 0);
    Vector4f realtimeLightmapScaleOffset = Vector4f(1, 1, 0, 0);

    // A mesh with vertices and a sub-mesh index inside it.
    bool IsValid() const;
};

// One element of the script's array: the mesh by instance id and the record's values.
struct ScriptCombineInstance
{
    int32_t meshInstanceID;
    int32_t subMeshIndex;
    Matrix4x4f transform;
    Vector4f lightmapScaleOffset;
    Vector4f realtimeLightmapScaleOffset;
};
static_assert(sizeof(ScriptCombineInstance) == 104);

void CombineMeshes(const dynamic_array<CombineInstance>& instances, Mesh& target, bool mergeSubMeshes,
                   bool useMatrices);
// The scale-offsets are taken from the records only with hasLightmapData.
void CombineMeshesFromScript(const ScriptCombineInstance* records, size_t count, Mesh& target, bool mergeSubMeshes,
                             bool useMatrices, bool hasLightmapData);
