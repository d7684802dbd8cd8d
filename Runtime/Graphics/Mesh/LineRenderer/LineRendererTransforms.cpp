// The renderer-updater visit of line renderers: the world matrix and the
// boxes of the points, widened by half the width multiplier.

#include <cmath>

#include "Runtime/Graphics/Mesh/LineRenderer/LineRenderer.h"
#include "Runtime/Graphics/Mesh/LineRenderer/LineRendererPipeline.h"
#include "Runtime/Graphics/Mesh/RendererUpdater.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

namespace
{
// Bounds -------------------------------------------------------------------------------------

Vector3f Abs(const Vector3f& v)
{
    return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

// The box through a matrix's 3x3 part: centre M·c, extents |M|·e.
AABB TransformBox(const Matrix4x4f& m, const Vector3f& centre, const Vector3f& extents)
{
    // Absolute columns keep the box enclosing after a turn, since signed ones could cancel. A
    // quarter turn about z takes extents (2, 1, 0) to (1, 2, 0). The translation is left out, so
    // callers account for it themselves.
    return AABB(m.MultiplyVector3(centre), Abs(m.GetAxisX()) * extents.x + Abs(m.GetAxisY()) * extents.y +
                                               Abs(m.GetAxisZ()) * extents.z);
}

void ComputeLineBounds(const LineRenderer& renderer, const Matrix4x4f& world, AABB& worldBox, AABB& localBox)
{
    const dynamic_array<Vector3f>& positions = renderer.GetPositions();
    const Vector3f origin = world.GetPosition();
    // Without points there is no first element to seed the minimum and maximum, so both boxes
    // shrink to a point at the transform's origin.
    if (positions.empty())
    {
        worldBox = AABB(origin, Vector3f(0, 0, 0));
        localBox = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }
    Vector3f minimum = positions[0];
    Vector3f maximum = positions[0];
    for (const Vector3f& p : positions)
    {
        minimum = Min(minimum, p);
        maximum = Max(maximum, p);
    }
    // Points (0, 0, 0) and (4, 0, 0) with a multiplier of 0.5 give centre (2, 0, 0) and extents
    // (2.25, 0.25, 0.25).
    const float halfWidth = renderer.GetParameters().widthMultiplier * 0.5f;
    const Vector3f centre = (maximum + minimum) * 0.5f;
    const Vector3f extents = (maximum - minimum) * 0.5f + Vector3f(halfWidth, halfWidth, halfWidth);
    if (renderer.GetUseWorldSpace())
    {
        worldBox = AABB(centre, extents);
        // The origin is subtracted first because only the inverse's 3x3 part is applied. A
        // vanishing matrix has a zero inverse, which collapses the local box to a point.
        localBox = TransformBox(InvertAffineRobust(world), centre - origin, extents);
    }
    else
    {
        localBox = AABB(centre, extents);
        // The extents already hold the half width here, so the transform's scale widens the line's
        // margin too.
        const AABB moved = TransformBox(world, centre, extents);
        worldBox = AABB(moved.m_Center + origin, moved.m_Extent);
    }
}

} // namespace

// Bounds and transform information -------------------------------------------------------------

void UpdateLineTransformInfo(RendererUpdateContext* context, int, const TransformAccess* accesses, const uint64_t*,
                             int count)
{
    for (int i = 0; i < count; ++i)
    {
        const TransformHierarchy& hierarchy = *accesses[i].hierarchy;
        const Transform* changed = hierarchy.transforms[accesses[i].index];
        GameObject* gameObject = changed != nullptr ? changed->GetGameObjectPtr() : nullptr;
        auto* renderer = gameObject != nullptr ? static_cast<LineRenderer*>(
                                                     gameObject->QueryComponentByType(LineRenderer::s_ClassTypeRecord))
                                               : nullptr;
        if (renderer == nullptr)
            continue;
        RendererTransformInfo& info = renderer->GetWritableTransformInfo();
        const Matrix4x4f world = ComposeRendererWorldMatrix(hierarchy, accesses[i].index);
        ComputeLineBounds(*renderer, world, info.worldBounds, info.localBounds);
        // The scene's copy must follow the renderer's own box on each visit, or the two would
        // disagree.
        context->SceneBoundsOf(renderer->GetSceneHandle()) = info.worldBounds;
        info.transformType = CalculateGlobalTransformType(hierarchy, accesses[i].index);
        // The previous matrix moves on once per frame stamp. If A becomes B and then C within one
        // frame, the second visit leaves A as the previous matrix.
        if (renderer->GetLastMovedFrame() != context->frameStamp)
        {
            // A stamp of -1 means no earlier visit recorded a matrix, so the current one stands in
            // and the first frame shows no motion.
            info.previousWorldMatrix = renderer->GetLastMovedFrame() == -1 ? world : info.worldMatrix;
            renderer->SetLastMovedFrame(context->frameStamp);
        }
        // Stored last, because the step above still reads the old matrix.
        info.worldMatrix = world;
    }
}

