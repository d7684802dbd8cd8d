/*
 * Declares the settings a particle renderer stores and the run-time state derived from them.
 * Transfers and setters change the settings, while RebuildMeshCache turns the mesh references into
 * cached pointers, converted indices and the largest extent. SetMeshReference changes the
 * reference alone, so the cache follows only after a rebuild. The getters that return references
 * or pointers give access to the renderer's own data and not to copies.
 */
#pragma once

// The renderer that draws the particles of the ParticleSystem on its game
// object (renderer type 8): its rendering settings, vertex streams and up to
// four meshes, a cache of the usable meshes, and the geometry record that
// the frame's geometry job fills and the render nodes copy.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Particles/ParticleGeometry.h"
#include "Runtime/Serialization/PPtr.h"

class ParticleSystem;

// The mode is serialized as its number, so existing values have to keep their meaning.
enum ParticleSortMode : uint16_t
{
    kParticleSortNone = 0,
    kParticleSortByDistance = 1,
    kParticleSortByRemainingLifeDescending = 2,
    kParticleSortByRemainingLifeAscending = 3,
};

// Serialized by number too; a new mode needs an unused value.
enum ParticleMaskInteraction : int32_t
{
    kMaskInteractionNone = 0,
    kMaskInteractionVisibleInside = 1,
    kMaskInteractionVisibleOutside = 2,
};

class ParticleSystemRenderer : public Renderer
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    ParticleSystemRenderer(MemLabelId label, ObjectCreationMode mode);
    ~ParticleSystemRenderer() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void ResetWithContext() override;
    void BecameVisible() override;
    void BecameInvisible() override;
    int Flatten(RenderNode* nodes, const RenderNodeFlattenArguments& arguments) override;

    void RebuildMeshCache();
    void OnMeshDeleted(const Mesh& mesh);
    void UpdateMaskInteractionProperty();

    // The ParticleSystem of the game object, or null.
    ParticleSystem* GetParticleSystem() const;

    uint16_t GetRenderMode() const { return m_RenderMode; }
    // Unlike the plain setters around it, this one also invalidates the vertex layout, so
    // m_RenderMode should not be written past it.
    void SetRenderMode(uint16_t mode);
    uint16_t GetSortMode() const { return m_SortMode; }
    void SetSortMode(uint16_t mode) { m_SortMode = mode; }
    float GetMinParticleSize() const { return m_MinParticleSize; }
    // Stored unchecked, like the maximum and the normal direction; CheckConsistency is what brings
    // the three into range.
    void SetMinParticleSize(float size) { m_MinParticleSize = size; }
    float GetMaxParticleSize() const { return m_MaxParticleSize; }
    void SetMaxParticleSize(float size) { m_MaxParticleSize = size; }
    float GetCameraVelocityScale() const { return m_CameraVelocityScale; }
    float GetVelocityScale() const { return m_VelocityScale; }
    float GetLengthScale() const { return m_LengthScale; }
    float GetSortingFudge() const { return m_SortingFudge; }
    float GetNormalDirection() const { return m_NormalDirection; }
    void SetNormalDirection(float direction) { m_NormalDirection = direction; }
    int32_t GetRenderAlignment() const { return m_RenderAlignment; }
    void SetRenderAlignment(int32_t alignment) { m_RenderAlignment = alignment; }
    const Vector3f& GetPivot() const { return m_Pivot; }
    void SetPivot(const Vector3f& pivot) { m_Pivot = pivot; }
    int32_t GetMaskInteraction() const { return m_MaskInteraction; }
    // The slot must lie in 0 to kMaxParticleMeshes - 1; neither this getter nor the setter checks
    // it.
    const PPtr<Mesh>& GetMeshReference(int slot) const { return m_Meshes[slot]; }
    void SetMeshReference(int slot, const PPtr<Mesh>& mesh) { m_Meshes[slot] = mesh; }

    ParticleVertexStreamState& GetStreams() { return m_Streams; }
    const ParticleVertexStreamState& GetStreams() const { return m_Streams; }
    void BuildVertexLayout();

    float GetLargestMeshExtent() const { return m_LargestMeshExtent; }
    // Slots here count the usable meshes and not the references, so slot 0 may hold the mesh of
    // reference 2. The result is null past the last usable mesh and after the mesh was deleted.
    const Mesh* GetCachedMesh(int slot) const { return m_CachedMeshes[slot]; }
    // Filled only for a cached mesh made of a triangle strip; for other cached meshes the list is
    // empty.
    const dynamic_array<uint32_t>& GetConvertedIndices(int slot) const { return m_ConvertedIndices[slot]; }

    ParticleGeometryRecord& GetGeometryRecord() { return m_Geometry; }
    const ParticleGeometryRecord& GetGeometryRecord() const { return m_Geometry; }
    uint32_t GetTrailLightingWord() const { return m_TrailLightingWord; }
    void SetTrailLightingWord(uint32_t word) { m_TrailLightingWord = word; }

private:
    template<typename TransferFunction>
    void TransferParticleFields(TransferFunction& transfer);
    void ResetParticleFields();
    void ClearCacheSlot(int slot);

    // The serialized settings run from here to m_MaskInteraction. ResetParticleFields repeats the
    // plain defaults, so a changed default has to change in both places.
    uint16_t m_RenderMode = kParticleRenderModeBillboard;
    uint16_t m_SortMode = kParticleSortNone;
    float m_MinParticleSize = 0.0f;
    float m_MaxParticleSize = 0.5f;
    float m_CameraVelocityScale = 0.0f;
    float m_VelocityScale = 0.0f;
    float m_LengthScale = 2.0f;
    float m_SortingFudge = 0.0f;
    float m_NormalDirection = 1.0f;
    int32_t m_RenderAlignment = kParticleAlignView;
    Vector3f m_Pivot = Vector3f::zero;
    ParticleVertexStreamState m_Streams;
    PPtr<Mesh> m_Meshes[kMaxParticleMeshes];
    int32_t m_MaskInteraction = kMaskInteractionNone;

    // From here on the state lives at run time only and is not part of the transfers.
    uint32_t m_TrailLightingWord = 0;
    float m_LargestMeshExtent = 0.0f;
    // Not owned. The mesh deletion message clears an entry before it can dangle.
    const Mesh* m_CachedMeshes[kMaxParticleMeshes] = {};
    // Node i links this renderer into the user list of m_CachedMeshes[i], so the two arrays have
    // to change together.
    MeshUserNode m_MeshUsers[kMaxParticleMeshes];
    dynamic_array<uint32_t> m_ConvertedIndices[kMaxParticleMeshes];
    ParticleGeometryRecord m_Geometry;
};

class ClassTypeRegistry;
void RegisterClass_ParticleSystemRenderer(ClassTypeRegistry& registry);
