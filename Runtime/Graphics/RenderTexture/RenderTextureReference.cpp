/*
 * Keeps one process-wide pointer to a table of render texture functions and sends lookups and size
 * queries through it, answering null or 0 by 0 while none is set.
 */
#include "Runtime/Graphics/RenderTexture/RenderTextureReference.h"

namespace
{
const RenderTextureQueries* s_Queries = nullptr;
}

void SetRenderTextureQueries(const RenderTextureQueries* queries)
{
    s_Queries = queries;
}

RenderTexture* ResolveRenderTexture(int32_t instanceID)
{
    return s_Queries != nullptr && instanceID != 0 ? s_Queries->resolve(instanceID) : nullptr;
}

void GetRenderTextureSize(const RenderTexture& texture, bool scaled, int32_t& width, int32_t& height)
{
    width = 0;
    height = 0;
    if (s_Queries != nullptr)
        s_Queries->getSize(texture, scaled, width, height);
}
