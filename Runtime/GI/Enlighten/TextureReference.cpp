/*
 * Copies what a pass needs for binding a texture into a plain record; without a texture just the
 * id is cleared, so a reused record keeps its earlier dimension, size and decode values, and
 * readers must check the id first.
 */
#include "Runtime/GI/Enlighten/TextureReference.h"

#include "Runtime/Graphics/Image/TextureDecodeValues.h"
#include "Runtime/Graphics/Texture.h"

void FillTextureReference(TextureReference& record, const Texture* texture, bool useDirectID)
{
    if (texture == nullptr)
    {
        record.textureID = 0;
        return;
    }
    record.textureID = useDirectID ? texture->GetUnmodifiedTextureID() : texture->GetTextureID();
    record.dimension = texture->GetDimension();
    record.properties[0] = 0;
    record.properties[1] = 0;
    record.texelSize = texture->GetTexelSize();
    record.width = useDirectID ? texture->GetGPUWidth() : texture->GetDataWidth();
    record.height = useDirectID ? texture->GetGPUHeight() : texture->GetDataHeight();
    record.decodeValues = GetTextureDecodeValues(texture->GetUsageMode(), texture->GetActiveTextureColorSpace() != 0);
}
