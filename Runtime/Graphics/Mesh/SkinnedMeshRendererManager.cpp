/*
 * Keeps skinned renderers in slots and brings their world matrices, bounds and motion history up
 * to date in update passes. A slot in use is either dirty, without a cache, or clean, with a
 * cached skeleton that job workers read; caches are built before the visit jobs start. Those jobs
 * handle changed Transforms, dirty slots are put off to the main thread, and pending slots that no
 * job reached are updated at the end. Hierarchy events drop the caches they concern, found through
 * hash chains keyed by the top game object. A separate player loop step gathers renderers for
 * skinning.
 */
#include "Runtime/Graphics/Mesh/SkinnedMeshRendererManager.h"

#include <atomic>
#include <new>

#include "Runtime/Objects/Modules/AnimationBinding.h"
#include "Runtime/Objects/Modules/AnimatorSkinning.h"
#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Core/Callbacks/ModuleCallbacks.h"
#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Core/Jobs/JobBatch.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/CachedSkeleton.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/RendererUpdater.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRendererBase.h"
#include "Runtime/Math/Simd/BatchTransforms.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformHierarchyChangeDispatch.h"

namespace
{
// Null before initialization and after cleanup, so the callbacks that can run at such times test
// it first.
SkinnedMeshRendererManager* s_Manager = nullptr;
int s_RendererHierarchySystem = -1;
int s_RootHierarchySystem = -1;
SkinRenderersFunction s_SkinningDispatch = nullptr;

// Sizes the per-job bit sets of a pass as well as the range, data and handle arrays of the pending
// update, so job counts and indices are checked against it.
constexpr int kMaxUpdateJobs = 16;
// Hierarchy events heard: the renderer's block rebuilt; anything under the top Transform.
constexpr uint32_t kRendererHierarchyEvents = kHierarchyEventRebuilt;
constexpr uint32_t kRootHierarchyEvents =
    kHierarchyEventRebuilt | kHierarchyEventChildrenChanged | kHierarchyEventParentChanged | kHierarchyEventWillDestroy;

TransformAccess LiveAccessOf(Transform* transform)
{
    if (transform == nullptr)
        return kNullTransformAccess;
    transform->EnsureHierarchy();
    return transform->GetTransformAccess();
}

// Does nothing for a Transform that is null or has no hierarchy, which lets the drop paths pass in
// the Transform of an object already gone.
void SetHierarchyInterest(const Transform* transform, int system, bool interested)
{
    const TransformAccess access = transform != nullptr ? transform->GetTransformAccess() : kNullTransformAccess;
    if (access.hierarchy != nullptr)
        TransformHierarchyChangeDispatch::SetSystemInterested(*access.hierarchy, access.index, system, interested);
}

// The Transform of the game object that a cache key names.
const Transform* TransformOfKey(int32_t key)
{
    Object* object = key != 0 ? Object::FindLiveObject(key) : nullptr;
    if (object == nullptr || !object->IsDerivedFrom(GameObject::s_ClassTypeRecord))
        return nullptr;
    return static_cast<const Transform*>(static_cast<GameObject*>(object)->QueryTransform());
}

SkinnedMeshRendererBase* RendererOfAccess(const TransformAccess& access)
{
    const Transform* transform = access.hierarchy->transforms[access.index];
    return transform != nullptr ? SkinnedMeshRendererBase::FindOnGameObject(transform->GetGameObjectPtr()) : nullptr;
}

// Walks the parent indices from slot up to the root of the hierarchy, whose parent is -1. With
// parentIndex[5] = 3 and parentIndex[3] = 1, slot 5 is below both 3 and 1, while slot 3 is not
// below 5.
bool IsSelfOrBelow(const TransformHierarchy& hierarchy, int32_t slot, int32_t top)
{
    for (int32_t s = slot; s != -1; s = hierarchy.parentIndex[s])
    {
        if (s == top)
            return true;
    }
    return false;
}

bool HasBoneWeights(const Mesh* mesh)
{
    return mesh != nullptr && !mesh->GetSharedData().skin.empty();
}

// An empty box runs from +infinity to -infinity. Its centre would come out as NaN, so it must be
// sorted out before a box is converted to centre and extent.
bool IsEmptyBox(const MinMaxAABB& box)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    return box.m_Min == Vector3f(kInfinity, kInfinity, kInfinity) ||
           box.m_Max == Vector3f(-kInfinity, -kInfinity, -kInfinity);
}

// "m_UpdateWhenOffscreen" on a mesh with bone weights needs bounds for
// every one of boneCount bones; false when the mesh cannot give them.
bool CheckBoneBounds(SkinnedMeshRendererBase& renderer, uint32_t boneCount, uint32_t& boundedCapacity)
{
    boundedCapacity = 0;
    if (!renderer.GetUpdateWhenOffscreen())
        return true;
    Mesh* mesh = renderer.GetSkinnedMesh();
    if (mesh == nullptr)
        return false;
    if (!HasBoneWeights(mesh))
        return true;
    // A box is looked up by bone number, so the counts must match exactly: 20 bones with 18 boxes
    // make the build give up, and the slot stays dirty.
    if (!mesh->BoneIndicesBelow(boneCount) || mesh->GetBonesBounds().size() != boneCount)
        return false;
    boundedCapacity = boneCount;
    return true;
}

// Appends the bones that have boxes: entry of bone j is entryOfBone(j).
template<typename EntryOfBone>
void FillBoundedBones(CachedSkeleton& cache, Mesh& mesh, uint32_t boneCount, EntryOfBone entryOfBone)
{
    const dynamic_array<MinMaxAABB>& bounds = mesh.GetBonesBounds();
    for (uint32_t j = 0; j < boneCount; ++j)
    {
        if (IsEmptyBox(bounds[j]))
            continue;
        cache.boundedEntry[cache.boundedCount] = entryOfBone(j);
        // Converts corners to centre and half size: min (0, 0, 0) and max (2, 4, 6) become centre
        // (1, 2, 3) and extent (1, 2, 3).
        cache.boundedBox[cache.boundedCount] =
            AABB((bounds[j].m_Min + bounds[j].m_Max) * 0.5f, (bounds[j].m_Max - bounds[j].m_Min) * 0.5f);
        ++cache.boundedCount;
    }
}

