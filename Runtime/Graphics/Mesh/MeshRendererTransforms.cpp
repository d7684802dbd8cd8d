// The transform-update visit of mesh renderers: world matrices and bounds
// straight from the hierarchy arrays.

#include <cmath>

#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/RendererUpdater.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

namespace
{
Vector3f XYZ(const Vector4f& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// The world matrix of the hierarchy slot: its pose composed with every ancestor's.
Matrix4x4f ComposeWorldMatrix(const TransformHierarchy& hierarchy, uint32_t slot)
{
    Matrix4x4f world;
    const TransformPose& own = hierarchy.poses[slot];
    world.SetTRS(XYZ(own.localPosition), own.localRotation, XYZ(own.localScale));
    for (int32_t parent = hierarchy.parentIndex[slot]; parent != -1; parent = hierarchy.parentIndex[parent])
    {
        const TransformPose& pose = hierarchy.poses[parent];
        Matrix4x4f level;
        level.SetTRS(XYZ(pose.localPosition), pose.localRotation, XYZ(pose.localScale));
        Matrix4x4f product;
        MultiplyMatrices3x4(level, world, product);
        world = product;
    }
    return world;
}

// The box carried by the matrix: the centre as a point, the extent by the absolute 3x3 part.
AABB TransformBounds(const AABB& local, const Matrix4x4f& matrix)
{
    AABB result;
    result.m_Center = matrix.MultiplyPoint3(local.m_Center);
    for (int row = 0; row < 3; ++row)
    {
        result.m_Extent[row] = std::fabs(matrix.Get(row, 0)) * local.m_Extent.x +
                               std::fabs(matrix.Get(row, 1)) * local.m_Extent.y +
                               std::fabs(matrix.Get(row, 2)) * local.m_Extent.z;
    }
    return result;
}
} // namespace

void UpdateMeshRendererTransforms(RendererUpdateContext* context, int, const TransformAccess* accesses,
                                  const uint64_t*, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const Transform* changed = accesses[i].hierarchy->transforms[accesses[i].index];
        GameObject* gameObject = changed != nullptr ? changed->GetGameObjectPtr() : nullptr;
        auto* renderer = gameObject != nullptr ? static_cast<MeshRenderer*>(
                                                     gameObject->QueryComponentByType(MeshRenderer::s_ClassTypeRecord))
                                               : nullptr;
        if (renderer == nullptr)
            continue;
        TransformAccess access = accesses[i];
        if (renderer->IsStaticBatched())
        {
            const Transform* root = renderer->GetRenderTransform();
            access = root != nullptr ? root->GetTransformAccess() : kNullTransformAccess;
            if (access.hierarchy == nullptr)
                continue;
        }
        RendererTransformInfo& info = renderer->GetWritableTransformInfo();
        const Matrix4x4f world = ComposeWorldMatrix(*access.hierarchy, access.index);
        info.transformType = CalculateGlobalTransformType(*access.hierarchy, access.index);
        if (renderer->GetLastMovedFrame() != context->frameStamp)
        {
            info.previousWorldMatrix = renderer->GetLastMovedFrame() == -1 ? world : info.worldMatrix;
            renderer->SetLastMovedFrame(context->frameStamp);
        }
        info.worldMatrix = world;
        info.worldBounds = TransformBounds(info.localBounds, world);
        context->SceneBoundsOf(renderer->GetSceneHandle()) = info.worldBounds;
    }
}
