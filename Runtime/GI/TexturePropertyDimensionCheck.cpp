/*
 * Stores a texture assignment in a shader's texture entry and logs an error when the texture's
 * dimension is not the one the property expects.
 */
#include "Runtime/GI/TexturePropertyDimensionCheck.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/TextureDimension.h"
#include "Runtime/Shaders/Materials/ShaderTextureEntry.h"
#include "Runtime/Utilities/StringFormat.h"

void TexturePropertyDimensionCheck(ShaderTextureEntry& entry, int32_t textureID, int32_t dimension,
                                   int32_t secondaryID, int32_t flag, const char* propertyName)
{
    entry.textureID = textureID;
    entry.dimension = dimension;
    // An entry cleared with id 0 and dimension 0 is not checked, nor is a property that takes any
    // dimension. A mismatch is only reported: the new values stay in the entry and the rest is
    // still filled in.
    if ((textureID != 0 || dimension != 0) && entry.expectedDimension != kTexDimAny &&
        entry.expectedDimension != dimension)
    {
        ErrorString(FormatString("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                                 GetTextureDimensionName(dimension), GetTextureDimensionName(entry.expectedDimension),
                                 propertyName));
    }
    entry.secondaryID = secondaryID;
    entry.hasSecondarySurface = flag == 1 ? 1 : 0;
}
