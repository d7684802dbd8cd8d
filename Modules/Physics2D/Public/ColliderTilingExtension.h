#pragma once

// How a sprite renderer's sprite is sliced or tiled, as a collider copies it
// from the renderer, and the collider side that follows it.

#include <cstdint>

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialization/MathTransfers.h"

class Collider2D;
class SpriteRenderer;
struct AABB;

struct SpriteTilingProperty
{
    static const char* GetTypeString() { return "SpriteTilingProperty"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(border, "border");
        transfer.Transfer(pivot, "pivot");
        transfer.Transfer(oldSize, "oldSize");
        transfer.Transfer(newSize, "newSize");
        transfer.Transfer(adaptiveTilingThreshold, "adaptiveTilingThreshold");
        transfer.Transfer(drawMode, "drawMode");
        transfer.Transfer(adaptiveTiling, "adaptiveTiling");
        transfer.Align();
    }

    // Exactly equal but for thresholds within 0.000001.
    bool operator==(const SpriteTilingProperty& other) const;

    // Left, bottom, right, top.
    Vector4f border{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2f pivot{0.0f, 0.0f};
    // The sprite's size, and the renderer's.
    Vector2f oldSize{0.0f, 0.0f};
    Vector2f newSize{0.0f, 0.0f};
    // 0 simple, 1 sliced, 2 tiled.
    int32_t drawMode = 0;
    bool adaptiveTiling = false;
    float adaptiveTilingThreshold = 0.0f;
};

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
    void SetTilingProperty(const SpriteTilingProperty& property);
    // The renderer's current tiling, when the GameObject has a sprite renderer.
    void CopyTilingFromRenderer(Collider2D& collider);
    // The sprite's local bounds, else the renderer's; false without either or when empty.
    bool GetSpriteBounds(Collider2D& collider, AABB& bounds);

    bool m_AutoTiling = false;
    SpriteTilingProperty m_TilingProperty;
};

// The sprite renderer on the collider's GameObject, or null.
const SpriteRenderer* FindSpriteRenderer(const Collider2D& collider);
