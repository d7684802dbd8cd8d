/*
 * Looks up a game object's renderer component and reads its bounds through the function pointers
 * of an installed query, so this code needs no renderer class. Both bounds functions go through
 * the same lookup, which finds nothing while no query is set.
 */
#include "Runtime/Geometry/RendererBounds.h"

#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
const RendererBoundsQuery* s_Query = nullptr;

Component* FindRenderer(const GameObject& gameObject)
{
    if (s_Query == nullptr)
        return nullptr;
    return gameObject.QueryComponentByType(*s_Query->rendererClass);
}
} // namespace

void SetRendererBoundsQuery(const RendererBoundsQuery* query)
{
    // Only the pointer is kept, so the query must outlive its use here.
    s_Query = query;
}

const RendererBoundsQuery* GetRendererBoundsQuery()
{
    return s_Query;
}

bool GetRendererWorldBounds(const GameObject& gameObject, AABB& bounds)
{
    if (Component* renderer = FindRenderer(gameObject))
    {
        s_Query->getWorldAABB(*renderer, bounds);
        // One nonzero component is enough: a flat box of extent (1, 1, 0) counts as bounds.
        if (bounds.m_Extent != Vector3f::zero)
            return true;
    }
    bounds = AABB::zero;
    return false;
}

AABB GetRendererWorldBounds(const GameObject& gameObject)
{
    AABB bounds;
    GetRendererWorldBounds(gameObject, bounds);
    return bounds;
}

bool GetRendererLocalBounds(const GameObject& gameObject, AABB& bounds)
{
    Component* renderer = FindRenderer(gameObject);
    const auto* transform =
        static_cast<const Transform*>(gameObject.QueryComponentByType(Transform::s_ClassTypeRecord));
    if (renderer != nullptr && transform != nullptr)
    {
        Matrix4x4f rendererToWorld;
        AABB localBounds;
        s_Query->getTransformInfo(*renderer, rendererToWorld, localBounds);
        if (localBounds.m_Extent != Vector3f::zero)
        {
            // The product applies right to left: renderer space to world, then world to the game
            // object's space.
            bounds = TransformAABB(localBounds, transform->GetWorldToLocalMatrix() * rendererToWorld);
            return true;
        }
    }
    bounds = AABB::zero;
    return false;
}