AnimatorSkinMeshFunction GetSkinMeshFunction()
{
    const IAnimation* animation = GetIAnimation();
    return animation != nullptr ? animation->GetSkinMeshFunction() : nullptr;
}

AABB* BoundsEntryOf(AABB* sceneBounds, const SkinnedMeshRendererBase& renderer)
{
    const int handle = renderer.GetSceneHandle();
    return sceneBounds != nullptr && handle >= 0 ? &sceneBounds[handle] : nullptr;
}

// The job-safe update of one renderer with a clean slot.
void UpdateCachedRenderer(const SkinnedMeshRendererManager& manager, SkinnedMeshRendererBase& renderer,
                          AABB* sceneBounds, int32_t frameStamp)
{
    RendererTransformInfo& info = renderer.GetWritableTransformInfo();
    // Copied before the update overwrites it, because UpdateMotionHistory needs the matrix from
    // before the move.
    const Matrix4x4f saved = info.worldMatrix;
    manager.UpdateRendererTransformInfo(renderer, info, BoundsEntryOf(sceneBounds, renderer));
    UpdateMotionHistory(renderer, frameStamp, saved);
}

// The renderers' own full updates, on the main thread.
void UpdateDeferredRenderers(SkinnedMeshRendererBase* const* renderers, int count, AABB* sceneBounds,
                             int32_t frameStamp)
{
    for (int i = 0; i < count; ++i)
    {
        SkinnedMeshRendererBase& renderer = *renderers[i];
        RendererTransformInfo& info = renderer.GetWritableTransformInfo();
        const Matrix4x4f saved = info.worldMatrix;
        renderer.UpdateSkinnedTransformInfo();
        UpdateMotionHistory(renderer, frameStamp, saved);
        if (AABB* entry = BoundsEntryOf(sceneBounds, renderer))
            *entry = info.worldBounds;
    }
}

// The type-2 update context of one pass.
struct SkinnedUpdateJobData : RendererUpdateContext
{
    // Per visit job: an in-use flag, then one bit per slot of the renderers it updated.
    uint32_t* processedSets[kMaxUpdateJobs];
    // Renderers without a slot or with a dirty one, for the main thread.
    SkinnedMeshRendererBase** deferred;
    std::atomic<int32_t> deferredCount;
    int32_t deferredCapacity;
    uint32_t slotCount;
    // The pending set was not empty at preparation.
    bool tracking;
};

// Puts the context, the bit sets and the deferred list in one block. For 40 slots a set takes two
// words plus its flag word, so 16 sets need 16 * 3 * 4 = 192 bytes. Header and sets both take
// multiples of 16 bytes, which keeps the pointer list behind them aligned.
SkinnedUpdateJobData* CreateJobData(RendererScene& scene, MemLabelId label, bool tracking, int32_t deferredCapacity,
                                    uint32_t slotCount)
{
    const size_t wordCount = BitSetWordCount(slotCount);
    const size_t setBytes = tracking ? kMaxUpdateJobs * (wordCount + 1) * sizeof(uint32_t) : 0;
    const size_t headerBytes = (sizeof(SkinnedUpdateJobData) + 15) & ~size_t(15);
    auto* block = static_cast<uint8_t*>(FENRA_MALLOC_ALIGNED(
        label, headerBytes + setBytes + size_t(deferredCapacity) * sizeof(SkinnedMeshRendererBase*), 16));
    auto* data = new (block) SkinnedUpdateJobData();
    RendererUpdater::InitContext(*data, scene);
    auto* sets = reinterpret_cast<uint32_t*>(block + headerBytes);
    // Only the flag word is cleared here; the bits stay uninitialized until a job first uses its
    // set.
    for (int i = 0; i < kMaxUpdateJobs; ++i)
    {
        data->processedSets[i] = tracking ? sets + i * (wordCount + 1) : nullptr;
        if (tracking)
            data->processedSets[i][0] = 0;
    }
    data->deferred = reinterpret_cast<SkinnedMeshRendererBase**>(block + headerBytes + setBytes);
    data->deferredCount.store(0, std::memory_order_relaxed);
    data->deferredCapacity = deferredCapacity;
    data->slotCount = slotCount;
    data->tracking = tracking;
    return data;
}

// Frame callback: every active renderer is updated in the coming pass.
void AccumulatePendingRenderers(RendererScene&, int32_t)
{
    if (s_Manager != nullptr)
        s_Manager->AccumulatePendingRenderers();
}

// Begin-batch callback.
RendererUpdateContext* PrepareSkinnedUpdate(RendererScene& scene, MemLabelId label)
{
    // Building comes before the jobs start, so that workers find finished caches which they only
    // read. Slots that could not be built stay dirty and are deferred.
    if (s_Manager != nullptr)
        s_Manager->PrepareDirtyCaches();
    const uint32_t slotCount = s_Manager != nullptr ? uint32_t(s_Manager->GetSlotCount()) : 0;
    const bool tracking = s_Manager != nullptr && s_Manager->GetPendingCount() != 0;
    // Every renderer the pass can meet: those of the scene, and any slot's.
    const int32_t deferredCapacity = scene.GetNodeCount() + int32_t(slotCount);
    return CreateJobData(scene, label, tracking, deferredCapacity, slotCount);
}

