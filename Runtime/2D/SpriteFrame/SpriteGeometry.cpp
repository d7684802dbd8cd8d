/*
 * Computes texture coordinates from sprite positions, packs tints into vertex colours and picks
 * the vertex format for a channel mask. The three functions are independent of each other and keep
 * no state here. The first writes straight into the caller's strided memory, while the others
 * depend on the active colour space and the vertex format manager.
 */
#include "Runtime/2D/SpriteFrame/SpriteGeometry.h"

#include <cstring>

#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

void GenerateSpriteUVs(uint8_t* uvs, int uvStride, const uint8_t* positions, int positionStride, uint32_t count,
                       const Texture& texture, const Vector2f& pivot, const Rectf& spriteRect,
                       const Vector4f& uvTransform, const Rectf& textureRect, const Vector2f& textureRectOffset,
                       float downscaleMultiplier, uint32_t packingRotation)
{
    // A texture without pixels has no texel to map to.
    if (packingRotation > 3 || texture.GetDataWidth() <= 0 || texture.GetDataHeight() <= 0)
        return;
    const float invWidth = 1.0f / float(texture.GetDataWidth());
    const float invHeight = 1.0f / float(texture.GetDataHeight());
    const bool mirrorU = packingRotation == 1 || packingRotation == 3;
    const bool mirrorV = packingRotation == 2 || packingRotation == 3;
    // A mirrored coordinate c becomes sum - c, where sum is twice the centre
    // of the sprite's area of the texture.
    const float edgeU = textureRectOffset.x + textureRect.width + uvTransform.y - spriteRect.width * pivot.x;
    const float edgeV = textureRectOffset.y + textureRect.height + uvTransform.w - spriteRect.height * pivot.y;
    // edgeU is the area's right edge in pixels, so this is its left edge plus its right edge. An
    // area from 100 to 164 gives 2 * 164 - 64 = 264, and mirroring swaps the two: 264 - 100 = 164.
    const float sumU = (2.0f * edgeU - textureRect.width) * invWidth;
    const float sumV = (2.0f * edgeV - textureRect.height) * invHeight;
    for (uint32_t i = 0; i < count; ++i)
    {
        Vector3f p;
        // Copying bytes avoids any alignment demand on the strided buffers. Each position is read
        // before its coordinate is written, so both may be interleaved in one buffer.
        std::memcpy(&p, positions + size_t(i) * positionStride, sizeof(p));
        float u = (p.x * uvTransform.x + uvTransform.y) * invWidth;
        float v = (p.y * uvTransform.z + uvTransform.w) * invHeight;
        if (mirrorU)
            u = sumU - u;
        if (mirrorV)
            v = sumV - v;
        // The scale comes after mirroring because sumU and sumV are in unscaled coordinates.
        const Vector2f uv(u * downscaleMultiplier, v * downscaleMultiplier);
        std::memcpy(uvs + size_t(i) * uvStride, &uv, sizeof(uv));
    }
}

ColorRGBA32 ColorToVertexColor32(const ColorRGBAf& color)
{
    if (GetActiveColorSpace() != kLinearColorSpace)
        return ColorRGBAfToRGBA32(color);
    // Conversion happens on the floats, before precision is lost to bytes. Alpha is not a colour
    // component and passes through unchanged.
    return ColorRGBAfToRGBA32(
        ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a));
}

MeshVertexFormat* GetSpriteVertexFormats(uint32_t requestedChannels)
{
    // These three channels are present whatever is requested. Of the requested bits only normal
    // and tangent count, so a request for any other channel has no effect on the layout.
    uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    if (requestedChannels & (1u << kShaderChannelNormal))
        channels |= 1u << kShaderChannelNormal;
    if (requestedChannels & (1u << kShaderChannelTangent))
        channels |= 1u << kShaderChannelTangent;
    // The manager keeps one shared format per layout, so each of the four is made once.
    VertexChannelsLayout layout;
    BuildSingleStreamChannels(channels, kDefaultVertexChannelFormats, layout);
    return GetMeshVertexFormatManager().GetMeshVertexFormat(layout);
}
