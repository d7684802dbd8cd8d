/*
 * Brings a canvas tree up to date, parent before nested canvases. UpdateCanvasBatches takes in
 * transform changes, collects the instruction list again if flagged, syncs dirty renderers and
 * schedules the geometry jobs when the list is marked for geometry. Collection walks the
 * transforms depth first, leaving one placeholder for a nested canvas where its first active
 * renderer is met, then sorts the nested canvases and numbers depths. The change queues are shared
 * by all canvases and cleared on reading, so whichever canvas drains one handles the entries of
 * the others too.
 */
#include "Runtime/UI/CanvasUpdate.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGeometryJobs.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace UI
{
namespace
{
// Null when the hierarchy slot has no transform, the transform has no game object, or that object
// carries no canvas, so callers can skip changes that don't concern one.
Canvas* CanvasOf(const TransformAccess& access)
{
    Transform* transform = access.hierarchy->transforms[access.index];
    GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? static_cast<Canvas*>(gameObject->QueryComponentByType(Canvas::s_ClassTypeRecord))
                                 : nullptr;
}

// Each change system owns one bit of the transform's 64-bit mask: system 3 tests 1 << 3 = 8. A
// negative index, a system not registered, counts as no change.
bool HasPendingChange(const Transform* transform, int system)
{
    if (transform == nullptr || system < 0)
        return false;
    const TransformAccess access = transform->GetTransformAccess();
    return access.hierarchy != nullptr && (access.hierarchy->changedSystems[access.index] & (uint64_t(1) << system)) != 0;
}

// Climbs until a canvas that overrides sorting or has no parent. Nested canvases without an
// override therefore share one root, and with it one sorting order.
Canvas* SortingRoot(const Canvas* canvas)
{
    Canvas* root = const_cast<Canvas*>(canvas);
    while (root->GetParentCanvas() != nullptr && !root->GetOverrideSorting())
        root = root->GetParentCanvas();
    return root;
}

// Adds the renderers of this canvas in hierarchy order, parents before children. The counter
// advances only for nested canvases, so it gives them collection orders 0, 1, 2 as they are met.
void CollectInstructions(Canvas& canvas, Transform& transform, int& counter)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    CanvasRenderer* renderer =
        gameObject != nullptr
            ? static_cast<CanvasRenderer*>(gameObject->QueryComponentByType(CanvasRenderer::s_ClassTypeRecord))
            : nullptr;
    bool attachedMain = false;
    if (renderer != nullptr && gameObject->IsActiveInHierarchy())
    {
        Canvas* owner = FindCanvasInParents(&transform);
        if (owner == &canvas)
        {
            renderer->AttachInstruction(canvas, canvas.GetInstructionList(), false);
            attachedMain = true;
        }
        else if (owner != nullptr)
        {
            // The renderer may sit several canvases down; climb to the one directly under this
            // canvas, since only that one gets a placeholder here.
            Canvas* nested = owner;
            while (nested->GetParentCanvas() != nullptr && nested->GetParentCanvas() != &canvas)
                nested = nested->GetParentCanvas();
            // A negative order means not met yet in this pass. Later renderers of the same nested
            // canvas find it set and add no second placeholder.
            if (nested->GetCollectionOrder() < 0.0f)
            {
                UIInstruction& placeHolder = canvas.GetInstructionList().AddNestedCanvasInstruction();
                // The nested canvas may still have a pending move; its root-space matrix must be
                // current before it is multiplied in below.
                UpdateCanvasRootSpaceMatrices(*nested);
                Transform* nestedTransform = TransformOfComponent(*nested);
                placeHolder.matrix = nested->GetInstructionList().GetRootSpaceMatrix() *
                                     (nestedTransform != nullptr ? nestedTransform->GetObjectToWorldMatrix()
                                                                 : Matrix4x4f::identity);
                if (nestedTransform != nullptr && nestedTransform->IsDerivedFrom(RectTransform::s_ClassTypeRecord))
                {
                    // A rect can have a negative size, so the corners are ordered first: x 10 with
                    // width -4 gives 6 to 10.
                    const Rectf rect = static_cast<RectTransform*>(nestedTransform)->GetRect();
                    placeHolder.localBounds = MinMaxAABB(
                        Vector3f(std::min(rect.x, rect.x + rect.width), std::min(rect.y, rect.y + rect.height), 0),
                        Vector3f(std::max(rect.x, rect.x + rect.width), std::max(rect.y, rect.y + rect.height), 0));
                }
                placeHolder.UpdateCanvasBounds();
                nested->SetCollectionOrder(float(counter));
                ++counter;
            }
            // The subtree belongs to the nested canvas, which collects it in its own update.
            return;
        }
    }
    for (size_t child = 0; child < transform.GetChildCount(); ++child)
        CollectInstructions(canvas, *transform.GetChild(child), counter);
    // The pop instruction comes after the whole subtree, so it closes what the main instruction
    // opened before the children.
    if (attachedMain && renderer->GetHasPopInstruction() && gameObject->IsActiveInHierarchy())
        renderer->AttachInstruction(canvas, canvas.GetInstructionList(), true);
}

// Placeholders leave gaps in the slots' instruction indices, and a gap is where a nested canvas is
// numbered. With slots at indices 0 and 2 and a nested canvas of three renderers, the first slot
// gets depth 0, the nested ones 1 to 3, the second slot 4.
void NumberDepths(Canvas& canvas, int& counter)
{
    CanvasInstructionList& list = canvas.GetInstructionList();
    const dynamic_array<Canvas*>& nested = canvas.GetNestedCanvases();
    size_t nextNested = 0;
    int position = 0;
    for (int s = 0; s < list.GetSlotCount(); ++s)
    {
        UIInstructionSlot* slot = list.GetSlot(s);
        if (slot == nullptr)
        {
            ++position;
            continue;
        }
        while (slot->instructionIndex > position && nextNested < nested.size())
        {
            NumberDepths(*nested[nextNested++], counter);
            ++position;
        }
        slot->absoluteDepth = counter++;
        ++position;
    }
    // What remains comes after the last slot, including nested canvases that got no placeholder.
    while (nextNested < nested.size())
        NumberDepths(*nested[nextNested++], counter);
}
}

