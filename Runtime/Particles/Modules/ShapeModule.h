#pragma once

// Where new particles start and in which direction they leave: a sphere,
// hemisphere, cone, cone volume, box (solid, shell or edges), circle,
// donut or edge, placed by the shape's own position, rotation and scale,
// with blends toward random and outward directions. The arc of the round
// shapes and the run along the edge can be random, loop, ping-pong or spread
// over a burst. The module draws from its own four random streams, one per
// particle of a group of four.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleRandom4.h"
#include "Runtime/Serialization/PPtr.h"

class Mesh;
class MeshRenderer;
class ParticleArrays;
class SkinnedMeshRenderer;
struct SkinMeshInfo;

// One triangle (or line, whose third corner repeats the second) of a mesh
// shape, weighted by its area (or length).
struct MeshShapeElement
{
    float weight;
    uint32_t index[3];
    int32_t subMeshSlot;
};

// Where a weighted pick may start its walk: the weight of the elements before elementIndex.
struct MeshWeightLookupEntry
{
    float cumulativeWeight;
    uint32_t elementIndex;
};

enum ShapeType : int32_t
{
    kShapeSphere = 0,
    kShapeSphereShell = 1,
    kShapeHemisphere = 2,
    kShapeHemisphereShell = 3,
    kShapeCone = 4,
    kShapeBox = 5,
    kShapeMesh = 6,
    kShapeConeShell = 7,
    kShapeConeVolume = 8,
    kShapeConeVolumeShell = 9,
    kShapeCircle = 10,
    kShapeCircleEdge = 11,
    kShapeEdge = 12,
    kShapeMeshRenderer = 13,
    kShapeSkinnedMeshRenderer = 14,
    kShapeBoxShell = 15,
    kShapeBoxEdge = 16,
    kShapeDonut = 17,
};

enum MultiModeParameterMode : int32_t
{
    kMultiModeRandom = 0,
    kMultiModeLoop = 1,
    kMultiModePingPong = 2,
    kMultiModeBurstSpread = 3,
};

// A value that is sampled at random, swept in a loop or back and forth at a
// speed, or spread evenly over a burst; spread snaps it to steps of that
// fraction of the value.
struct MultiModeParameter
{
    float value = 1.0f;
    int32_t mode = kMultiModeRandom;
    float spread = 0.0f;
    MinMaxCurve speed{1.0f};

    void Reset(float initial)
    {
        value = initial;
        mode = kMultiModeRandom;
        spread = 0.0f;
        speed.Reset(kMinMaxCurveConstant, 1.0f);
    }

