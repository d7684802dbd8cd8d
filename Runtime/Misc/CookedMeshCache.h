#pragma once

// The physics kit meshes a Mesh shares with its colliders: at most one
// triangle mesh and one convex mesh, both cooked by the physics module from
// the untransformed mesh with the default cooking options, on request or
// ahead of time as the mesh's usage flags ask, or read from baked cooking
// output. Stale once the mesh's geometry changed while a cooked mesh existed,
// for the rest of the mesh's life. No lock: prebuilding runs on the loading
// thread before anything else reaches the mesh, the rest on the main thread.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"

class Mesh;

// The mesh usage flags that ask for cooking ahead of time.
enum MeshUsageCookingFlags : uint32_t
{
    kMeshUsageCookConvex = 2,
    kMeshUsageCookTriangles = 4,
};

class CookedMeshCache
{
public:
    CookedMeshCache() = default;
    ~CookedMeshCache();
    CookedMeshCache(const CookedMeshCache&) = delete;
    CookedMeshCache& operator=(const CookedMeshCache&) = delete;

    // The cached kit mesh, cooked first when there is none; null when cooking fails (tried again next time).
    void* GetTriangleMesh(Mesh& mesh);
    void* GetConvexMesh(Mesh& mesh);
    void Prebuild(Mesh& mesh, uint32_t usageFlags);
    // Kit meshes from baked cooking output; empty arrays give none.
    void AdoptBaked(const dynamic_array<uint8_t>& convex, const dynamic_array<uint8_t>& triangles);
    void MarkStale();
    bool IsStale() const { return m_Stale; }
    void Release();
    // A hook of the mesh's awake step: no cooking happens there.
    void AwakeAfterLoad() {}

private:
    void* m_TriangleMesh = nullptr;
    void* m_ConvexMesh = nullptr;
    bool m_Stale = false;
};
