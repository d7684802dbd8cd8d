/*
 * Carries transform changes to per-type visit callbacks. Registration gives an entry a
 * transform-change system, or lets it share that of an entry with the same callbacks; watching a
 * renderer sets that system's interest on its transform slot and marks it pending. UpdateAll then
 * visits the pending slots of each owned system between a begin and an end callback, while
 * UpdateRenderer does the same for one stale renderer. The matrix helpers at the end compose a
 * slot's world matrix and store it along with the previous one.
 */
#include "Runtime/Graphics/Mesh/RendererUpdater.h"

#include "Runtime/Graphics/Mesh/BaseRenderer.h"
#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

namespace
{
RuntimeStatic<RendererUpdater> s_RendererUpdater(kMemRenderer, "Renderer", "RendererUpdater",
                                                 kRuntimeStaticCreateOnRuntimeInitialize);

// Interest kinds of a renderer type's system: position, rotation, scale and the owner's own marks.
constexpr uint32_t kRendererSystemInterest = kTransformInterestPositionRotationScale | kTransformInterestOwner;

struct VisitPass
{
    RendererVisitCallback visit;
    RendererUpdateContext* context;
};

// Adapts the dispatch's untyped callback to the type's visit. The batches share one VisitPass,
// which is only read here.
void VisitBatch(void* userData, int jobIndex, const TransformAccess* accesses, const uint64_t* masks, int count)
{
    const VisitPass& pass = *static_cast<const VisitPass*>(userData);
    pass.visit(pass.context, jobIndex, accesses, masks, count);
}

bool IsValidType(int type)
{
    return type >= 0 && type < kNamedRendererTypeCount;
}
} // namespace

RendererUpdater& GetRendererUpdater()
{
    return s_RendererUpdater.Get();
}

RendererUpdater* GetRendererUpdaterPtr()
{
    return s_RendererUpdater.GetIfExists();
}

RendererUpdater::~RendererUpdater()
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    for (RendererTypeEntry& entry : m_Entries)
    {
        // A shared system is left to the entry that owns it, so it is not unregistered twice.
        if (entry.ownsSystem != 0)
            dispatch.UnregisterSystem(entry.changeSystem);
    }
}

void RendererUpdater::RegisterRendererType(int type, RendererVisitCallback visit, RendererBeginBatchCallback beginBatch,
                                           RendererBeginSingleCallback beginSingle, RendererEndCallback end)
{
    if (!IsValidType(type))
        return;
    RendererTypeEntry& entry = m_Entries[type];
    // The same registration again (a class started anew) keeps its system.
    if (entry.changeSystem != -1 && entry.visit == visit && entry.beginBatch == beginBatch && entry.end == end)
    {
        // beginSingle is not part of the comparison above, so it may differ and is refreshed.
        entry.beginSingle = beginSingle;
        return;
    }
    entry.visit = visit;
    entry.beginBatch = beginBatch;
    entry.beginSingle = beginSingle;
    entry.end = end;
    for (int other = 0; other < kNamedRendererTypeCount; ++other)
    {
        const RendererTypeEntry& candidate = m_Entries[other];
        // Equal callbacks mean one shared system: if type 4 repeats the callbacks of type 3, it
        // takes over that system number with ownsSystem 0, and UpdateAll visits the slots of both
        // types in a single pass.
        if (other != type && candidate.changeSystem != -1 && candidate.visit == visit &&
            candidate.beginBatch == beginBatch && candidate.end == end)
        {
            entry.changeSystem = candidate.changeSystem;
            entry.ownsSystem = 0;
            return;
        }
    }
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    entry.changeSystem = dispatch.RegisterSystem(GetRendererTypeName(type), kRendererSystemInterest);
    entry.ownsSystem = entry.changeSystem != -1 ? 1 : 0;
    // Recomputed after a new system, since MarkRendererChanged can only set bits that are in this
    // mask.
    m_UnionMask = dispatch.CombineInterestMasks(kTransformInterestOwner);
}

void RendererUpdater::SetFrameCallback(int type, RendererFrameCallback callback)
{
    if (IsValidType(type))
        m_Entries[type].frame = callback;
}

