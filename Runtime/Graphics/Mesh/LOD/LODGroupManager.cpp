/*
 * Chooses, per camera and LOD group, which levels are drawn and how far a cross-fade has got.
 * UpdateGroupEntry turns a group into an entry of distance thresholds and fade words; ComputeEntry
 * compares a camera's scaled distance with them and writes a level mask and a fade value. These
 * results live in a state per camera, because animated fades continue from the previous ones. For
 * culling, ComputeLODDataForCulling first refreshes the groups whose transforms changed, then
 * drops idle cameras, and only then computes, so the pointers it hands out are current.
 */
#include "Runtime/Graphics/Mesh/LOD/LODGroupManager.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Graphics/Mesh/BaseRenderer.h"
#include "Runtime/Graphics/Mesh/CullingParameters.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/RendererTypes.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
LODGroupManager* s_Manager = nullptr;
// Manager indices in use, one bit each; a manager draws the lowest free one.
uint32_t s_ManagerIndicesInUse = 0;

// Keeps repeated requests for one camera at the same time from advancing its fades twice.
constexpr float kRecomputeInterval = 0.001f;
constexpr float kSizeEpsilon = 1e-6f;
constexpr float kFadeWidthEpsilon = 1e-5f;

int32_t DrawManagerIndex()
{
    // The count of trailing ones is the lowest free index: with 1011 in binary in use, index 2 is
    // drawn.
    const int index = std::countr_one(s_ManagerIndicesInUse);
    s_ManagerIndicesInUse |= 1u << index;
    return index;
}

uint32_t FloatBits(float value) { return std::bit_cast<uint32_t>(value); }

// Negative zero marks an interpolating level. The bits are compared because -0.0f == 0.0f is true,
// and plain 0 means no fade.
bool IsInterpolatingWord(float word) { return FloatBits(word) == 0x80000000u; }

// The two markers are told apart by their bits. They must not compare greater than zero, or
// ComputeEntry would take them for the width of a fade band.
bool IsAnimatedWord(float word)
{
    const uint32_t bits = FloatBits(word);
    return bits == LODGroupManager::kAnimatedFadeFirst || bits == LODGroupManager::kAnimatedFadeLater;
}

bool LastLevelIsSingleBillboard(const LODGroup& group, int levelCount)
{
    // Needs at least one level; the caller checks that before calling.
    const dynamic_array<int32_t>& ids = group.levels[static_cast<size_t>(levelCount - 1)].rendererInstanceIDs;
    if (ids.size() != 1)
        return false;
    const BaseRenderer* renderer = dynamic_cast<const BaseRenderer*>(ResolvePPtr(ids[0]));
    return renderer != nullptr && renderer->GetRendererType() == kRendererBillboard;
}

float LargestAbsComponent(const Vector3f& v)
{
    return std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z)));
}

} // namespace

namespace
{
// A group whose transform moved, and its reference point as the job computes it.
struct MovedGroupPoint
{
    const LODGroup* group;
    // The job fills only its own array; this index tells UpdateDirtyGroups where to store the
    // point afterwards.
    uint32_t entry;
    Vector3f point;
};

// Walks the transform's parent chain (scale, rotation, translation); the
// hierarchy is only read while culling waits for the job.
void ComputeMovedGroupPoint(void* userData, unsigned index)
{
    MovedGroupPoint& moved = static_cast<MovedGroupPoint*>(userData)[index];
    moved.point = moved.group->transform->TransformPoint(moved.group->localReferencePoint);
}
} // namespace

// What one camera remembers between computations. Both arrays run parallel to the manager's
// entries, and their old values are input for the next step of an animated fade.
struct LODGroupManager::CameraState
{
    int32_t cameraInstanceID;
    double lastComputed;
    dynamic_array<uint8_t> activeMasks{kMemRenderer};
    dynamic_array<float> fadeValues{kMemRenderer};
};