// Begin-single callback.
RendererUpdateContext* PrepareSingleSkinnedUpdate(RendererScene& scene, Renderer& renderer, MemLabelId label)
{
    if (s_Manager != nullptr && renderer.GetRendererType() == kRendererSkinnedMesh)
    {
        const int32_t slot = static_cast<SkinnedMeshRendererBase&>(renderer).GetManagerSlot();
        // If the build gives up, the slot stays dirty and the visit defers the renderer, for which
        // the one deferred place reserved below is enough.
        if (slot != -1 && s_Manager->IsDirty(slot))
            s_Manager->BuildCache(slot);
    }
    return CreateJobData(scene, label, false, 1, 0);
}

// Visit callback, on the job workers: changed Transforms of skinned renderers.
void SkinnedTransformChangedJob(RendererUpdateContext* context, int jobIndex, const TransformAccess* accesses,
                                const uint64_t*, int count)
{
    auto& data = *static_cast<SkinnedUpdateJobData*>(context);
    uint32_t* processed = nullptr;
    // A job index beyond the sets is not recorded. Those of its renderers that are pending are
    // then updated once more at the end, where the frame stamp keeps their motion history from
    // advancing twice.
    if (data.tracking && jobIndex >= 0 && jobIndex < kMaxUpdateJobs)
    {
        uint32_t* set = data.processedSets[jobIndex];
        // The first call for this job index clears the bits and raises the flag; later calls with
        // the same index add to them. This works without atomics as long as calls with one index
        // do not overlap.
        if (set[0] == 0)
        {
            set[0] = 1;
            BitSetClear(set + 1, data.slotCount);
        }
        processed = set + 1;
    }
    const SkinnedMeshRendererManager* manager = s_Manager;
    for (int i = 0; i < count; ++i)
    {
        SkinnedMeshRendererBase* renderer = RendererOfAccess(accesses[i]);
        if (renderer == nullptr)
            continue;
        const int32_t slot = renderer->GetManagerSlot();
        // Only a clean slot has a cache that a worker can read. All others need the renderer's own
        // full update, which runs on the main thread in the end callback.
        if (manager == nullptr || slot == -1 || manager->IsDirty(slot))
        {
            // The atomic add gives each renderer its own position. One past the capacity is
            // counted but not stored, which is why the end callback clamps the count.
            const int32_t position = data.deferredCount.fetch_add(1, std::memory_order_relaxed);
            if (position < data.deferredCapacity)
                data.deferred[position] = renderer;
        }
        else
        {
            UpdateCachedRenderer(*manager, *renderer, data.sceneBounds, data.frameStamp);
        }
        // Deferred renderers are marked as well, since the end callback updates them from its own
        // list. Slot 37 sets bit 5 of word 1; the bound check keeps slots added after preparation
        // out of the set.
        if (processed != nullptr && slot != -1 && uint32_t(slot) < data.slotCount)
            processed[slot >> 5] |= 1u << (slot & 31);
    }
}

// End callback, on the main thread.
void FinishSkinnedUpdate(RendererUpdateContext* context, MemLabelId label)
{
    auto* data = static_cast<SkinnedUpdateJobData*>(context);
    const int32_t deferredCount = data->deferredCount.load(std::memory_order_relaxed);
    UpdateDeferredRenderers(data->deferred, deferredCount < data->deferredCapacity ? deferredCount : data->deferredCapacity,
                            data->sceneBounds, data->frameStamp);
    if (data->tracking && s_Manager != nullptr)
    {
        const uint32_t slotCount = uint32_t(s_Manager->GetSlotCount());
        dynamic_array<uint32_t> remaining(kMemTempAlloc);
        remaining.resize_fill(BitSetWordCount(slotCount), 0);
        s_Manager->TakePendingRenderers(remaining.data());
        for (uint32_t* set : data->processedSets)
        {
            // A set whose flag is 0 holds uninitialized bits and must be skipped. The smaller of
            // both counts bounds the subtraction: with 64 slots at preparation and 70 now, only
            // bits 0 to 63 can be cleared.
            if (set[0] != 0)
                BitSetAndNot(set + 1, data->slotCount < slotCount ? data->slotCount : slotCount, remaining.data());
        }
        s_Manager->UpdatePendingRenderers(remaining.data(), data->sceneBounds, data->frameStamp);
    }
    data->~SkinnedUpdateJobData();
    FENRA_FREE(label, data);
}

// One slice of the cached list in UpdatePendingRenderers. It lives on that function's stack, which
// is sound because the function waits for the jobs before it returns.
struct PendingRendererJobData
{
    const SkinnedMeshRendererManager* manager;
    AABB* sceneBounds;
    int32_t frameStamp;
    SkinnedMeshRendererBase* const* renderers;
    int count;
};

void PendingRendererJob(void* userData)
{
    const auto& job = *static_cast<const PendingRendererJobData*>(userData);
    for (int i = 0; i < job.count; ++i)
        UpdateCachedRenderer(*job.manager, *job.renderers[i], job.sceneBounds, job.frameStamp);
}

// A rebuilt hierarchy may place the renderer's Transform elsewhere, so the hierarchy and indices
// its cache holds can no longer be used. SetDirty also clears the interest; StoreCache raises it
// again with the next cache.
void OnRendererHierarchyChangedCallback(const TransformAccess* accesses, size_t count)
{
    for (size_t i = 0; i < count && s_Manager != nullptr; ++i)
    {
        if (SkinnedMeshRendererBase* renderer = RendererOfAccess(accesses[i]))
            s_Manager->SetDirty(*renderer);
    }
}

void OnRootHierarchyChangedCallback(const TransformAccess* accesses, size_t count)
{
    for (size_t i = 0; i < count && s_Manager != nullptr; ++i)
    {
        const Transform* changed = accesses[i].hierarchy->transforms[accesses[i].index];
        const GameObject* gameObject = changed != nullptr ? changed->GetGameObjectPtr() : nullptr;
        if (gameObject != nullptr)
            s_Manager->OnRootHierarchyChanged(gameObject->GetInstanceID());
        // The caches keyed by this game object have just been dropped, so nothing needs the event
        // any more. StoreCache raises the interest again with the next cache of the same key.
        TransformHierarchyChangeDispatch::SetSystemInterested(*accesses[i].hierarchy, accesses[i].index,
                                                              s_RootHierarchySystem, false);
    }
}

