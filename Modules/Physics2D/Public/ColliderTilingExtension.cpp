#include "Modules/Physics2D/Public/ColliderTilingExtension.h"

#include <cmath>

#include "Modules/Physics2D/Public/Collider2D.h"
#include "Runtime/Geometry/RendererBounds.h"

namespace
{
constexpr float kThresholdTolerance = 0.000001f;
}

bool SpriteTilingProperty::operator==(const SpriteTilingProperty& other) const
{
    return border == other.border && pivot == other.pivot && oldSize == other.oldSize && newSize == other.newSize &&
           drawMode == other.drawMode && adaptiveTiling == other.adaptiveTiling &&
           std::fabs(adaptiveTilingThreshold - other.adaptiveTilingThreshold) <= kThresholdTolerance;
}

void ColliderTilingExtension::SetTilingProperty(const SpriteTilingProperty& property)
{
    if (property == m_TilingProperty)
        return;
    m_TilingProperty = property;
    OnTilingChanged();
}

void ColliderTilingExtension::CopyTilingFromRenderer(Collider2D&)
{
    // No sprite renderer class exists yet: there is no tiling to copy.
}

bool ColliderTilingExtension::GetSpriteBounds(Collider2D& collider, AABB& bounds)
{
    const GameObject* gameObject = collider.GetGameObjectPtr();
    return gameObject != nullptr && GetRendererLocalBounds(*gameObject, bounds);
}