LODGroupManager::LODGroupManager() : m_ManagerIndex(DrawManagerIndex()), m_Entries(kMemRenderer), m_CameraStates(kMemRenderer)
{
    // Entry 0 is a placeholder, as group index 0 means no group; loops over the entries start at
    // 1.
    m_Entries.push_back(LODGroupEntry{});
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    // Scale is watched apart from position and rotation because a move changes only the reference
    // point, while a new scale changes the thresholds.
    m_PositionRotationSystem = dispatch.RegisterSystem("kSystemLODGroupPositionRotation",
                                                       kTransformInterestPosition | kTransformInterestRotation);
    m_ScaleSystem = dispatch.RegisterSystem("kSystemLODGroupScale", kTransformInterestScale);
}

LODGroupManager::~LODGroupManager()
{
    for (CameraState* state : m_CameraStates)
        FENRA_DELETE(state, kMemRenderer);
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    dispatch.UnregisterSystem(m_PositionRotationSystem);
    dispatch.UnregisterSystem(m_ScaleSystem);
    // Frees the index for the next manager.
    s_ManagerIndicesInUse &= ~(1u << m_ManagerIndex);
}

// Entries -------------------------------------------------------------------------

void LODGroupManager::UpdateGroupEntry(int32_t groupIndex, LODGroup& group, const Vector3f& worldReferencePoint,
                                       float worldSize)
{
    // Rebuilds the whole entry from the group. Index 0 and below are ignored, so the placeholder
    // is never overwritten.
    if (groupIndex <= 0)
        return;
    // Growing the array leaves empty entries in the gap; they have no levels and come out as mask
    // 0.
    if (static_cast<size_t>(groupIndex) >= m_Entries.size())
        m_Entries.resize_fill(static_cast<size_t>(groupIndex) + 1, LODGroupEntry{});
    LODGroupEntry& entry = m_Entries[static_cast<size_t>(groupIndex)];
    const int levelCount = std::min(static_cast<int>(group.levels.size()), kMaximumLODLevels);
    // The forced mask is not derived from the group, so it is carried over the reset below.
    const uint8_t forced = entry.forcedLevelMask;
    entry = LODGroupEntry{};
    entry.worldReferencePoint = worldReferencePoint;
    entry.worldSize = worldSize;
    entry.group = &group;
    entry.levelCount = levelCount;
    entry.forcedLevelMask = forced;

    const bool fading = group.fadeMode == kLODFadeCrossFade || group.fadeMode == kLODFadeInterpolating;
    int interpolatingLevels = 0;
    // The last level has nothing to interpolate towards, and neither has the level before a lone
    // billboard when that billboard is last. Of 4 levels, 3 interpolate, or 2 if the last is a
    // single billboard.
    if (group.fadeMode == kLODFadeInterpolating && levelCount > 0)
        interpolatingLevels = std::max(levelCount - 1 - (LastLevelIsSingleBillboard(group, levelCount) ? 1 : 0), 0);

    float largest = 0.0f;
    bool animatedSeen = false;
    for (int i = 0; i < levelCount; ++i)
    {
        const LODLevel& level = group.levels[static_cast<size_t>(i)];
        // The scaled distance at which the group's height on screen falls to the level's limit.
        // For size 2, heights 0.5 and 0.1 give thresholds 4 and 20.
        const float threshold = worldSize / level.screenRelativeHeight;
        entry.thresholds[i] = threshold;
        largest = std::max(largest, threshold);
        entry.fadeWords[i] = 0.0f;
        // A group of almost no size keeps its thresholds but gets no fade.
        if (std::fabs(worldSize) <= kSizeEpsilon)
            continue;
        if (fading && i == kMaximumLODLevels - 1)
        {
            // The culled state after the eighth level would need a ninth mask bit.
            if (!level.rendererInstanceIDs.empty())
                WarningStringWithInstanceID(FormatString("Cross-fading from LOD%d to Culled is disabled.", i),
                                            group.instanceID);
            break;
        }
        // Interpolation is tested first, so in an animated interpolating group only the levels
        // left over get an animated word.
        if (i < interpolatingLevels)
            entry.fadeWords[i] = -0.0f;
        else if (fading && group.animateCrossFading)
        {
            // The first animated level is marked differently because it must not start a fade from
            // a finer level.
            entry.fadeWords[i] = std::bit_cast<float>(animatedSeen ? kAnimatedFadeLater : kAnimatedFadeFirst);
            animatedSeen = true;
        }
        else if (fading && level.fadeTransitionWidth > kFadeWidthEpsilon)
        {
            const float previousHeight = i == 0 ? 1.0f : group.levels[static_cast<size_t>(i - 1)].screenRelativeHeight;
            const float height = level.screenRelativeHeight;
            // The band is the stretch before the threshold in which the level fades into the next.
            // Size 2, height 0.5, previous height 1 and width 0.5 give 4 - 2 / 0.75, about 1.33; a
            // width of 1 would reach back to the previous threshold.
            const float band = threshold - worldSize / (height + level.fadeTransitionWidth * (previousHeight - height));
            entry.fadeWords[i] = band > 0.0f ? band : 0.0f;
        }
    }
    entry.largestThreshold = largest;
    WatchGroupTransform(group, true);
}

