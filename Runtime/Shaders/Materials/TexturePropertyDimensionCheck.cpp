/*
 * Two overloads gather references to the fields of differently laid out records into one
 * BindingFields, so a single routine does the writing and the check for both. Writes go straight
 * through to the caller's record. The expected dimension is taken by value because it is only
 * read.
 */
#include "Runtime/Shaders/Materials/TexturePropertyDimensionCheck.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/GfxDevice/ShaderTextureEntry.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// The fields of a texture-binding record, wherever it is kept.
struct BindingFields
{
    int32_t& textureID;
    int32_t& dimension;
    int32_t expectedDimension;
    int32_t& secondaryID;
    int32_t& hasSecondarySurface;
};

void CheckAndStore(const BindingFields& fields, int32_t textureID, int32_t dimension, int32_t secondaryID,
                   int32_t flag, const char* propertyName)
{
    fields.textureID = textureID;
    fields.dimension = dimension;
    // The dimension is compared only when something is being bound: id 0 with dimension 0 clears
    // the property without a message, whatever it expects. With id 7, a dimension that differs
    // from the expected one logs the error, and the fields keep the new values because nothing
    // returns early.
    if ((textureID != 0 || dimension != 0) && fields.expectedDimension != kTexDimAny &&
        fields.expectedDimension != dimension)
    {
        ErrorString(FormatString("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                                 GetTextureDimensionName(dimension), GetTextureDimensionName(fields.expectedDimension),
                                 propertyName));
    }
    fields.secondaryID = secondaryID;
    fields.hasSecondarySurface = flag == 1 ? 1 : 0;
}
}  // namespace

void TexturePropertyDimensionCheck(ShaderTextureEntry& entry, int32_t textureID, int32_t dimension,
                                   int32_t secondaryID, int32_t flag, const char* propertyName)
{
    CheckAndStore({entry.textureID, entry.dimension, entry.expectedDimension, entry.secondaryID,
                   entry.surfaceFlags},
                  textureID, dimension, secondaryID, flag, propertyName);
}

void TexturePropertyDimensionCheck(BuiltinTextureRecord& record, int32_t textureID, int32_t dimension,
                                   int32_t secondaryID, int32_t flag, const char* propertyName)
{
    CheckAndStore({record.textureID, record.values[0], record.values[1], record.values[2], record.values[3]},
                  textureID, dimension, secondaryID, flag, propertyName);
}
