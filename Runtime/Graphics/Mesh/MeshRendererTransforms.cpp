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
// The slot's mesh renderer: the one the updater watches there, else the game object's.
MeshRenderer* MeshRendererAt(const TransformAccess& access)
{
    // The type must be checked before the cast, as the updater may watch another kind of renderer
    // at this slot.
    Renderer* watched = RendererUpdater::GetWatchedRenderer(access);
    if (watched != nullptr &&
        ClassTypeRecord::IsRuntimeTypeIndexInRange(watched->GetRuntimeTypeIndex(), MeshRenderer::s_ClassTypeRecord))
        return static_cast<MeshRenderer*>(watched);
    // The slot may hold no transform, or one without a game object; both give null and the caller
    // skips it.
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
        // A static-batched renderer takes its matrix from its render transform, not from the
        // transform that changed. If there is none, it keeps its old matrices and bounds.
        if (renderer->IsStaticBatched())
        {
            const Transform* root = renderer->GetRenderTransform();
            access = root != nullptr ? root->GetTransformAccess() : kNullTransformAccess;
            if (access.hierarchy == nullptr)
                continue;
        }
        RendererTransformInfo& info = renderer->GetWritableTransformInfo();
        const Matrix4x4f world = ComposeRendererWorldMatrix(*access.hierarchy, access.index);
        info.transformType = CalculateGlobalTransformType(*access.hierarchy, access.index);
        // The previous matrix is saved once per frame stamp, before worldMatrix is overwritten. On
        // a second visit with the same stamp only the current matrix changes, so the previous one
        // still belongs to the earlier frame. A stamp of -1 means no earlier matrix exists, and
        // using the new one for both shows no motion.
        if (renderer->GetLastMovedFrame() != context->frameStamp)
        {
            info.previousWorldMatrix = renderer->GetLastMovedFrame() == -1 ? world : info.worldMatrix;
            renderer->SetLastMovedFrame(context->frameStamp);
        }
        info.worldMatrix = world;
        info.worldBounds = TransformAABB(info.localBounds, world);
        // The scene keeps its own copy of the bounds, which must follow each change here.
        context->SceneBoundsOf(renderer->GetSceneHandle()) = info.worldBounds;
    }
}