void LODGroupManager::RemoveGroupEntry(int32_t groupIndex)
{
    if (groupIndex <= 0 || static_cast<size_t>(groupIndex) >= m_Entries.size())
        return;
    LODGroupEntry& entry = m_Entries[static_cast<size_t>(groupIndex)];
    // The watch is ended while the entry still names its group; the reset below loses the pointer.
    if (entry.group != nullptr)
        WatchGroupTransform(*entry.group, false);
    entry = LODGroupEntry{};
}

void LODGroupManager::WatchGroupTransform(const LODGroup& group, bool watch) const
{
    // A group without a transform or hierarchy cannot be watched and is passed over.
    const TransformAccess access = group.transform != nullptr ? group.transform->GetTransformAccess() : TransformAccess{};
    if (access.hierarchy == nullptr)
        return;
    const TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    dispatch.SetSystemInterested(*access.hierarchy, access.index, m_PositionRotationSystem, watch);
    dispatch.SetSystemInterested(*access.hierarchy, access.index, m_ScaleSystem, watch);
}

void LODGroupManager::UpdateDirtyGroups()
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    dynamic_array<TransformAccess> moved(kMemTempAlloc);
    dynamic_array<TransformAccess> scaled(kMemTempAlloc);
    // Both lists are fetched before the early return, so that neither system keeps changes already
    // dealt with.
    dispatch.GetAndClearChangedTransforms(m_PositionRotationSystem, moved);
    dispatch.GetAndClearChangedTransforms(m_ScaleSystem, scaled);
    if (moved.empty() && scaled.empty())
        return;
    const auto contains = [](const dynamic_array<TransformAccess>& list, TransformAccess access) {
        return std::find(list.begin(), list.end(), access) != list.end();
    };
    const auto transformOf = [this](size_t index) -> const Transform* {
        const LODGroup* group = m_Entries[index].group;
        return group != nullptr ? group->transform : nullptr;
    };

    // The moved groups' reference points come from a job over them.
    dynamic_array<MovedGroupPoint> movedPoints(kMemTempAlloc);
    for (size_t i = 1; i < m_Entries.size(); ++i)
    {
        const Transform* transform = transformOf(i);
        if (transform != nullptr && contains(moved, transform->GetTransformAccess()))
            movedPoints.push_back({m_Entries[i].group, static_cast<uint32_t>(i), Vector3f::zero});
    }
    if (!movedPoints.empty())
    {
        JobWaitHandle job;
        ScheduleParallelJob(job, &ComputeMovedGroupPoint, movedPoints.data(), static_cast<int>(movedPoints.size()),
                            nullptr);
        // The job writes into movedPoints, so it has to end before the points are read and before
        // the array goes out of scope.
        WaitForJob(job);
        for (const MovedGroupPoint& movedPoint : movedPoints)
            m_Entries[movedPoint.entry].worldReferencePoint = movedPoint.point;
    }

    for (size_t i = 1; i < m_Entries.size(); ++i)
    {
        const Transform* transform = transformOf(i);
        if (transform == nullptr || !contains(scaled, transform->GetTransformAccess()))
            continue;
        LODGroup& group = *m_Entries[i].group;
        // A new scale alters every threshold, so the entry is rebuilt, its reference point
        // included. The largest absolute axis counts: size 2 at scale (1, -3, 2) becomes 6.
        UpdateGroupEntry(static_cast<int32_t>(i), group, transform->TransformPoint(group.localReferencePoint),
                         group.size * LargestAbsComponent(transform->GetWorldScaleLossy()));
    }
}