// The skinned-meshes step of the player loop.
void UpdateSkinnedMeshRenderers()
{
    // Skinning is left out without the frame flag or while the device is missing or not in a valid
    // state. The order matters, as GetGfxDevice is reached only once a device exists.
    if (!GetPlayerLoopFrameFlag() || !IsGfxDeviceCreated() || !GetGfxDevice().IsValidState())
        return;
    if (s_Manager != nullptr)
        s_Manager->CollectRenderersToSkin();
}

void SkinnedMeshModuleInitialize()
{
    InitializeSkinnedMeshRendererManager();
    GetPlayerLoopCallbacks().slots[kPlayerLoopSkinnedMeshUpdate] = &UpdateSkinnedMeshRenderers;
}

void SkinnedMeshModuleBindings() {}

void SkinnedMeshModuleCleanup()
{
    PlayerLoopFunction& slot = GetPlayerLoopCallbacks().slots[kPlayerLoopSkinnedMeshUpdate];
    if (slot == &UpdateSkinnedMeshRenderers)
        slot = nullptr;
    CleanupSkinnedMeshRendererManager();
}
} // namespace

void RegisterModule_SkinnedMesh()
{
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    callbacks.initialize.Register(&SkinnedMeshModuleInitialize);
    callbacks.bindings.Register(&SkinnedMeshModuleBindings);
    callbacks.cleanup.Register(&SkinnedMeshModuleCleanup);
}

// Life ----------------------------------------------------------------------------

void InitializeSkinnedMeshRendererManager()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = FENRA_NEW_ALIGNED(SkinnedMeshRendererManager, kMemDefault, 16)();
    if (RendererUpdater* updater = GetRendererUpdaterPtr())
    {
        updater->SetFrameCallback(kRendererSkinnedMesh, &AccumulatePendingRenderers);
        updater->RegisterRendererType(kRendererSkinnedMesh, &SkinnedTransformChangedJob, &PrepareSkinnedUpdate,
                                      &PrepareSingleSkinnedUpdate, &FinishSkinnedUpdate);
    }
    TransformHierarchyChangeDispatch& dispatch = GetTransformHierarchyChangeDispatch();
    s_RendererHierarchySystem =
        dispatch.RegisterSystem("SkinnedMeshRendererManager::kHierarchySystemInvalidationRenderer",
                                kRendererHierarchyEvents, &OnRendererHierarchyChangedCallback);
    s_RootHierarchySystem = dispatch.RegisterSystem("SkinnedMeshRendererManager::kHierarchySystemInvalidationRoot",
                                                    kRootHierarchyEvents, &OnRootHierarchyChangedCallback);
}

void CleanupSkinnedMeshRendererManager()
{
    if (s_Manager == nullptr)
        return;
    // Stops only the per-frame marking; the callbacks registered for the renderer type cope with a
    // null manager.
    if (RendererUpdater* updater = GetRendererUpdaterPtr())
        updater->SetFrameCallback(kRendererSkinnedMesh, nullptr);
    // The caches go first, clearing their interest bits while the systems still own them.
    FENRA_DELETE(s_Manager, kMemDefault);
    s_Manager = nullptr;
    TransformHierarchyChangeDispatch& dispatch = GetTransformHierarchyChangeDispatch();
    dispatch.UnregisterSystem(s_RendererHierarchySystem);
    dispatch.UnregisterSystem(s_RootHierarchySystem);
}

SkinnedMeshRendererManager* GetSkinnedMeshRendererManagerPtr()
{
    return s_Manager;
}

int GetSkinnedRendererHierarchySystem()
{
    return s_RendererHierarchySystem;
}

int GetSkinnedRootHierarchySystem()
{
    return s_RootHierarchySystem;
}

void SkinnedMeshRendererManager::SetSkinningDispatch(SkinRenderersFunction dispatch)
{
    s_SkinningDispatch = dispatch;
}

// Slots -----------------------------------------------------------------------------

SkinnedMeshRendererManager::SkinnedMeshRendererManager()
    : m_Dirty(m_Slots, true), m_Visible(m_Slots, false), m_Offscreen(m_Slots, false), m_Active(m_Slots, false),
      m_Pending(m_Slots, false), m_Renderers(m_Slots, nullptr, nullptr), m_Caches(m_Slots, nullptr, nullptr),
      m_ChainNext(m_Slots, -1, -1)
{
    for (int32_t& head : m_ChainHeads)
        head = -1;
}

SkinnedMeshRendererManager::~SkinnedMeshRendererManager()
{
    for (int32_t slot = 0; slot < m_Slots.GetCount(); ++slot)
    {
        if (m_Caches[slot] != nullptr)
            DropCache(slot);
        if (m_Renderers[slot] != nullptr)
            m_Renderers[slot]->SetManagerSlot(-1);
    }
}

// Has no effect on a renderer that already has a slot. A new slot starts out dirty, so the next
// pass tries to build its first cache.
void SkinnedMeshRendererManager::AddRenderer(SkinnedMeshRendererBase& renderer)
{
    if (renderer.GetManagerSlot() != -1)
        return;
    const int32_t slot = m_Slots.Allocate();
    renderer.SetManagerSlot(slot);
    m_Renderers[slot] = &renderer;
    m_Offscreen.Set(slot, renderer.GetUpdateWhenOffscreen());
    UpdateActiveState(slot);
}

void SkinnedMeshRendererManager::RemoveRenderer(SkinnedMeshRendererBase& renderer)
{
    const int32_t slot = renderer.GetManagerSlot();
    if (slot == -1)
        return;
    // The cache goes before the slot is released, because dropping it still needs the renderer and
    // the chain link stored under that slot.
    DropCache(slot);
    m_Slots.Release(slot);
    renderer.SetManagerSlot(-1);
}

