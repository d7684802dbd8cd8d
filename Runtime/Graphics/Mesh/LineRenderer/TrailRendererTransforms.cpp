// The renderer-updater side of trail renderers: points recorded as their
// transforms move, and the bounds of the points and the head.

#include <cmath>

#include "Runtime/Graphics/Mesh/LineRenderer/LineRendererPipeline.h"
#include "Runtime/Graphics/Mesh/LineRenderer/TrailRenderer.h"
#include "Runtime/Graphics/Mesh/LineRenderer/TrailRendererPipeline.h"
#include "Runtime/Graphics/Mesh/RendererUpdater.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

namespace
{
// Finds a trail on the transform's game object. The result is null when the slot has no transform,
// the transform no game object or the object no trail, so callers must test it.
TrailRenderer* TrailOf(const TransformAccess& access)
{
    const Transform* transform = access.hierarchy->transforms[access.index];
    GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr
               ? static_cast<TrailRenderer*>(gameObject->QueryComponentByType(TrailRenderer::s_ClassTypeRecord))
               : nullptr;
}

Vector3f Abs(const Vector3f& v)
{
    return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

} // namespace

// Switches point recording for one transform on or off. A transform without a hierarchy is left
// alone.
void SetTrailAddPointInterest(Transform& transform, bool interested)
{
    const TransformAccess access = transform.GetTransformAccess();
    if (access.hierarchy == nullptr)
        return;
    GetTransformChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, GetTrailAddPointSystem(), interested);
    // Switching off also drops a change that is already pending, by clearing the system's bit:
    // system 5 clears bit value 32. Otherwise BeginTrailUpdateOne would still find the bit and add
    // a point.
    if (!interested && GetTrailAddPointSystem() >= 0)
        access.hierarchy->changedSystems[access.index] &= ~(uint64_t(1) << GetTrailAddPointSystem());
}

// Recording points ----------------------------------------------------------------------------

void ProcessMovedTrailTransforms(const TransformAccess* accesses, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const Transform* transform = accesses[i].hierarchy->transforms[accesses[i].index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        // Composed once before the component loop, as all trails on the object record the same
        // position.
        const Vector3f position = ComposeRendererWorldMatrix(*accesses[i].hierarchy, accesses[i].index).GetPosition();
        for (size_t c = 0; c < gameObject->GetComponentCount(); ++c)
        {
            Component* component = gameObject->GetComponentAtIndex(c);
            // A game object may carry several trails, so the walk goes on after the first; empty
            // slots are skipped.
            if (component == nullptr || !component->IsDerivedFrom(TrailRenderer::s_ClassTypeRecord))
                continue;
            auto& trail = static_cast<TrailRenderer&>(*component);
            // The order matters: the new point goes in and expired ones go out before the bounds
            // are updated, so the bounds can reflect both changes.
            trail.AddPoint(position);
            trail.RemoveExpiredPoints(0);
            trail.UpdatePointBounds(position);
        }
    }
}

// Records the points of moved trails before the default batch begins, so that
// UpdateTrailTransformInfo works with point bounds that include the latest movement. Fetching the
// change list also empties it, so the next call does not add the same move again.
RendererUpdateContext* BeginTrailUpdateAll(RendererScene& scene, MemLabelId label)
{
    if (GetTrailAddPointSystem() >= 0)
    {
        dynamic_array<TransformAccess> moved(kMemTempAlloc);
        GetTransformChangeDispatch().GetAndClearChangedTransforms(GetTrailAddPointSystem(), moved);
        ProcessMovedTrailTransforms(moved.data(), int(moved.size()));
    }
    return RendererUpdater::DefaultBeginBatch(scene, label);
}

// Does the same for a single renderer. It tests this transform's bit instead of draining the
// shared list, so other moved trails keep their pending changes. A renderer without a game object
// or transform goes straight to the default start.
RendererUpdateContext* BeginTrailUpdateOne(RendererScene& scene, Renderer& renderer, MemLabelId label)
{
    GameObject* gameObject = renderer.GetGameObjectPtr();
    const auto* transform = gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    const TransformAccess access = transform != nullptr ? transform->GetTransformAccess() : kNullTransformAccess;
    if (access.hierarchy != nullptr && GetTrailAddPointSystem() >= 0 &&
        (access.hierarchy->changedSystems[access.index] & (uint64_t(1) << GetTrailAddPointSystem())) != 0)
        ProcessMovedTrailTransforms(&access, 1);
    return RendererUpdater::DefaultBeginSingle(scene, renderer, label);
}

// Bounds and transform information -------------------------------------------------------------

void UpdateTrailTransformInfo(RendererUpdateContext* context, int, const TransformAccess* accesses, const uint64_t*,
                              int count)
{
    for (int i = 0; i < count; ++i)
    {
        TrailRenderer* renderer = TrailOf(accesses[i]);
        if (renderer == nullptr)
            continue;
        const TransformHierarchy& hierarchy = *accesses[i].hierarchy;
        const Matrix4x4f world = ComposeRendererWorldMatrix(hierarchy, accesses[i].index);
        const Vector3f origin = world.GetPosition();
        // An empty trail starts its box at its own position, not at the world origin.
        Vector3f minimum = origin;
        Vector3f maximum = origin;
        // The head counts as part of the trail: points from x 0 to 4 with the head at 6 give a box
        // from 0 to 6, so centre 3 and half size 3.
        if (renderer->HasPointBounds())
        {
            minimum = Min(renderer->GetPointBoundsMin(), origin);
            maximum = Max(renderer->GetPointBoundsMax(), origin);
        }
        const float halfWidth = renderer->GetParameters().widthMultiplier * 0.5f;
        const Vector3f centre = (maximum + minimum) * 0.5f;
        // Half the width is added on each side, because the strip spreads around its line. A
        // multiplier of 0.5 turns a half size of 3 into 3.25.
        const Vector3f extents = (maximum - minimum) * 0.5f + Vector3f(halfWidth, halfWidth, halfWidth);
        RendererTransformInfo& info = renderer->GetWritableTransformInfo();
        info.worldBounds = AABB(centre, extents);
        const Matrix4x4f inverse = InvertAffineRobust(world);
        // The centre is converted as an offset from the origin, so no translation is applied. The
        // absolute inverse axes give a box that encloses the turned one: after a quarter turn
        // about Z, extents (3, 1, 1) become (1, 3, 1).
        info.localBounds = AABB(inverse.MultiplyVector3(centre - origin), Abs(inverse.GetAxisX()) * extents.x +
                                                                             Abs(inverse.GetAxisY()) * extents.y +
                                                                             Abs(inverse.GetAxisZ()) * extents.z);
        // The scene holds its own copy of the world box, which must be written together with the
        // renderer's or the two disagree.
        context->SceneBoundsOf(renderer->GetSceneHandle()) = info.worldBounds;
        info.transformType = CalculateGlobalTransformType(hierarchy, accesses[i].index);
        StoreRendererWorldMatrix(*renderer, world, context->frameStamp);
    }
}

