#pragma once

// The per-renderer-type update table. Each renderer type that keeps cached
// transform data registers a transform-change system; renderers set its
// interest on their Transform while they are in the scene, so a move (or a
// MarkRendererChanged) leaves a pending bit that the next pass hands to the
// type's visit callback, in batches on the job workers.

#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Graphics/Mesh/RendererTypes.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Objects/Transform/TransformAccess.h"

class BaseRenderer;
class Renderer;
class RendererScene;

// What a visit callback writes through: the scene's bounds array (null while
// the renderer updated is not in the scene) and the frame of the pass.
struct RendererUpdateContext
{
    AABB* sceneBounds;
    int32_t frameStamp;
    // Where a renderer outside the scene has its scene bounds written.
    AABB scratchBounds;

    AABB& SceneBoundsOf(int sceneHandle)
    {
        return sceneBounds != nullptr && sceneHandle >= 0 ? sceneBounds[sceneHandle] : scratchBounds;
    }
};

using RendererFrameCallback = void (*)(RendererScene& scene, int32_t frameStamp);
using RendererBeginBatchCallback = RendererUpdateContext* (*)(RendererScene& scene, MemLabelId label);
using RendererBeginSingleCallback = RendererUpdateContext* (*)(RendererScene& scene, Renderer& renderer,
                                                                MemLabelId label);
using RendererEndCallback = void (*)(RendererUpdateContext* context, MemLabelId label);
// Changed transforms of the type: at most 32 per call, on several workers at once.
using RendererVisitCallback = void (*)(RendererUpdateContext* context, int jobIndex, const TransformAccess* accesses,
                                       const uint64_t* changeMasks, int count);

struct RendererTypeEntry
{
    RendererFrameCallback frame = nullptr;
    int32_t changeSystem = -1;
    RendererBeginBatchCallback beginBatch = nullptr;
    RendererBeginSingleCallback beginSingle = nullptr;
    RendererEndCallback end = nullptr;
    RendererVisitCallback visit = nullptr;
    // 0 when the system belongs to an entry with the same callbacks.
    uint8_t ownsSystem = 0;
};

class RendererUpdater
{
public:
    RendererUpdater() = default;
    // Unregisters the systems the entries own.
    ~RendererUpdater();
    RendererUpdater(const RendererUpdater&) = delete;
    RendererUpdater& operator=(const RendererUpdater&) = delete;

    void RegisterRendererType(int type, RendererVisitCallback visit, RendererBeginBatchCallback beginBatch,
                              RendererBeginSingleCallback beginSingle, RendererEndCallback end);
    void SetFrameCallback(int type, RendererFrameCallback callback);

    void RunFrameCallbacks(RendererScene& scene);
    // Once per culling pass: every owned system's pending transforms, stamped with the frame count.
    void UpdateAll(RendererScene& scene);
    // The one renderer, when it is stale.
    void UpdateRenderer(Renderer& renderer, RendererScene& scene);
    // Its type's system watches its transform and no change is pending.
    bool IsUpToDate(const Renderer& renderer) const;

    void MarkRendererChanged(const Renderer& renderer) const;
    // Watching also keeps the renderer in its transform's slot for the visits (GetWatchedRenderer).
    void WatchRenderer(const Renderer& renderer) const;
    void UnwatchRenderer(const Renderer& renderer) const;
    // The renderer last watched at a visited slot; null when none is, or when
    // the slot was copied by an instantiation before its renderer was watched.
    static Renderer* GetWatchedRenderer(const TransformAccess& access);

    const RendererTypeEntry& GetEntry(int type) const { return m_Entries[type]; }
    uint64_t GetUnionMask() const { return m_UnionMask; }
    int32_t GetFrameStamp() const { return m_FrameStamp; }

    static RendererUpdateContext* DefaultBeginBatch(RendererScene& scene, MemLabelId label);
    static RendererUpdateContext* DefaultBeginSingle(RendererScene& scene, Renderer& renderer, MemLabelId label);
    static void DefaultEnd(RendererUpdateContext* context, MemLabelId label);
    static void InitContext(RendererUpdateContext& context, RendererScene& scene);

private:
    // The renderer's Transform slot, or the null access without a game object.
    static TransformAccess GetWatchedAccess(const Renderer& renderer);
    int32_t CurrentFrame() const;

    RendererTypeEntry m_Entries[kNamedRendererTypeCount];
    uint64_t m_UnionMask = 0;
    int32_t m_FrameStamp = 0;
};

// The world matrix of the hierarchy slot: its pose composed with every ancestor's.
Matrix4x4f ComposeRendererWorldMatrix(const TransformHierarchy& hierarchy, uint32_t slot);

// Stores the renderer's new world matrix; the previous-frame matrix is
// refreshed once per frame (the new one at the renderer's first update).
void StoreRendererWorldMatrix(BaseRenderer& renderer, const Matrix4x4f& world, int32_t frameStamp);

// Exists from runtime initialisation to clean-up.
RendererUpdater& GetRendererUpdater();
RendererUpdater* GetRendererUpdaterPtr();