void SkinnedMeshRendererManager::RefreshRenderer(SkinnedMeshRendererBase& renderer)
{
    const int32_t slot = renderer.GetManagerSlot();
    if (slot == -1)
        return;
    SetDirty(renderer);
    m_Offscreen.Set(slot, renderer.GetUpdateWhenOffscreen());
    UpdateActiveState(slot);
}

void SkinnedMeshRendererManager::SetVisible(SkinnedMeshRendererBase& renderer, bool visible)
{
    const int32_t slot = renderer.GetManagerSlot();
    if (slot == -1)
        return;
    m_Visible.Set(slot, visible);
    UpdateActiveState(slot);
}

void SkinnedMeshRendererManager::SetDirty(SkinnedMeshRendererBase& renderer)
{
    const int32_t slot = renderer.GetManagerSlot();
    if (slot == -1)
        return;
    // Dirty and cached exclude each other: a clean slot is taken to have a cache, and
    // UpdateRendererTransformInfo dereferences it unchecked.
    m_Dirty.Set(slot, true);
    DropCache(slot);
}

void SkinnedMeshRendererManager::UpdateCachedLocalAABB(SkinnedMeshRendererBase& renderer, const AABB& box)
{
    const int32_t slot = renderer.GetManagerSlot();
    // The box can be patched in place without rebuilding the skeleton; a dirty slot picks it up
    // from m_AABB when its cache is built.
    if (slot != -1 && !m_Dirty.Get(slot) && m_Caches[slot] != nullptr)
        m_Caches[slot]->localAABB = box;
}

// An active slot is marked pending each frame, whether its Transform changed or not. A root bone
// counts because it can move while the renderer's own Transform, the one by which the visit
// callback finds the renderer, stays still.
void SkinnedMeshRendererManager::UpdateActiveState(int32_t slot)
{
    const bool active = m_Renderers[slot]->GetRootBoneID() != 0 || m_Visible.Get(slot) || m_Offscreen.Get(slot);
    m_Active.Set(slot, active);
}

// The update pass -----------------------------------------------------------------

void SkinnedMeshRendererManager::AccumulatePendingRenderers()
{
    if (m_Active.GetSetCount() == 0)
        return;
    for (int32_t slot = 0; slot < m_Slots.GetCount(); ++slot)
    {
        // Bits only accumulate here; they stay set until TakePendingRenderers clears them, even
        // when the slot turns inactive meanwhile.
        if (m_Active.Get(slot))
            m_Pending.Set(slot, true);
    }
}

// The output must have room for the current slot count. With no slots it is left untouched, so the
// caller zeroes it beforehand.
void SkinnedMeshRendererManager::TakePendingRenderers(uint32_t* pendingOut)
{
    if (m_Slots.GetCount() == 0)
        return;
    BitSetCopy(m_Pending.GetWords(), size_t(m_Slots.GetCount()), pendingOut);
    m_Pending.ClearAll();
}

void SkinnedMeshRendererManager::UpdatePendingRenderers(const uint32_t* set, AABB* sceneBounds, int32_t frameStamp)
{
    dynamic_array<SkinnedMeshRendererBase*> dirty(kMemTempAlloc);
    dynamic_array<SkinnedMeshRendererBase*> cached(kMemTempAlloc);
    dirty.reserve(size_t(m_Dirty.GetSetCount()));
    cached.reserve(size_t(m_Slots.GetCount()));
    for (int32_t slot = 0; slot < m_Slots.GetCount(); ++slot)
    {
        if (((set[slot >> 5] >> (slot & 31)) & 1u) == 0 || m_Renderers[slot] == nullptr)
            continue;
        (m_Dirty.Get(slot) ? dirty : cached).push_back(m_Renderers[slot]);
    }
    if (cached.empty())
    {
        UpdateDeferredRenderers(dirty.data(), int(dirty.size()), sceneBounds, frameStamp);
        return;
    }
    JobRange ranges[kMaxUpdateJobs];
    // Capped because the arrays here have fixed sizes: a suggested count of 24 is cut to 16.
    const int rangeCount =
        ComputeJobRanges(ranges, int(cached.size()), ComputeJobCount(int(cached.size()), 1) < kMaxUpdateJobs
                                                         ? ComputeJobCount(int(cached.size()), 1)
                                                         : kMaxUpdateJobs);
    PendingRendererJobData jobs[kMaxUpdateJobs];
    JobWaitHandle handles[kMaxUpdateJobs];
    {
        JobBatch batch(kJobScheduleNoDefaultDependency, -1);
        for (int i = 0; i < rangeCount; ++i)
        {
            jobs[i] = {this, sceneBounds, frameStamp, cached.data() + ranges[i].start, ranges[i].count};
            batch.ScheduleJob(handles[i], &PendingRendererJob, &jobs[i]);
        }
        batch.Kick();
    }
    // The main thread works on the dirty renderers while the jobs run; a slot goes into just one
    // of the two lists, so no renderer is updated from both.
    UpdateDeferredRenderers(dirty.data(), int(dirty.size()), sceneBounds, frameStamp);
    // All jobs must finish before the return, as they point into the cached list and the jobs
    // array of this call.
    for (int i = rangeCount - 1; i >= 0; --i)
        WaitForJob(handles[i]);
}

// Needs a managed renderer whose slot is clean, since neither the slot nor the cache is checked.
void SkinnedMeshRendererManager::UpdateRendererTransformInfo(SkinnedMeshRendererBase& renderer,
                                                             RendererTransformInfo& info, AABB* boundsEntry) const
{
    UpdateTransformInfoFromCache(*m_Caches[renderer.GetManagerSlot()], info, boundsEntry);
}

