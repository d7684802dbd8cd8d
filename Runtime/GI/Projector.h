#pragma once

// Projectors cast their material onto the renderers inside their frustum
// (decals, blob shadows). While a camera prepares its render nodes each
// enabled projector adds one callback node listing the visible nodes it
// touches, which draws those renderers again with the projector's material
// and its matrices "fenra_Projector", "fenra_ProjectorDistance" and
// "fenra_ProjectorClip". The component (class 119) keeps its stored
// settings and its place in the projector list while enabled. Main thread.

#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Serialization/BitField.h"
#include "Runtime/Serialization/PPtr.h"

class ClassTypeRegistry;
class Material;
class RenderNodeQueue;
class SharedMaterialData;

// What the projector's node draws with, copied into the frame's page memory.
struct ProjectorRenderData
{
    SharedMaterialData* sharedMaterial;
    Matrix4x4f projectorMatrix;
    Matrix4x4f distanceMatrix;
    Matrix4x4f clipMatrix;
    Matrix4x4f cullingMatrix;
    Material* material;
    int32_t subShaderIndex;
    int32_t passCount;
    int32_t visibleCount;
    const int32_t* visibleNodes;
};

class Projector : public Behaviour
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    Projector(MemLabelId label, ObjectCreationMode mode);
    ~Projector() override;

    void AddToManager() override;
    void RemoveFromManager() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    // The record's matrices, material and pass count; the shared data is not taken.
    void CalculateMatrices(Material& material, ProjectorRenderData& out) const;
    // Appends the projector's node to the queue: 1 when one was added.
    int AddRenderNode(RenderNodeQueue& queue);

    float m_NearClipPlane = 0.1f;
    float m_FarClipPlane = 100.0f;
    float m_FieldOfView = 60.0f;
    float m_AspectRatio = 1.0f;
    bool m_Orthographic = false;
    float m_OrthographicSize = 2.0f;
    PPtr<Material> m_Material;
    BitField m_IgnoreLayers{0u};
};

// The node's draw and clean-up.
void RenderProjectorNode(const RenderNodeQueue& queue, int nodeIndex, void* passContext);
void CleanupProjectorNode(RenderNodeQueue& queue, int nodeIndex);

// The GI module's installation of the projectors' node hooks.
void InstallProjectors();
void RemoveProjectors();

void RegisterClass_Projector(ClassTypeRegistry& registry);
