#pragma once

// The process-wide registry of skinned mesh renderers, made by the skinned
// mesh module at its start and destroyed at its clean-up. Each renderer added
// gets a slot with a few state bits and, once it can be built, a
// CachedSkeleton. With these the manager
//  - supplies the renderer updater's callbacks of type 2: every update pass
//    brings the changed and the active renderers' transform information up to
//    date, on job workers for cached renderers and on the main thread for the
//    others;
//  - computes bone world matrices and skin matrices for the renderers;
//  - hands the renderers to skin this frame (visible, or updated off screen)
//    to the skinning dispatch.
// Caches are dropped by two hierarchy-change systems: one watches each cached
// renderer's own Transform, one the topmost Transform a cache spans.
//
// Main thread only, except the update jobs the pass schedules itself.

#include <cstdint>

#include "Runtime/Utilities/IndexPool.h"

class SkinnedMeshRendererBase;
struct AABB;
struct CachedSkeleton;
struct Matrix4x4f;
struct RendererTransformInfo;

// The skinning dispatch of the skinned-meshes step; renderers in slot order.
using SkinRenderersFunction = void (*)(SkinnedMeshRendererBase* const* renderers, int count);

class SkinnedMeshRendererManager
{
public:
    static constexpr int kChainCount = 1024;

    SkinnedMeshRendererManager();
    // Frees every cache.
    ~SkinnedMeshRendererManager();
    SkinnedMeshRendererManager(const SkinnedMeshRendererManager&) = delete;
    SkinnedMeshRendererManager& operator=(const SkinnedMeshRendererManager&) = delete;

    // Slots -------------------------------------------------------------------

    void AddRenderer(SkinnedMeshRendererBase& renderer);
    void RemoveRenderer(SkinnedMeshRendererBase& renderer);
    // After load or awake: marks dirty and re-reads "m_UpdateWhenOffscreen".
    void RefreshRenderer(SkinnedMeshRendererBase& renderer);
    void SetVisible(SkinnedMeshRendererBase& renderer, bool visible);
    // Drops the cache; it is rebuilt before the next pass.
    void SetDirty(SkinnedMeshRendererBase& renderer);
    // A clean slot's cache keeps the renderer's new "m_AABB".
    void UpdateCachedLocalAABB(SkinnedMeshRendererBase& renderer, const AABB& box);

    // Matrices (the caller's thread; read only) ----------------------------------

    // The world matrices of the first count bones; false when there are fewer
    // bones (or cached bones), count is 0 on the uncached path, or no animator
    // description can be made. Bones that do not resolve give the identity.
    bool CalculateBoneWorldMatrices(SkinnedMeshRendererBase& renderer, Matrix4x4f* out, int count) const;
    // root x bone world matrix x bind pose for each of count bones.
    bool CalculateSkinMatrices(SkinnedMeshRendererBase& renderer, const Matrix4x4f& root, const Matrix4x4f* bindposes,
                               Matrix4x4f* out, int count) const;

    // The job-safe update from the clean slot's cache; boundsEntry may be null.
    void UpdateRendererTransformInfo(SkinnedMeshRendererBase& renderer, RendererTransformInfo& info,
                                     AABB* boundsEntry) const;

    // The skinned-meshes step: the visible and off-screen renderers, in slot order, to the dispatch.
    void CollectRenderersToSkin();
    static void SetSkinningDispatch(SkinRenderersFunction dispatch);

    // State, for the update pass and for tests -----------------------------------

    int32_t GetSlotCount() const { return m_Slots.GetCount(); }
    SkinnedMeshRendererBase* GetRenderer(int32_t slot) const { return m_Renderers[slot]; }
    const CachedSkeleton* GetCache(int32_t slot) const { return m_Caches[slot]; }
    bool IsDirty(int32_t slot) const { return m_Dirty.Get(slot); }
    bool IsVisible(int32_t slot) const { return m_Visible.Get(slot); }
    bool IsActive(int32_t slot) const { return m_Active.Get(slot); }
    bool IsPending(int32_t slot) const { return m_Pending.Get(slot); }
    int32_t GetDirtyCount() const { return m_Dirty.GetSetCount(); }
    int32_t GetActiveCount() const { return m_Active.GetSetCount(); }
    int32_t GetPendingCount() const { return m_Pending.GetSetCount(); }

    // The update pass (the type-2 callbacks) -------------------------------------

    // Every active slot joins the pending set.
    void AccumulatePendingRenderers();
    // Builds the cache of every dirty slot that can have one.
    void PrepareDirtyCaches();
    void BuildCache(int32_t slot);
    // The pending bits into pendingOut (slot-count bits), then the pending set is emptied.
    void TakePendingRenderers(uint32_t* pendingOut);
    // Updates the set's renderers: cached ones on up to 16 jobs, dirty ones here meanwhile.
    void UpdatePendingRenderers(const uint32_t* set, AABB* sceneBounds, int32_t frameStamp);

    // Hierarchy changes ------------------------------------------------------------

    // Drops every cache whose top Transform belongs to the game object.
    void OnRootHierarchyChanged(int32_t gameObjectID);

private:
    void UpdateActiveState(int32_t slot);
    void BuildTransformCache(int32_t slot);
    void BuildAnimatorCache(int32_t slot);
    void FillCacheHeader(CachedSkeleton& cache, SkinnedMeshRendererBase& renderer, int32_t topIndex) const;
    void StoreCache(int32_t slot, CachedSkeleton* cache);
    void DropCache(int32_t slot);
    int32_t& ChainHeadOf(int32_t key);
    // Takes the slot out of its chain; whether another cache in it has the same key.
    bool UnlinkFromChain(int32_t slot, int32_t key);

    IndexPool m_Slots;
    // The slot has no valid cache.
    IndexPoolCountedBitColumn m_Dirty;
    IndexPoolCountedBitColumn m_Visible;
    // "m_UpdateWhenOffscreen".
    IndexPoolCountedBitColumn m_Offscreen;
    // Updated in every pass: a root bone is set, or visible, or off-screen.
    IndexPoolCountedBitColumn m_Active;
    // Active renderers collected for the current pass.
    IndexPoolCountedBitColumn m_Pending;
    IndexPoolDataColumn<SkinnedMeshRendererBase*> m_Renderers;
    IndexPoolDataColumn<CachedSkeleton*> m_Caches;
    // The next slot in the same hash chain.
    IndexPoolDataColumn<int32_t> m_ChainNext;
    int32_t m_ChainHeads[kChainCount];
};

// The previous world matrix and the skinned-buffer swap, once per frame stamp.
void UpdateMotionHistory(SkinnedMeshRendererBase& renderer, int32_t frameStamp, const Matrix4x4f& savedWorldMatrix);

// Creates and registers the manager (a second call does nothing); undone by
// CleanupSkinnedMeshRendererManager. The skinned-mesh module calls them.
void InitializeSkinnedMeshRendererManager();
void CleanupSkinnedMeshRendererManager();
SkinnedMeshRendererManager* GetSkinnedMeshRendererManagerPtr();
// The hierarchy-change systems: -1 outside the manager's life.
int GetSkinnedRendererHierarchySystem();
int GetSkinnedRootHierarchySystem();