void UpdateCanvasRootSpaceMatrices(Canvas& canvas)
{
    const int system = Canvas::GetTRSChangeSystem();
    if (!HasPendingChange(TransformOfComponent(canvas), system))
        return;
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    // The call clears the pending changes of all canvases, so each returned canvas must be handled
    // here; its own later call will find nothing pending and return early.
    GetTransformChangeDispatch().GetAndClearChangedTransforms(system, changed);
    for (const TransformAccess& access : changed)
    {
        if (Canvas* moved = CanvasOf(access))
        {
            moved->UpdateCanvasSpaceMatrix();
            moved->SetDirty(kCanvasAllDirty);
        }
    }
}

// Compares sorting layer (unless a is an overlay), then the sorting roots' order, then collection
// order. Canvases never met in collection hold -1 and go last, equal to each other: 2, -1, 0
// becomes 0, 2, -1.
bool CompareNestedCanvases(const Canvas* a, const Canvas* b)
{
    if (a->GetRenderMode() != kRenderModeScreenSpaceOverlay && a->GetSortingLayerValue() != b->GetSortingLayerValue())
        return a->GetSortingLayerValue() < b->GetSortingLayerValue();
    const int orderA = SortingRoot(a)->GetSortingOrder();
    const int orderB = SortingRoot(b)->GetSortingOrder();
    if (orderA != orderB)
        return orderA < orderB;
    if (a->GetCollectionOrder() == -1.0f)
        return false;
    return a->GetCollectionOrder() < b->GetCollectionOrder() || b->GetCollectionOrder() == -1.0f;
}