// Cameras -------------------------------------------------------------------------

LODGroupManager::CameraState& LODGroupManager::FindOrCreateCameraState(int32_t cameraInstanceID)
{
    for (CameraState* state : m_CameraStates)
    {
        if (state->cameraInstanceID == cameraInstanceID)
            return *state;
    }
    CameraState* state = FENRA_NEW(CameraState, kMemRenderer)();
    state->cameraInstanceID = cameraInstanceID;
    // Makes the first computation due at once, whatever the time is.
    state->lastComputed = -std::numeric_limits<double>::infinity();
    m_CameraStates.push_back(state);
    return *state;
}

// Works out one entry for one camera. Mask and fade are both input and output: on entry they hold
// the previous result, from which animated fades recognise their state. While two levels are
// drawn, fade is the share of the finer one.
void LODGroupManager::ComputeEntry(const LODGroupEntry& entry, const LODParameters& parameters, float fadeStep,
                                   uint8_t& mask, float& fade) const
{
    // A forced mask overrides distance and maximum level, and stops any fade.
    if (entry.forcedLevelMask != 0)
    {
        mask = entry.forcedLevelMask;
        fade = 0.0f;
        return;
    }
    const bool orthographic = parameters.isOrthographic != 0;
    const float base = orthographic
                           ? 2.0f * parameters.orthographicSize / m_LODBias
                           : 2.0f * std::tan(parameters.fieldOfView * 0.5f * 3.14159265358979f / 180.0f) / m_LODBias;
    // Scaled so that world size divided by c is the relative height on screen, which makes c
    // comparable with the thresholds. At 60 degrees, bias 1 and distance 10, c is about 11.5; a
    // bias of 2 halves it and keeps finer levels for longer. An orthographic camera's distance
    // plays no part.
    const float c = orthographic ? base : base * Magnitude(parameters.cameraPosition - entry.worldReferencePoint);
    const int n = entry.levelCount;
    const int maximumLevel = m_MaximumLODLevel;
    const uint8_t current = mask;
    const float previousFade = fade;
    const bool stepping = fadeStep > 0.0f;

    // Culled: the group is past its last threshold, or the maximum level leaves it no level to
    // show.
    if (maximumLevel >= n || c >= entry.largestThreshold)
    {
        mask = 0;
        fade = 0.0f;
        // Only an animated last level fades out to culled. The culled state takes the bit after
        // the last level, so 8 levels leave no room for it in the mask.
        if (n < 1 || n > 7 || !IsAnimatedWord(entry.fadeWords[n - 1]))
            return;
        // With 3 levels, last is 0100 and culled is 1000 in binary.
        const uint8_t culled = static_cast<uint8_t>(1u << n);
        const uint8_t last = static_cast<uint8_t>(culled >> 1);
        mask = culled;
        if (!stepping)
            return;
        // The last level was drawn alone until now, so its fade-out starts at full share.
        if (current == last)
        {
            mask = culled | last;
            fade = 1.0f;
        }
        else if (current == (culled | last))
        {
            // At a step of 0.25 the fade runs 1, 0.75, 0.5, 0.25, and then only the culled bit
            // remains.
            const float next = previousFade - fadeStep;
            mask = next <= 0.0f ? culled : static_cast<uint8_t>(culled | last);
            fade = next <= 0.0f ? 0.0f : next;
        }
        return;
    }

    // Starts at the maximum level setting, so finer levels are never chosen. With thresholds 4 and
    // 20, c = 11.5 passes the first and stops at level 1.
    int level = std::max(maximumLevel, 0);
    while (level < n - 1 && !(c < entry.thresholds[level]))
        ++level;
    const uint8_t bit = static_cast<uint8_t>(1u << level);
    const float threshold = entry.thresholds[level];
    const float word = entry.fadeWords[level];
    mask = bit;
    fade = 0.0f;
    // A positive word is a band width. With threshold 4 and band 1.33, c = 3 is 1 inside the band,
    // so this level and the next are drawn with fade 0.75. Level 7 never gets such a word, so the
    // shifted bit fits the mask.
    if (word > 0.0f)
    {
        if (word > threshold - c)
        {
            mask = static_cast<uint8_t>(bit | (bit << 1));
            fade = (threshold - c) / word;
        }
    }
    else if (IsInterpolatingWord(word))
    {
        // Runs from 0 at the previous threshold to 1 at this one: thresholds 4 and 20 with c = 12
        // give 0.5. Level 0 starts from the world size, which is the threshold for relative height
        // 1.
        const float previous = level == 0 ? entry.worldSize : entry.thresholds[level - 1];
        fade = (c - previous) / (threshold - previous);
    }
    else if (IsAnimatedWord(word) && stepping)
    {
        const uint8_t finer = static_cast<uint8_t>(bit >> 1);
        const uint8_t coarser = static_cast<uint8_t>(bit << 1);
        // The camera moved away and passed one level, so both are drawn and the finer one fades
        // out from 1. At level 0 finer is 0, which would match a fresh camera's empty mask; the
        // word for first levels prevents that fade.
        if (FloatBits(word) == kAnimatedFadeLater && current == finer)
        {
            mask = bit | finer;
            fade = 1.0f;
        }
        else if (finer != 0 && current == (bit | finer))
        {
            const float next = previousFade - fadeStep;
            mask = next <= 0.0f ? bit : static_cast<uint8_t>(bit | finer);
            fade = next <= 0.0f ? 0.0f : next;
        }
        else if (level < 7 && current == coarser)
        {
            mask = bit | coarser;
            fade = 0.0f;
        }
        else if (level < 7 && current == (bit | coarser))
        {
            const float next = previousFade + fadeStep;
            mask = next >= 1.0f ? bit : static_cast<uint8_t>(bit | coarser);
            fade = next >= 1.0f ? 0.0f : next;
        }
    }
}

