#pragma once

// The collider side that follows a sprite renderer's slicing or tiling.

#include "Runtime/2D/Common/SpriteTilingProperties.h"

class Collider2D;
class SpriteRenderer;
struct AABB;

// The second base of colliders that can follow their sprite renderer's tiling.
class ColliderTilingExtension
{
public:
    virtual ~ColliderTilingExtension() = default;
    virtual void ResetToDefaults() { m_AutoTiling = false; }
    // The tiling property changed: the collider rebuilds.
    virtual void OnTilingChanged() = 0;

    bool IsTilingActive() const { return m_AutoTiling && m_TilingProperty.drawMode != 0; }
    // A changed tiling property is copied and the collider told.
    void SetTilingProperty(const SpriteTilingProperties& property);
    // The renderer's current tiling, when the GameObject has a sprite renderer.
    void CopyTilingFromRenderer(Collider2D& collider);
    // The sprite's local bounds, else the renderer's; false without either or when empty.
    bool GetSpriteBounds(Collider2D& collider, AABB& bounds);

    bool m_AutoTiling = false;
    SpriteTilingProperties m_TilingProperty;
};

// The sprite renderer on the collider's GameObject, or null.
const SpriteRenderer* FindSpriteRenderer(const Collider2D& collider);
