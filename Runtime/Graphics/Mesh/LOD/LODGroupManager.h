#pragma once

// The level-of-detail group manager: one compact entry per LOD group,
// recomputed when the group's transform moves or scales, and per camera the
// active level mask and cross-fade value of every group. It lives from the
// rendering module's start to its clean-up and answers camera culling
// through ComputeLODDataForCulling. No component authors groups here:
// tests and a later LOD group component feed UpdateGroupEntry. Main thread.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Graphics/Mesh/LODData.h"
#include "Runtime/Math/Vector3.h"

class BaseRenderer;
class Transform;
struct CullingParameters;
struct LODParameters;

inline constexpr int kMaximumLODLevels = 8;

enum LODFadeMode : int32_t
{
    kLODFadeNone = 0,
    kLODFadeCrossFade = 1,
    kLODFadeInterpolating = 2,
};

struct LODLevel
{
    float screenRelativeHeight = 1.0f;
    float fadeTransitionWidth = 0.0f;
    dynamic_array<int32_t> rendererInstanceIDs;
};

// What the manager reads of an LOD group.
struct LODGroup
{
    Vector3f localReferencePoint = Vector3f::zero;
    float size = 1.0f;
    int32_t fadeMode = kLODFadeNone;
    bool animateCrossFading = false;
    // At most kMaximumLODLevels are used.
    dynamic_array<LODLevel> levels;
    int32_t groupIndex = 0;
    dynamic_array<BaseRenderer*> renderers;
    int32_t instanceID = 0;
    // The group's transform, whose changes move and scale its entry; null for none.
    Transform* transform = nullptr;
};

struct LODGroupEntry
{
    Vector3f worldReferencePoint;
    float worldSize;
    float largestThreshold;
    int32_t levelCount;
    float thresholds[kMaximumLODLevels];
    // > 0 cross-fade band; 0 no fade; -0.0 interpolating; kAnimatedFade* bit patterns animated.
    float fadeWords[kMaximumLODLevels];
    LODGroup* group;
    uint8_t forcedLevelMask;
};

class LODGroupManager
{
public:
    // Fade-word bit patterns of animated cross-fades: the first animated level and the later ones.
    static constexpr uint32_t kAnimatedFadeFirst = 0x80000001u;
    static constexpr uint32_t kAnimatedFadeLater = 0x80000003u;

    LODGroupManager();
    ~LODGroupManager();
    LODGroupManager(const LODGroupManager&) = delete;
    LODGroupManager& operator=(const LODGroupManager&) = delete;

    int32_t GetManagerIndex() const { return m_ManagerIndex; }

    // Makes room for the group index (entries up to it are zero placeholders)
    // and recomputes its entry; the group's transform is watched from then on.
    void UpdateGroupEntry(int32_t groupIndex, LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    // Clears a group's entry back to the placeholder and stops watching its transform.
    void RemoveGroupEntry(int32_t groupIndex);
    const dynamic_array<LODGroupEntry>& GetEntries() const { return m_Entries; }
    LODGroupEntry& GetEntry(int32_t groupIndex) { return m_Entries[static_cast<size_t>(groupIndex)]; }

    // Recomputes the entries whose group transforms changed position, rotation or scale.
    void UpdateDirtyGroups();

    struct CameraResult
    {
        const uint8_t* activeMasks;
        const float* fadeValues;
        int count;
    };
    // The camera's masks and fades; recomputed only when more than 0.001 s passed since its last computation.
    CameraResult ComputeLODForCamera(int32_t cameraInstanceID, const LODParameters& parameters, double time,
                                     float deltaTime);
    void RemoveCamera(int32_t cameraInstanceID);
    // Drops the states not computed within the cross-fade duration before the time.
    void DropStaleCameras(double time);
    int GetCameraStateCount() const { return static_cast<int>(m_CameraStates.size()); }

    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    int32_t GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetMaximumLODLevel(int32_t level) { m_MaximumLODLevel = level; }
    float GetCrossFadeDuration() const { return m_CrossFadeDuration; }

private:
    struct CameraState;
    CameraState& FindOrCreateCameraState(int32_t cameraInstanceID);
    // Sets the two transform-change interests of the group's transform, when it has a hierarchy.
    void WatchGroupTransform(const LODGroup& group, bool watch) const;
    void ComputeEntry(const LODGroupEntry& entry, const LODParameters& parameters, float fadeStep, uint8_t& mask,
                      float& fade) const;

    int32_t m_ManagerIndex;
    dynamic_array<LODGroupEntry> m_Entries;
    float m_LODBias = 1.0f;
    int32_t m_MaximumLODLevel = 0;
    float m_CrossFadeDuration = 0.5f;
    dynamic_array<CameraState*> m_CameraStates;
    int m_PositionRotationSystem = -1;
    int m_ScaleSystem = -1;
};

// The process's manager; null outside the rendering module's lifetime.
LODGroupManager* GetLODGroupManagerPtr();
// Rendering module start and clean-up: the manager and its transform-change interests.
void CreateLODGroupManager();
void DestroyLODGroupManager();

// A camera culling's step: updates the dirty LOD groups, then appends per LOD
// group manager the active levels and fades for the camera; nothing without
// the manager (every level of detail is then active).
void ComputeLODDataForCulling(const CullingParameters& parameters, dynamic_array<LODManagerCameraData>& lodData);

// Sizes the list to the manager indices in use and fills it with the manager
// (the occlusion module, absent here, would adjust it unless onlyLocal).
void CollectLODGroupManagers(const LODParameters& parameters, dynamic_array<LODGroupManager*>& managers,
                             bool onlyLocal);

// The levels of the group that list the renderer (bit i for level i) and the group's index.
struct RendererLODMask
{
    int32_t groupIndex;
    uint8_t mask;
};
RendererLODMask GetRendererLODMask(const LODGroup& group, int32_t rendererInstanceID);
void RemoveRendererFromLODGroup(LODGroup& group, BaseRenderer& renderer);