// The returned pointers refer to the camera's own arrays and last until those are resized or the
// camera is dropped.
LODGroupManager::CameraResult LODGroupManager::ComputeLODForCamera(int32_t cameraInstanceID,
                                                                   const LODParameters& parameters, double time,
                                                                   float deltaTime)
{
    CameraState& state = FindOrCreateCameraState(cameraInstanceID);
    const size_t count = m_Entries.size();
    if (state.activeMasks.size() != count)
    {
        // Groups were added since the last call; the camera's new slots start with nothing drawn.
        state.activeMasks.resize_fill(count, 0);
        state.fadeValues.resize_fill(count, 0.0f);
    }
    // A request that comes too soon gets the stored result unchanged.
    if (time - state.lastComputed > kRecomputeInterval)
    {
        state.lastComputed = time;
        // A delta time of 0.02 with a duration of 0.5 gives steps of 0.04, so a fade takes about
        // 25 of them. A step of 0 does not count as stepping: animated levels then switch at once.
        const float fadeStep = deltaTime / m_CrossFadeDuration;
        for (size_t i = 1; i < count; ++i)
            ComputeEntry(m_Entries[i], parameters, fadeStep, state.activeMasks[i], state.fadeValues[i]);
    }
    return {state.activeMasks.data(), state.fadeValues.data(), static_cast<int>(count)};
}

void LODGroupManager::RemoveCamera(int32_t cameraInstanceID)
{
    for (size_t i = 0; i < m_CameraStates.size(); ++i)
    {
        if (m_CameraStates[i]->cameraInstanceID != cameraInstanceID)
            continue;
        FENRA_DELETE(m_CameraStates[i], kMemRenderer);
        // The last state fills the gap; the order is free because states are looked up by camera
        // id.
        m_CameraStates[i] = m_CameraStates.back();
        m_CameraStates.pop_back();
        return;
    }
}

