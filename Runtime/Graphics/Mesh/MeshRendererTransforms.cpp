// The transform-update visit of mesh renderers: world matrices and bounds
// straight from the hierarchy arrays.

#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/RendererUpdater.h"
#include "Runtime/Objects/ClassTypeRecord.h"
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

// The slot's mesh renderer: the one the updater watches there, else the game object's.
MeshRenderer* MeshRendererAt(const TransformAccess& access)
{
    Renderer* watched = RendererUpdater::GetWatchedRenderer(access);
    if (watched != nullptr &&
        ClassTypeRecord::IsRuntimeTypeIndexInRange(watched->GetRuntimeTypeIndex(), MeshRenderer::s_ClassTypeRecord))
        return static_cast<MeshRenderer*>(watched);
    const Transform* changed = access.hierarchy->transforms[access.index];
    GameObject* gameObject = changed != nullptr ? changed->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr
               ? static_cast<MeshRenderer*>(gameObject->QueryComponentByType(MeshRenderer::s_ClassTypeRecord))
               : nullptr;
}
} // namespace

void UpdateMeshRendererTransforms(RendererUpdateContext* context, int, const TransformAccess* accesses,
                                  const uint64_t*, int count)
{
    for (int i = 0; i < count; ++i)
    {
        MeshRenderer* renderer = MeshRendererAt(accesses[i]);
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
        info.worldBounds = TransformAABB(info.localBounds, world);
        context->SceneBoundsOf(renderer->GetSceneHandle()) = info.worldBounds;
    }
}