int32_t RendererUpdater::CurrentFrame() const
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// Passes on the stamp that the last UpdateAll stored, or 0 before the first one; the frame count
// is not read here.
void RendererUpdater::RunFrameCallbacks(RendererScene& scene)
{
    for (const RendererTypeEntry& entry : m_Entries)
    {
        if (entry.frame != nullptr)
            entry.frame(scene, m_FrameStamp);
    }
}

void RendererUpdater::UpdateAll(RendererScene& scene)
{
    m_FrameStamp = CurrentFrame();
    RendererUpdateContext* contexts[kNamedRendererTypeCount] = {};
    for (int type = 0; type < kNamedRendererTypeCount; ++type)
    {
        const RendererTypeEntry& entry = m_Entries[type];
        if (entry.ownsSystem == 0)
            continue;
        // The contexts of all owned systems are created before the first visit and ended after the
        // last, so they are alive together.
        contexts[type] = entry.beginBatch(scene, kMemTempAlloc);
        contexts[type]->frameStamp = m_FrameStamp;
    }
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    for (int type = 0; type < kNamedRendererTypeCount; ++type)
    {
        const RendererTypeEntry& entry = m_Entries[type];
        if (entry.ownsSystem == 0)
            continue;
        VisitPass pass{entry.visit, contexts[type]};
        // Only the entry's own bit is asked for, so system 5 gives mask 32. The pass is a local,
        // so the call must be done with it before this round ends.
        dispatch.VisitChangedTransforms(uint64_t(1) << entry.changeSystem, &VisitBatch, &pass, nullptr);
    }
    for (int type = 0; type < kNamedRendererTypeCount; ++type)
    {
        if (m_Entries[type].ownsSystem != 0)
            m_Entries[type].end(contexts[type], kMemTempAlloc);
    }
}

TransformAccess RendererUpdater::GetWatchedAccess(const Renderer& renderer)
{
    const GameObject* gameObject = renderer.GetGameObjectPtr();
    auto* transform = gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
    if (transform == nullptr)
        return kNullTransformAccess;
    transform->EnsureHierarchy();
    return transform->GetTransformAccess();
}

// Tests two bits of the slot: the type's system must watch it and must have no change pending.
// Without a system or a transform the renderer counts as stale. Its type indexes the entries
// directly, so it must lie in 0 to 11.
bool RendererUpdater::IsUpToDate(const Renderer& renderer) const
{
    const int system = m_Entries[renderer.GetRendererType()].changeSystem;
    const TransformAccess access = GetWatchedAccess(renderer);
    if (system == -1 || access.hierarchy == nullptr)
        return false;
    const uint64_t bit = uint64_t(1) << system;
    return (access.hierarchy->interestedSystems[access.index] & bit) != 0 &&
           (access.hierarchy->changedSystems[access.index] & bit) == 0;
}

void RendererUpdater::UpdateRenderer(Renderer& renderer, RendererScene& scene)
{
    if (IsUpToDate(renderer))
        return;
    const RendererTypeEntry& entry = m_Entries[renderer.GetRendererType()];
    const TransformAccess access = GetWatchedAccess(renderer);
    if (entry.beginSingle == nullptr || entry.visit == nullptr || access.hierarchy == nullptr)
        return;
    RendererUpdateContext* context = entry.beginSingle(scene, renderer, kMemTempAlloc);
    context->frameStamp = CurrentFrame();
    // A null array makes SceneBoundsOf hand out scratchBounds, so a visit has somewhere to write
    // without a scene handle.
    if (renderer.GetSceneHandle() == -1)
        context->sceneBounds = nullptr;
    // The visit gets the bit of the type's system, for example 8 for system 3; bit 0 is used when
    // the type has none.
    const uint64_t mask = entry.changeSystem != -1 ? uint64_t(1) << entry.changeSystem : 1;
    entry.visit(context, 0, &access, &mask, 1);
    entry.end(context, kMemTempAlloc);
}

// Sets the bits of the systems that both take owner marks and watch this slot: a union mask of 6
// and an interest of 5 leave only 4. The same bits go into the hierarchy's pendingSystems, and the
// hierarchy is queued, so a change is reported without a move.
void RendererUpdater::MarkRendererChanged(const Renderer& renderer) const
{
    const TransformAccess access = GetWatchedAccess(renderer);
    if (access.hierarchy == nullptr)
        return;
    TransformHierarchy& hierarchy = *access.hierarchy;
    const uint64_t bits = m_UnionMask & hierarchy.interestedSystems[access.index];
    hierarchy.changedSystems[access.index] |= bits;
    hierarchy.pendingSystems |= bits;
    GetTransformChangeDispatch().QueueHierarchy(hierarchy);
}

