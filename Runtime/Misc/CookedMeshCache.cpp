/*
 * Keeps up to two physics meshes for one Mesh and hands out the same pointers until they are
 * replaced or released. The getters and Prebuild fill an empty slot by cooking, AdoptBaked fills
 * it from stored bytes, and the destructor gives both back to the physics module.
 */
#include "Runtime/Misc/CookedMeshCache.h"

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Modules/IPhysics.h"

namespace
{
constexpr int32_t kSharedCookingOptions = 14;

void* Cook(Mesh& mesh, bool convex)
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return nullptr;
    Matrix4x4f identity;
    identity.SetIdentity();
    return physics->CookPhysXMesh(mesh, convex, kSharedCookingOptions, &identity, 0, 0.0f);
}

void* FromBaked(bool convex, const dynamic_array<uint8_t>& bytes)
{
    // Null for empty bytes or without a physics module; AdoptBaked then leaves that slot alone.
    IPhysics* physics = GetIPhysics();
    if (bytes.empty() || physics == nullptr)
        return nullptr;
    return physics->CreateKitMesh(convex, bytes.data(), uint32_t(bytes.size()));
}
}

CookedMeshCache::~CookedMeshCache()
{
    Release();
}

void* CookedMeshCache::GetTriangleMesh(Mesh& mesh)
{
    if (m_TriangleMesh == nullptr)
        m_TriangleMesh = Cook(mesh, false);
    return m_TriangleMesh;
}

void* CookedMeshCache::GetConvexMesh(Mesh& mesh)
{
    if (m_ConvexMesh == nullptr)
        m_ConvexMesh = Cook(mesh, true);
    return m_ConvexMesh;
}

void CookedMeshCache::Prebuild(Mesh& mesh, uint32_t usageFlags)
{
    if ((usageFlags & kMeshUsageCookTriangles) != 0 && m_TriangleMesh == nullptr)
        m_TriangleMesh = Cook(mesh, false);
    if ((usageFlags & kMeshUsageCookConvex) != 0 && m_ConvexMesh == nullptr)
        m_ConvexMesh = Cook(mesh, true);
}

void CookedMeshCache::AdoptBaked(const dynamic_array<uint8_t>& convex, const dynamic_array<uint8_t>& triangles)
{
    // The old mesh is released only once its replacement exists, so bytes that give no mesh keep
    // the cached one in place.
    if (void* mesh = FromBaked(true, convex))
    {
        if (m_ConvexMesh != nullptr)
            if (IPhysics* physics = GetIPhysics())
                physics->ReleaseKitConvexMesh(m_ConvexMesh);
        m_ConvexMesh = mesh;
    }
    if (void* mesh = FromBaked(false, triangles))
    {
        if (m_TriangleMesh != nullptr)
            if (IPhysics* physics = GetIPhysics())
                physics->ReleaseKitTriangleMesh(m_TriangleMesh);
        m_TriangleMesh = mesh;
    }
}

void CookedMeshCache::MarkStale()
{
    // With both slots empty nothing is out of date: a mesh cooked later comes from the new
    // geometry.
    if (m_TriangleMesh != nullptr || m_ConvexMesh != nullptr)
        m_Stale = true;
}

void CookedMeshCache::Release()
{
    // Without a physics module the pointers are only cleared. Once they are null, a second call
    // does nothing and the next getter cooks anew.
    IPhysics* physics = GetIPhysics();
    if (m_TriangleMesh != nullptr && physics != nullptr)
        physics->ReleaseKitTriangleMesh(m_TriangleMesh);
    m_TriangleMesh = nullptr;
    if (m_ConvexMesh != nullptr && physics != nullptr)
        physics->ReleaseKitConvexMesh(m_ConvexMesh);
    m_ConvexMesh = nullptr;
}
