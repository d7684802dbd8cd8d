/*
 * Keeps one process-wide pointer to the installed atlas lookup, without owning it.
 */
#include "Runtime/2D/Common/SpriteAtlasData.h"

namespace
{
SpriteAtlasLookup* s_Lookup = nullptr;
}

SpriteAtlasLookup* GetSpriteAtlasLookup()
{
    return s_Lookup;
}

void SetSpriteAtlasLookup(SpriteAtlasLookup* lookup)
{
    s_Lookup = lookup;
}