// Advances the history once per frame stamp. A second run in one frame would take the matrix
// already updated as the previous one, losing the motion, and would swap the vertex buffers back.
void UpdateMotionHistory(SkinnedMeshRendererBase& renderer, int32_t frameStamp, const Matrix4x4f& savedWorldMatrix)
{
    const int32_t last = renderer.GetLastMovedFrame();
    if (last == frameStamp)
        return;
    RendererTransformInfo& info = renderer.GetWritableTransformInfo();
    // A renderer without an earlier moved frame (-1) gets its current matrix as the previous one
    // and so shows no motion. Otherwise an x position going from 2 to 5 leaves 2 in the previous
    // matrix.
    info.previousWorldMatrix = last == -1 ? info.worldMatrix : savedWorldMatrix;
    if (renderer.GetSkinnedMotionVectors())
        renderer.SwapSkinnedBuffers();
    renderer.SetLastMovedFrame(frameStamp);
}

void SkinnedMeshRendererManager::CollectRenderersToSkin()
{
    dynamic_array<SkinnedMeshRendererBase*> renderers(kMemTempAlloc);
    renderers.reserve(size_t(m_Visible.GetSetCount() + m_Offscreen.GetSetCount()));
    for (int32_t slot = 0; slot < m_Slots.GetCount(); ++slot)
    {
        if ((m_Visible.Get(slot) || m_Offscreen.Get(slot)) && m_Renderers[slot] != nullptr)
            renderers.push_back(m_Renderers[slot]);
    }
    if (!renderers.empty() && s_SkinningDispatch != nullptr)
        s_SkinningDispatch(renderers.data(), int(renderers.size()));
}

// Caches --------------------------------------------------------------------------

void SkinnedMeshRendererManager::PrepareDirtyCaches()
{
    if (m_Dirty.GetSetCount() == 0)
        return;
    for (int32_t slot = 0; slot < m_Slots.GetCount(); ++slot)
    {
        if (m_Dirty.Get(slot) && m_Renderers[slot] != nullptr)
            BuildCache(slot);
    }
}

void SkinnedMeshRendererManager::BuildCache(int32_t slot)
{
    SkinnedMeshRendererBase& renderer = *m_Renderers[slot];
    // The main-thread update recomputes "m_AABB" and clears the flag first.
    if (renderer.IsAABBDirty())
        return;
    // An empty bone list on a mesh with bind poses means that the animator's skeleton drives it.
    // Without bind poses there is nothing to map to a skeleton, so the Transform path serves, even
    // with zero bones.
    if (!renderer.GetBones().empty() || renderer.GetBindposeCount() == 0)
        BuildTransformCache(slot);
    else
        BuildAnimatorCache(slot);
}

// Caches bones given as Transforms. Any return before StoreCache leaves the slot dirty and without
// a cache, so the renderer keeps using its own main-thread update.
void SkinnedMeshRendererManager::BuildTransformCache(int32_t slot)
{
    SkinnedMeshRendererBase& renderer = *m_Renderers[slot];
    const TransformAccess own = LiveAccessOf(renderer.GetOwnTransform());
    const TransformAccess root = LiveAccessOf(renderer.GetActualRootBone());
    if (own.hierarchy == nullptr || root.hierarchy != own.hierarchy)
        return;
    const TransformHierarchy& hierarchy = *own.hierarchy;
    int32_t top = int32_t(root.index);

    const dynamic_array<PPtr<Transform>>& bones = renderer.GetBones();
    const uint32_t boneCount = uint32_t(bones.size());
    dynamic_array<int32_t> boneSlots(kMemTempAlloc);
    boneSlots.resize_uninitialized(boneCount);
    for (uint32_t j = 0; j < boneCount; ++j)
    {
        const Transform* bone = SkinnedMeshRendererBase::FindLiveTransform(bones[j].GetInstanceID());
        if (bone == nullptr)
        {
            boneSlots[j] = -1;
            continue;
        }
        const TransformAccess access = bone->GetTransformAccess();
        if (access.hierarchy != own.hierarchy)
            return;
        boneSlots[j] = int32_t(access.index);
        // Raises top until it covers the bone, so that one watched Transform reports changes for
        // the root and all bones. With the root at slot 3 and a bone at slot 5, both children of
        // slot 1, top goes from 3 to 1. The loop ends because all these slots share one hierarchy
        // root.
        while (!IsSelfOrBelow(hierarchy, boneSlots[j], top))
            top = hierarchy.parentIndex[top];
    }

    // Every bone and its ancestors, each after its parent; entry 0 is world space.
    dynamic_array<uint8_t> visited(kMemTempAlloc);
    visited.resize_fill(hierarchy.capacity, 0);
    dynamic_array<int32_t> entryOfSlot(kMemTempAlloc);
    // Left uninitialized, so only the entries of visited slots may be read.
    entryOfSlot.resize_uninitialized(hierarchy.capacity);
    dynamic_array<int32_t> entrySlots(kMemTempAlloc);
    entrySlots.push_back(-1);
    dynamic_array<int32_t> collected(kMemTempAlloc);
    for (uint32_t j = 0; j < boneCount; ++j)
    {
        collected.clear();
        // Collects upwards and stops at the first slot already listed. For the chain 7, 4, 2, with
        // 2 as the hierarchy root, the reverse loop numbers 2 as entry 1, 4 as entry 2 and 7 as
        // entry 3. A second bone 9 under 4 then adds only itself, as entry 4 with parent entry 2.
        for (int32_t s = boneSlots[j]; s != -1 && visited[s] == 0; s = hierarchy.parentIndex[s])
        {
            visited[s] = 1;
            collected.push_back(s);
        }
        for (size_t i = collected.size(); i-- > 0;)
        {
            entryOfSlot[collected[i]] = int32_t(entrySlots.size());
            entrySlots.push_back(collected[i]);
        }
    }

    uint32_t boundedCapacity;
    // Checked before the allocation, so giving up here leaves nothing to free.
    if (!CheckBoneBounds(renderer, boneCount, boundedCapacity))
        return;

    const uint32_t entryCount = uint32_t(entrySlots.size());
    CachedSkeleton* cache = AllocateCachedSkeleton(entryCount, boneCount, boundedCapacity, false);
    FillCacheHeader(*cache, renderer, top);
    cache->entryCount = entryCount;
    cache->boneCount = boneCount;
    for (uint32_t e = 1; e < entryCount; ++e)
    {
        const int32_t parent = hierarchy.parentIndex[entrySlots[e]];
        cache->entryTransform[e] = entrySlots[e];
        cache->entryParent[e] = parent == -1 ? 0 : entryOfSlot[parent];
    }
    for (uint32_t j = 0; j < boneCount; ++j)
    {
        // A missing bone falls back to entry 0 and does not fail the build. The flag records
        // whether at least one bone was real, and the matrix functions return it as their success.
        cache->boneEntry[j] = boneSlots[j] == -1 ? 0 : entryOfSlot[boneSlots[j]];
        cache->anyBoneMapped |= boneSlots[j] != -1;
    }
    if (cache->boundsFromBones)
        FillBoundedBones(*cache, *renderer.GetSkinnedMesh(), boneCount, [cache](uint32_t j) { return cache->boneEntry[j]; });
    StoreCache(slot, cache);
    // Cleared last, because from here on workers read the cache without a further check.
    m_Dirty.Set(slot, false);
}

