/*
 * Holds one process-wide pointer to a call table; the table is neither copied nor freed here.
 */
#include "Runtime/Shaders/Materials/TextureObjectCalls.h"

namespace
{
const TextureObjectCalls* s_TextureObjectCalls = nullptr;
}

const TextureObjectCalls* GetTextureObjectCalls()
{
    return s_TextureObjectCalls;
}

void SetTextureObjectCalls(const TextureObjectCalls* calls)
{
    s_TextureObjectCalls = calls;
}
