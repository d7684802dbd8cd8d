// The transform-update visit of sprite renderers: world matrices and bounds
// straight from the hierarchy arrays.

#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/Mesh/RendererUpdater.h"
#include "Runtime/2D/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

// Runs over count accesses, each a hierarchy and an index into its arrays, and refreshes the
// matrix, transform type and bounds of the sprite renderer found there.
void UpdateSpriteRendererTransforms(RendererUpdateContext* context, int, const TransformAccess* accesses,
                                    const uint64_t*, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const Transform* changed = accesses[i].hierarchy->transforms[accesses[i].index];
        GameObject* gameObject = changed != nullptr ? changed->GetGameObjectPtr() : nullptr;
        auto* renderer = gameObject != nullptr ? static_cast<SpriteRenderer*>(gameObject->QueryComponentByType(
                                                     SpriteRenderer::s_ClassTypeRecord))
                                               : nullptr;
        // An empty transform slot, a missing game object and one without a sprite renderer all end
        // up here and are skipped.
        if (renderer == nullptr)
            continue;
        RendererTransformInfo& info = renderer->GetWritableTransformInfo();
        const Matrix4x4f world = ComposeRendererWorldMatrix(*accesses[i].hierarchy, accesses[i].index);
        // Sprites are flat: an odd number of negative scales does not turn them inside out.
        info.transformType = CalculateGlobalTransformType(*accesses[i].hierarchy, accesses[i].index) &
                             ~kTransformTypeOddNegativeScale;
        StoreRendererWorldMatrix(*renderer, world, context->frameStamp);
        // Uses the matrix composed above. Local extent 0.5 under a scale of -2 becomes world
        // extent 1, as extents stay positive.
        info.worldBounds = TransformAABB(info.localBounds, world);
        // The scene keeps its own copy of the bounds, so both are written in the same step.
        context->SceneBoundsOf(renderer->GetSceneHandle()) = info.worldBounds;
    }
}
