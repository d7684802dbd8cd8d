/*
 * Holds one process-wide pointer to a table owned elsewhere, null until one is set.
 */
#include "Runtime/Graphics/SpriteAssetCalls.h"

namespace
{
const SpriteAssetCalls* s_SpriteAssetCalls = nullptr;
}

const SpriteAssetCalls* GetSpriteAssetCalls()
{
    return s_SpriteAssetCalls;
}

void SetSpriteAssetCalls(const SpriteAssetCalls* calls)
{
    s_SpriteAssetCalls = calls;
}
