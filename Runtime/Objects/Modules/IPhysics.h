#pragma once

// The 3D physics module's interface as the engine core reaches it (GetIPhysics
// in Runtime/Objects/ModuleInterfaces.h); null while no physics module is registered.

#include <cstdint>

#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class Mesh;
struct Ray;

enum PhysicsMeshShapeKind
{
    kPhysicsMeshShapeTriangles = 0,
    kPhysicsMeshShapeConvex = 1,
};

class IPhysics
{
public:
    virtual ~IPhysics() = default;

    // The managed Collision object of a native 3D collision passed to a script message.
    virtual ScriptingObjectPtr ConvertNativeCollisionToManaged(void* collision) = 0;
    // A collision shape of the kind cooked from the mesh; null when it cannot be built.
    virtual void* CreateMeshShape(Mesh& /*mesh*/, PhysicsMeshShapeKind /*kind*/) { return nullptr; }
    virtual void ReleaseMeshShape(void* /*shape*/, PhysicsMeshShapeKind /*kind*/) {}
    // Whether the ray hits any collider of the layer mask within the distance.
    virtual bool Raycast(const Ray& /*ray*/, float /*distance*/, uint32_t /*layerMask*/) { return false; }
    // SyncTransforms when the settings sync automatically, and that setting.
    virtual void AutoSyncTransforms() {}
    virtual void SetAutoSyncTransforms(bool /*enabled*/) {}
    virtual bool GetAutoSyncTransforms() { return false; }
};
