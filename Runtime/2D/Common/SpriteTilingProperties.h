#pragma once

// How a sprite renderer's sprite is sliced or tiled, as the renderer sends it
// to the colliders of its GameObject when it changes.

#include <cstdint>

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Objects/EngineMessage.h"
#include "Runtime/Serialization/MathTransfers.h"

struct SpriteTilingProperties
{
    // The stored type name of the colliders' "m_SpriteTilingProperty".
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
    bool operator==(const SpriteTilingProperties& other) const;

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

// The sprite renderer's tiling changed; parameter its SpriteTilingProperties.
extern RegisteredEngineMessage kSpriteTilingPropertyChangeMessage;
