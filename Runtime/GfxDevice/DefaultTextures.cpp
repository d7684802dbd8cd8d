/*
 * Keeps texture ids in a table with one row for plain and one for alternative defaults; a
 * dimension outside the known range reads as 0 and is ignored when set.
 */
#include "Runtime/GfxDevice/DefaultTextures.h"

#include "Runtime/GfxDevice/TextureDimension.h"

namespace
{
TextureID gDefaultTextures[2][kTexDimLast + 1] = {};

bool IsKnownDimension(int dimension)
{
    return dimension >= kTexDimNone && dimension <= kTexDimLast;
}
}  // namespace

TextureID GetDefaultTextureId(int dimension, bool alternative)
{
    return IsKnownDimension(dimension) ? gDefaultTextures[alternative ? 1 : 0][dimension] : 0;
}

void SetDefaultTextureID(int dimension, bool alternative, TextureID texture)
{
    if (IsKnownDimension(dimension))
        gDefaultTextures[alternative ? 1 : 0][dimension] = texture;
}