void SortCanvasInstructions(Canvas& canvas)
{
    const int siblingSystem = Canvas::GetSiblingChangeSystem();
    if (siblingSystem >= 0)
    {
        dynamic_array<TransformAccess> changed(kMemTempAlloc);
        GetTransformChangeDispatch().GetAndClearChangedTransforms(siblingSystem, changed);
        // A reordered nested canvas changes the sequence of its parent's list, so it is the parent
        // that is marked.
        for (const TransformAccess& access : changed)
        {
            Canvas* reordered = CanvasOf(access);
            if (reordered != nullptr && reordered->GetParentCanvas() != nullptr)
                reordered->GetParentCanvas()->SetDirty(kCanvasResortDirty);
        }
    }
    CanvasInstructionList& list = canvas.GetInstructionList();
    if (!list.HasFlags(kCanvasResortDirty))
        return;
    canvas.ResetInstructions();
    // Must precede the walk, which takes a negative order as not yet met.
    for (Canvas* nested : canvas.GetNestedCanvasesForSorting())
        nested->SetCollectionOrder(-1.0f);
    int counter = 0;
    if (Transform* transform = TransformOfComponent(canvas))
        CollectInstructions(canvas, *transform, counter);
    dynamic_array<Canvas*>& nested = canvas.GetNestedCanvasesForSorting();
    std::sort(nested.begin(), nested.end(), &CompareNestedCanvases);
    // Numbering follows the order of the nested list, so it has to wait for the sort.
    AssignAbsoluteDepths(canvas);
    list.ClearFlags(kCanvasResortDirty);
    // Instructions were rebuilt, so the caller must schedule geometry even if nothing else
    // changed.
    list.SetFlags(kCanvasGeometryDirty);
}

void AssignAbsoluteDepths(Canvas& canvas)
{
    int counter = 0;
    // Depths are one running count across the sorting root's tree; a change in one canvas shifts
    // those after it, so numbering restarts from the root.
    NumberDepths(*SortingRoot(&canvas), counter);
}

// The longer side times the root canvas's normalized size, where 0 stands for 0.1: 800 by 600
// gives 80. Without a RectTransform it is 120, and the result is at least 1.
int GetCanvasSortingBucketSize(const Canvas& canvas)
{
    Transform* transform = TransformOfComponent(canvas);
    if (transform == nullptr || !transform->IsDerivedFrom(RectTransform::s_ClassTypeRecord))
        return 120;
    const Rectf rect = static_cast<RectTransform*>(transform)->GetRect();
    const float size = std::max(rect.width, rect.height);
    float normalized = canvas.GetRootCanvas()->GetSortingBucketNormalizedSize();
    if (normalized == 0.0f)
        normalized = 0.1f;
    // The cap is the largest float below 2^31, keeping the cast to int in range.
    const int bucket = int(std::min(std::fabs(size) * normalized, 2147483520.0f));
    return bucket < 2 ? 1 : bucket;
}

void UpdateCanvasBatches(Canvas& canvas, bool updateRectTransform)
{
    CanvasBatches& batches = canvas.GetBatches();
    // The previous batch job may still be using these batches, so it must finish before anything
    // they refer to is changed.
    WaitForJob(batches.batchJob);
    if (updateRectTransform)
        Canvas::UpdateCanvasRectTransform(canvas, true);
    UpdateCanvasRootSpaceMatrices(canvas);
    const float alpha = canvas.GetGroupAlpha();
    // Reparented renderers can ask for a re-sort, so this runs before the sort; syncing follows it
    // because the sort attaches renderers to new instructions.
    ProcessCanvasRendererTransformChanges();
    SortCanvasInstructions(canvas);
    GetCanvasManager().SyncDirtyRenderers(canvas);
    CanvasInstructionList& list = canvas.GetInstructionList();
    if (list.HasFlags(kCanvasGeometryDirty))
    {
        CanvasGeometrySettings settings;
        settings.screenSpace = canvas.GetRenderMode() != kRenderModeWorldSpace;
        const float normalized = canvas.GetRootCanvas()->GetSortingBucketNormalizedSize();
        settings.normalizedBucketSize = normalized == 0.0f ? 0.1f : normalized;
        settings.canvasBucketSize = GetCanvasSortingBucketSize(canvas);
        settings.channelFlags = canvas.GetAdditionalShaderChannels();
        // A fully transparent canvas still schedules its jobs, but with zero instructions, which
        // replaces the earlier output by an empty one.
        ScheduleCanvasGeometryJobs(batches, alpha <= 0.0f ? 0 : list.GetInstructionCount(), list.GetInstructions(),
                                   list.GetVertexTotal(), list.GetIndexTotal(), settings, alpha);
        list.ClearFlags(kCanvasGeometryDirty);
        canvas.SetBoundsDirtyUpwards();
    }
    for (Canvas* nested : canvas.GetNestedCanvases())
        UpdateCanvasBatches(*nested, updateRectTransform);
}
}