void SkinnedMeshRendererManager::BuildAnimatorCache(int32_t slot)
{
    SkinnedMeshRendererBase& renderer = *m_Renderers[slot];
    if (GetSkinMeshFunction() == nullptr)
        return;
    const uint32_t bindposeCount = uint32_t(renderer.GetBindposeCount());
    AnimatorSkinningDescription description{};
    // Asked for with freeAfterUse false, because the cache keeps the description and it must
    // outlast a single skinning call.
    if (!renderer.FillAnimatorSkinningDescription(description, int(bindposeCount), false, true, false))
        return;
    const TransformAccess own = LiveAccessOf(renderer.GetOwnTransform());
    const TransformAccess root = LiveAccessOf(renderer.GetActualRootBone());
    if (own.hierarchy == nullptr || description.animatorTransform.hierarchy != own.hierarchy ||
        root.hierarchy != own.hierarchy)
        return;
    uint32_t boundedCapacity;
    if (!CheckBoneBounds(renderer, bindposeCount, boundedCapacity))
        return;

    CachedSkeleton* cache = AllocateCachedSkeleton(0, 0, boundedCapacity, true);
    FillCacheHeader(*cache, renderer, int32_t(description.animatorTransform.index));
    cache->animatorDriven = true;
    // No Transform is cached as an entry on this path. Entries are counted only when bounds come
    // from bones: 20 bind poses make 21, with bone 0 at entry 1 and bone 19 at entry 20.
    cache->entryCount = cache->boundsFromBones ? bindposeCount + 1 : 0;
    *cache->animatorSkinning = description;
    // The skinning function writes bone j's matrix at entry j + 1.
    if (cache->boundsFromBones)
        FillBoundedBones(*cache, *renderer.GetSkinnedMesh(), bindposeCount, [](uint32_t j) { return int32_t(j + 1); });
    StoreCache(slot, cache);
    m_Dirty.Set(slot, false);
}

void SkinnedMeshRendererManager::FillCacheHeader(CachedSkeleton& cache, SkinnedMeshRendererBase& renderer,
                                                 int32_t topIndex) const
{
    const Mesh* mesh = renderer.GetSkinnedMesh();
    // A missing mesh counts as skinned; one without bone weights does not, and then neither bounds
    // from bones nor scale stripping apply.
    const bool skinned = mesh == nullptr || HasBoneWeights(mesh);
    const TransformAccess own = renderer.GetOwnTransform()->GetTransformAccess();
    cache.animatorDriven = false;
    cache.stripScale = skinned;
    cache.multiBone = renderer.GetEffectiveQuality() != 1;
    cache.anyBoneMapped = false;
    cache.boundsFromBones = renderer.GetUpdateWhenOffscreen() && skinned;
    const Transform* top = own.hierarchy->transforms[topIndex];
    const GameObject* topObject = top != nullptr ? top->GetGameObjectPtr() : nullptr;
    cache.key = topObject != nullptr ? topObject->GetInstanceID() : 0;
    cache.hierarchy = own.hierarchy;
    cache.rendererIndex = int32_t(own.index);
    cache.rootIndex = int32_t(renderer.GetActualRootBone()->GetTransformAccess().index);
    cache.entryCount = 0;
    cache.boneCount = 0;
    cache.boundedCount = 0;
    cache.localAABB = renderer.GetStoredAABB();
}

int32_t& SkinnedMeshRendererManager::ChainHeadOf(int32_t key)
{
    // The mask takes the low bits of the hash, which reaches every chain only while kChainCount is
    // a power of two. Different keys can share a chain, so the walks compare keys as well.
    return m_ChainHeads[JenkinsIntegerHash(uint32_t(key)) & (kChainCount - 1)];
}

void SkinnedMeshRendererManager::StoreCache(int32_t slot, CachedSkeleton* cache)
{
    m_Caches[slot] = cache;
    int32_t& head = ChainHeadOf(cache->key);
    bool keyWatched = false;
    // Looks for another cache of the key before this slot is linked in, as it would find itself
    // otherwise. Only the first cache of a key has to raise the interest.
    for (int32_t s = head; s != -1 && !keyWatched; s = m_ChainNext[s])
        keyWatched = m_Caches[s]->key == cache->key;
    if (!keyWatched)
        SetHierarchyInterest(TransformOfKey(cache->key), s_RootHierarchySystem, true);
    TransformHierarchyChangeDispatch::SetSystemInterested(*cache->hierarchy, uint32_t(cache->rendererIndex),
                                                          s_RendererHierarchySystem, true);
    m_ChainNext[slot] = head;
    head = slot;
}