void RendererUpdater::WatchRenderer(const Renderer& renderer) const
{
    const int system = m_Entries[renderer.GetRendererType()].changeSystem;
    const TransformAccess access = GetWatchedAccess(renderer);
    if (system == -1 || access.hierarchy == nullptr)
        return;
    // Interest has to be set before the mark below, because MarkRendererChanged drops the bits of
    // systems that do not watch the slot. The mark makes a newly watched renderer pending even if
    // it never moves.
    GetTransformChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, system, true);
    access.hierarchy->renderers[access.index] = const_cast<Renderer*>(&renderer);
    MarkRendererChanged(renderer);
}

void RendererUpdater::UnwatchRenderer(const Renderer& renderer) const
{
    const int system = m_Entries[renderer.GetRendererType()].changeSystem;
    const TransformAccess access = GetWatchedAccess(renderer);
    if (access.hierarchy == nullptr)
        return;
    if (system != -1)
        GetTransformChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, system, false);
    // Another renderer of the game object may have been watched since.
    if (access.hierarchy->renderers[access.index] == &renderer)
        access.hierarchy->renderers[access.index] = nullptr;
}

Renderer* RendererUpdater::GetWatchedRenderer(const TransformAccess& access)
{
    return access.hierarchy->renderers[access.index];
}

RendererUpdateContext* RendererUpdater::DefaultBeginBatch(RendererScene& scene, MemLabelId label)
{
    auto* context = FENRA_NEW(RendererUpdateContext, label)();
    InitContext(*context, scene);
    return context;
}

RendererUpdateContext* RendererUpdater::DefaultBeginSingle(RendererScene& scene, Renderer&, MemLabelId label)
{
    return DefaultBeginBatch(scene, label);
}

// The label must be the one the context was allocated with; UpdateAll and UpdateRenderer pass
// kMemTempAlloc at both ends.
void RendererUpdater::DefaultEnd(RendererUpdateContext* context, MemLabelId label)
{
    FENRA_DELETE(context, label);
}

void RendererUpdater::InitContext(RendererUpdateContext& context, RendererScene& scene)
{
    context.sceneBounds = scene.GetWritableBounds();
    context.frameStamp = -1;
    context.scratchBounds = AABB::zero;
}

void StoreRendererWorldMatrix(BaseRenderer& renderer, const Matrix4x4f& world, int32_t frameStamp)
{
    RendererTransformInfo& info = renderer.GetWritableTransformInfo();
    // Only the first store of a frame replaces the previous matrix, and it must do so before
    // worldMatrix is overwritten. For a first update A in frame 7, B again in frame 7 and C in
    // frame 9, the previous matrix is A, A and then B.
    if (renderer.GetLastMovedFrame() != frameStamp)
    {
        info.previousWorldMatrix = renderer.GetLastMovedFrame() == -1 ? world : info.worldMatrix;
        renderer.SetLastMovedFrame(frameStamp);
    }
    info.worldMatrix = world;
}

// Walks from the slot up to the root, whose parentIndex is -1, and puts each ancestor's matrix on
// the left. Without rotation, a child at x = 1 under a root at x = 10 with scale 2 ends at x = 12.
Matrix4x4f ComposeRendererWorldMatrix(const TransformHierarchy& hierarchy, uint32_t slot)
{
    auto xyz = [](const Vector4f& v) { return Vector3f(v.x, v.y, v.z); };
    Matrix4x4f world;
    const TransformPose& own = hierarchy.poses[slot];
    world.SetTRS(xyz(own.localPosition), own.localRotation, xyz(own.localScale));
    for (int32_t parent = hierarchy.parentIndex[slot]; parent != -1; parent = hierarchy.parentIndex[parent])
    {
        const TransformPose& pose = hierarchy.poses[parent];
        Matrix4x4f level;
        level.SetTRS(xyz(pose.localPosition), pose.localRotation, xyz(pose.localScale));
        Matrix4x4f product;
        MultiplyMatrices3x4(level, world, product);
        world = product;
    }
    return world;
}