void LODGroupManager::DropStaleCameras(double time)
{
    for (size_t i = 0; i < m_CameraStates.size();)
    {
        // After a pause longer than a whole cross-fade the old masks are of no use; a returning
        // camera starts anew, without fading from levels it showed long ago.
        if (time - m_CameraStates[i]->lastComputed > m_CrossFadeDuration)
        {
            FENRA_DELETE(m_CameraStates[i], kMemRenderer);
            // The index stays put, as the state moved into this slot has not been checked yet.
            m_CameraStates[i] = m_CameraStates.back();
            m_CameraStates.pop_back();
        }
        else
            ++i;
    }
}

// The process's manager -------------------------------------------------------------

LODGroupManager* GetLODGroupManagerPtr()
{
    return s_Manager;
}

void CreateLODGroupManager()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = FENRA_NEW(LODGroupManager, kMemRenderer)();
    // Without quality settings the manager keeps its initial bias and maximum level.
    if (const QualitySettings* quality = GetQualitySettingsPtr())
    {
        s_Manager->SetLODBias(quality->GetAppliedLODBias());
        s_Manager->SetMaximumLODLevel(quality->GetAppliedMaximumLODLevel());
    }
}

void DestroyLODGroupManager()
{
    FENRA_DELETE(s_Manager, kMemRenderer);
    s_Manager = nullptr;
}

void ComputeLODDataForCulling(const CullingParameters& parameters, dynamic_array<LODManagerCameraData>& lodData)
{
    // Leaves the caller's data untouched when there is no manager.
    if (s_Manager == nullptr)
        return;
    const TimeManager* time = GetTimeManagerPtr();
    const double now = time != nullptr ? time->GetUnscaledTime() : 0.0;
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // Has to come before the computation, which reads the reference points and thresholds it
    // refreshes.
    s_Manager->UpdateDirtyGroups();
    s_Manager->DropStaleCameras(now);
    dynamic_array<LODGroupManager*> managers(kMemTempAlloc);
    CollectLODGroupManagers(parameters.lodParameters, managers, false);
    // Indexed by manager index, with an empty record for an index that has no manager.
    lodData.resize_fill(managers.size(), LODManagerCameraData{});
    for (size_t i = 0; i < managers.size(); ++i)
    {
        if (managers[i] == nullptr)
            continue;
        const LODGroupManager::CameraResult result =
            managers[i]->ComputeLODForCamera(parameters.cameraInstanceID, parameters.lodParameters, now, deltaTime);
        lodData[i] = {result.activeMasks, result.fadeValues, result.count};
    }
}

void CollectLODGroupManagers(const LODParameters&, dynamic_array<LODGroupManager*>& managers, bool)
{
    // The highest index in use plus one, so gaps keep their null slots: 101 in binary gives 3
    // slots.
    const int used = s_ManagerIndicesInUse == 0 ? 0 : 32 - std::countl_zero(s_ManagerIndicesInUse);
    managers.resize_fill(static_cast<size_t>(used), nullptr);
    if (s_Manager != nullptr)
        managers[static_cast<size_t>(s_Manager->GetManagerIndex())] = s_Manager;
}

// A renderer can be listed in several levels: one in levels 0 and 2 gets mask 5. One that is in no
// level gets group index 0, the placeholder entry.
RendererLODMask GetRendererLODMask(const LODGroup& group, int32_t rendererInstanceID)
{
    uint8_t mask = 0;
    const int levelCount = std::min(static_cast<int>(group.levels.size()), kMaximumLODLevels);
    for (int i = 0; i < levelCount; ++i)
    {
        const dynamic_array<int32_t>& ids = group.levels[static_cast<size_t>(i)].rendererInstanceIDs;
        if (std::find(ids.begin(), ids.end(), rendererInstanceID) != ids.end())
            mask |= static_cast<uint8_t>(1u << i);
    }
    return {mask != 0 ? group.groupIndex : 0, mask};
}

void RemoveRendererFromLODGroup(LODGroup& group, BaseRenderer& renderer)
{
    // Takes the renderer out by moving the last one into its place, so the order of the group's
    // renderers is not kept. The levels' instance ids are left as they are.
    auto found = std::find(group.renderers.begin(), group.renderers.end(), &renderer);
    if (found == group.renderers.end())
        return;
    *found = group.renderers.back();
    group.renderers.pop_back();
}