    static const char* GetTypeString() { return "MultiModeParameter"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class ShapeModule : public ParticleSystemModule
{
public:
    ShapeModule();
    ~ShapeModule();
    ShapeModule(const ShapeModule&) = delete;
    ShapeModule& operator=(const ShapeModule&) = delete;
    void Reset();
    void Clamp();
    // The random streams from the run's seed; the phases start again.
    void Reseed(uint32_t seed);
    // Advances the radius and arc phases over dt at the normalized playback time t.
    void UpdatePhases(float t, float dt);
    // Main thread, before the step: resolves the mesh of a mesh type and builds its tables when the
    // source or its settings changed; context names the system in the warnings.
    // The user (may be null) joins the mesh's users, so that the mesh tells it of changes and deletion.
    // A skinned mesh renderer's source also takes the renderer's current pose, its bones relative to
    // skinningRoot (world to shape space), until ReleaseMesh.
    void PrepareMesh(int32_t contextInstanceID, bool inPlayerLoop, Object* user = nullptr,
                     const Matrix4x4f& skinningRoot = Matrix4x4f::identity);
    // At the end of the update: lets the pose go.
    void ReleaseMesh();
    bool HoldsSkinnedPose() const { return m_SkinningSnapshot != nullptr; }
    // The mesh's messages to its users: a deleted mesh is dropped (the next preparation builds empty tables),
    // a changed one has its tables rebuilt at once.
    void OnMeshDeleted();
    void OnMeshModified();
    const dynamic_array<MeshShapeElement>& GetMeshElements() const { return m_MeshElements; }

    // Places the particles [first, end) around the emitter and points them
    // along the shape. emitterMatrix turns shape space into simulation space
    // (identity in local space); shapeScale multiplies the shape's scale.
    // The k-th particle was emitted a fraction clamp(timeScale (timeOffset + k), 0, 1) of the step ago.
    void Emit(ParticleArrays& particles, size_t first, size_t end, const Matrix3x3f& emitterMatrix, const Vector3f& shapeScale,
              float timeScale, float timeOffset, bool axisRequested, size_t batchCount);

    // Replaces the box by the one the shape's particles can reach: the shape (scaled by scaleFactors)
    // extended along its directions by the travel distances d0 (least) and d1 (most).
    void CalculateBounds(Vector3f& minimum, Vector3f& maximum, const Vector3f& scaleFactors, float d0, float d1) const;

    int32_t type = kShapeCone;
    MultiModeParameter radius;
    float angle = 25.0f;
    float length = 5.0f;
    float radiusThickness = 1.0f;
    float donutRadius = 0.2f;
    Vector3f boxThickness = Vector3f::zero;
    MultiModeParameter arc;
    Vector3f position = Vector3f::zero;
    Vector3f rotation = Vector3f::zero;
    Vector3f scale = Vector3f::one;
    int32_t placementMode = 0;
    int32_t meshMaterialIndex = 0;
    float meshNormalOffset = 0.0f;
    bool useMeshMaterialIndex = false;
    bool useMeshColors = true;
    PPtr<Mesh> mesh;
    PPtr<MeshRenderer> meshRenderer;
    PPtr<SkinnedMeshRenderer> skinnedMeshRenderer;
    float randomDirectionAmount = 0.0f;
    float sphericalDirectionAmount = 0.0f;
    float randomPositionAmount = 0.0f;
    bool alignToDirection = false;

    static const char* GetTypeString() { return "ShapeModule"; }
    // Defined with the module, for the five transfers.
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    struct Group;
    void ApplySample(ParticleArrays& particles, size_t group, size_t end, Group& sample, const Matrix3x3f& emitter,
                     float randomDirection, bool axisRequested);
    // The arc angle (radians) or edge position of the four particles of a group.
    void SampleMultiMode(const MultiModeParameter& parameter, float range, float now, float previous, bool fullCircle,
                         size_t firstIndex, size_t batchCount, float timeScale, float timeOffset, float out[4]);

    // The mesh of the current source, or null.
    Mesh* ResolveMesh() const;
    void BuildMeshTables(const Mesh* source);
    // The mesh points, normals and colours of the four particles of a group by the placement mode.
    void SampleMesh(size_t group, size_t end, Group& sample, uint32_t colors[4]);
    // One corner of four elements: the vertices' positions and normals, deformed by the held pose.
    void ReadMeshCorners(const MeshShapeElement* const (&elements)[4], int corner, Vector3f (&positions)[4],
                         Vector3f (&normals)[4]) const;
    size_t PickWeightedElement(float r) const;

    ParticleRandom4 m_Random;
    MeshUserNode m_MeshUserNode;
    int32_t m_CachedMeshID = 0;
    uint32_t m_CachedVertexCount = 0;
    bool m_CachedUseMeshMaterialIndex = false;
    int32_t m_CachedMeshMaterialIndex = 0;
    bool m_CachedUseMeshColors = false;
    float m_MeshTotalWeight = 0.0f;
    int32_t m_MeshElementCorners = 3;
    dynamic_array<MeshShapeElement> m_MeshElements{kMemParticles};
    dynamic_array<MeshWeightLookupEntry> m_MeshWeightLookup{kMemParticles};
    dynamic_array<ColorRGBA32> m_SubMeshColors{kMemParticles};
    // The source's vertices as the samplers read them (colours empty without a colour channel).
    dynamic_array<Vector3f> m_MeshPositions{kMemParticles};
    dynamic_array<Vector3f> m_MeshNormals{kMemParticles};
    dynamic_array<ColorRGBA32> m_MeshColors{kMemParticles};
    // The skinned mesh renderer's pose for this update (blend-shape weights, bone matrices into shape space).
    SkinMeshInfo* m_SkinningSnapshot = nullptr;
    float m_RadiusPhase = 0.0f, m_PreviousRadiusPhase = 0.0f;
    float m_ArcPhase = 0.0f, m_PreviousArcPhase = 0.0f;
    Matrix3x3f m_ShapeRotationScale;
    Vector3f m_ShapeTranslation = Vector3f::zero;
};
