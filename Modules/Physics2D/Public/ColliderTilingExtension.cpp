/*
 * Keeps a collider's copy of its sprite renderer's tiling current. SetTilingProperty takes a value
 * handed in and has the collider rebuild when it differs; CopyTilingFromRenderer fetches the value
 * itself and stores it without calling OnTilingChanged. Both renderer lookups go through the
 * collider's GameObject and accept a collider that has none.
 */
#include "Modules/Physics2D/Public/ColliderTilingExtension.h"

#include "Modules/Physics2D/Public/Collider2D.h"
#include "Runtime/Geometry/RendererBounds.h"
#include "Runtime/2D/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/Objects/GameObject.h"

void ColliderTilingExtension::SetTilingProperty(const SpriteTilingProperties& property)
{
    if (property == m_TilingProperty)
        return;
    m_TilingProperty = property;
    OnTilingChanged();
}

void ColliderTilingExtension::CopyTilingFromRenderer(Collider2D& collider)
{
    const SpriteRenderer* renderer = FindSpriteRenderer(collider);
    if (renderer == nullptr)
        return;
    // Starts from the stored property, so a field that GetTilingProperty leaves alone keeps its
    // value and does not count as a change.
    SpriteTilingProperties property = m_TilingProperty;
    renderer->GetTilingProperty(property);
    if (!(property == m_TilingProperty))
        m_TilingProperty = property;
}

const SpriteRenderer* FindSpriteRenderer(const Collider2D& collider)
{
    const GameObject* gameObject = collider.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<const SpriteRenderer*>(
                                       gameObject->QueryComponentByType(SpriteRenderer::s_ClassTypeRecord))
                                 : nullptr;
}

bool ColliderTilingExtension::GetSpriteBounds(Collider2D& collider, AABB& bounds)
{
    const GameObject* gameObject = collider.GetGameObjectPtr();
    return gameObject != nullptr && GetRendererLocalBounds(*gameObject, bounds);
}
