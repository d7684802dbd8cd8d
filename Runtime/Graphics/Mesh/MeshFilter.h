#pragma once

// The component that names a game object's mesh. It pushes the mesh into the
// game object's MeshRenderer whenever either side changes, and tells the game
// object with "OnMeshFilterChanged".

#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/EngineMessage.h"
#include "Runtime/Serialization/PPtr.h"

class Mesh;

extern RegisteredEngineMessage kMeshFilterChangedMessage;

class MeshFilter : public Component
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    MeshFilter(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    FENRA_DECLARE_OBJECT_TRANSFERS;

    static void InitializeClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void WillDestroyComponent() override;

    void SetSharedMesh(int32_t meshInstanceID);
    int32_t GetSharedMesh() const { return m_Mesh.GetInstanceID(); }
    // The filter's own copy of its mesh; a statically batched renderer keeps its range.
    Mesh* GetInstantiatedMesh();
    // Copies the mesh into the game object's renderer when it differs.
    void AssignMeshToRenderer();

private:
    PPtr<Mesh> m_Mesh;
};

class ClassTypeRegistry;
void RegisterClass_MeshFilter(ClassTypeRegistry& registry);