// Removes the slot and reports whether another cache in the chain has the same key, for which the
// walk goes on to the end. The link points at the head or at a predecessor's next field, so
// removing the first slot needs no special case.
bool SkinnedMeshRendererManager::UnlinkFromChain(int32_t slot, int32_t key)
{
    int32_t* link = &ChainHeadOf(key);
    bool keyShared = false;
    while (*link != -1)
    {
        if (*link == slot)
        {
            *link = m_ChainNext[slot];
            continue;
        }
        keyShared |= m_Caches[*link]->key == key;
        link = &m_ChainNext[*link];
    }
    m_ChainNext[slot] = -1;
    return keyShared;
}

void SkinnedMeshRendererManager::DropCache(int32_t slot)
{
    CachedSkeleton* cache = m_Caches[slot];
    if (cache == nullptr)
        return;
    // The last cache of a key takes the interest in the top Transform with it; while another one
    // is left, that one still needs the events.
    if (!UnlinkFromChain(slot, cache->key))
        SetHierarchyInterest(TransformOfKey(cache->key), s_RootHierarchySystem, false);
    SetHierarchyInterest(m_Renderers[slot]->GetOwnTransform(), s_RendererHierarchySystem, false);
    FreeCachedSkeleton(cache);
    m_Caches[slot] = nullptr;
}

// Drops all caches of one game object in a single walk, unlinking slots in place and marking them
// dirty for a rebuild. The interest in the top Transform is left for the caller to clear.
void SkinnedMeshRendererManager::OnRootHierarchyChanged(int32_t gameObjectID)
{
    int32_t* link = &ChainHeadOf(gameObjectID);
    while (*link != -1)
    {
        const int32_t slot = *link;
        CachedSkeleton* cache = m_Caches[slot];
        if (cache->key != gameObjectID)
        {
            link = &m_ChainNext[slot];
            continue;
        }
        m_Dirty.Set(slot, true);
        SetHierarchyInterest(m_Renderers[slot]->GetOwnTransform(), s_RendererHierarchySystem, false);
        FreeCachedSkeleton(cache);
        m_Caches[slot] = nullptr;
        *link = m_ChainNext[slot];
        m_ChainNext[slot] = -1;
    }
}

// Matrices -----------------------------------------------------------------------------

bool SkinnedMeshRendererManager::CalculateBoneWorldMatrices(SkinnedMeshRendererBase& renderer, Matrix4x4f* out,
                                                            int count) const
{
    const dynamic_array<PPtr<Transform>>& bones = renderer.GetBones();
    if (!bones.empty() || renderer.GetBindposeCount() == 0)
    {
        const int32_t slot = renderer.GetManagerSlot();
        const CachedSkeleton* cache = slot != -1 && !m_Dirty.Get(slot) ? m_Caches[slot] : nullptr;
        // Without a usable cache the bones are looked up one by one. A missing bone gets the
        // identity, and the call succeeds if at least one was found.
        if (cache == nullptr || cache->animatorDriven)
        {
            if (count <= 0 || bones.size() < size_t(count))
                return false;
            bool anyResolved = false;
            for (int j = 0; j < count; ++j)
            {
                const Transform* bone = SkinnedMeshRendererBase::FindLiveTransform(bones[j].GetInstanceID());
                anyResolved |= bone != nullptr;
                out[j] = bone != nullptr ? bone->GetObjectToWorldMatrix() : Matrix4x4f::identity;
            }
            return anyResolved;
        }
        if (count < 0 || cache->boneCount < uint32_t(count))
            return false;
        EntryMatrixScratch entries(cache->entryCount);
        CalculateEntryMatrices(*cache, Matrix4x4f::identity, entries.Get());
        for (int j = 0; j < count; ++j)
            out[j] = entries.Get()[cache->boneEntry[j]];
        return cache->anyBoneMapped;
    }
    const AnimatorSkinMeshFunction skin = GetSkinMeshFunction();
    // On this path the output must be 16-byte aligned, or no description is created and the call
    // fails.
    AnimatorSkinningDescription* description =
        skin != nullptr ? renderer.CreateTemporarySkinningDescription(out, count) : nullptr;
    if (description == nullptr)
        return false;
    // The function frees the description.
    skin(*description);
    return true;
}

bool SkinnedMeshRendererManager::CalculateSkinMatrices(SkinnedMeshRendererBase& renderer, const Matrix4x4f& root,
                                                       const Matrix4x4f* bindposes, Matrix4x4f* out, int count) const
{
    const int32_t slot = renderer.GetManagerSlot();
    const CachedSkeleton* cache = slot != -1 && !m_Dirty.Get(slot) ? m_Caches[slot] : nullptr;
    if (cache != nullptr && !cache->animatorDriven &&
        (!renderer.GetBones().empty() || renderer.GetBindposeCount() == 0))
    {
        if (count < 0 || cache->boneCount < uint32_t(count))
            return false;
        EntryMatrixScratch entries(cache->entryCount);
        CalculateEntryMatrices(*cache, root, entries.Get());
        // The root matrix is already part of the entries, so one multiplication per bone remains.
        // With an identity root, a bone moved up by 2 and a bind pose moving down by 2 give the
        // identity, which leaves the vertices in place.
        for (int j = 0; j < count; ++j)
            MultiplyMatrices4x4(&entries.Get()[cache->boneEntry[j]], &bindposes[j], &out[j]);
        return cache->anyBoneMapped;
    }
    if (!CalculateBoneWorldMatrices(renderer, out, count))
        return false;
    // The output first received the world matrices and is now overwritten in place with root times
    // world times bind pose, so no scratch array is needed.
    MultiplyMatrixArrayWithBase4x4(&root, out, bindposes, out, size_t(count));
    return true;
}
