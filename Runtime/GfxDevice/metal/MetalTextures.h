#pragma once

// The Metal device's textures: the records it keeps for engine texture ids,
// the render-surface records with their Metal textures, and the pixel-format
// tables of render textures and uploads.

#include <cstdint>
#include <memory>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class MTLDevice;
class MTLTexture;

// The value stored for a texture id in the texture-id map.
struct MetalTextureEntry
{
    std::shared_ptr<MTLTexture> texture;
    // The resolve texture of a multisampled render texture.
    std::shared_ptr<MTLTexture> secondaryTexture;
    uint8_t samplerKey[12] = {};
};

// The sampler key byte of a shadow map's depth comparison: the engine's
// "less or equal" under the device's reversed depth (Metal's greater-or-equal).
constexpr int kMetalSamplerKeyCompare = 10;
constexpr uint8_t kMetalShadowCompareFunction = 6;

// Null when the id has no record.
MetalTextureEntry* GetMetalTextureEntry(TextureID id);
// Replaces the record's texture (dropping its secondary one) or makes a record.
void SetTextureForID(TextureID id, std::shared_ptr<MTLTexture> texture);
void SetSecondaryTextureForID(TextureID id, std::shared_ptr<MTLTexture> texture);
// Releases both textures and removes the id.
void RemoveTextureID(TextureID id);
// Removes every record the device made (its end).
void RemoveAllTextureIDs();

// Render surfaces as the Metal device allocates them. The records are copied
// bytewise by the device layer, so they hold counted references: each texture
// pointer is retained (MTLTexture::retain) while a record holds it.
struct RenderSurfaceMetal : RenderSurfaceBase
{
    MTLTexture* texture;
    // Bit 2: the surface renders single-sampled (set and cleared by the render passes).
    uint32_t resolveState;
    // Colour: the resolve texture; depth: the stencil texture.
    MTLTexture* secondaryTexture;
    // Set on the colour back buffer until its pass takes the frame's drawable.
    uint8_t displaySurface;
};

struct RenderSurfaceMetalDepth : RenderSurfaceMetal
{
    // 0 none, 1 depth, 2 depth and stencil.
    int32_t depthKind;
    MTLTexture* depthResolveTexture;
    MTLTexture* stencilResolveTexture;
};

inline constexpr uint32_t kMetalResolveSingleSample = 1u << 2;

inline RenderSurfaceMetal* AsMetal(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceMetal*>(surface);
}
// Null for a colour surface.
inline RenderSurfaceMetalDepth* AsMetalDepth(RenderSurfaceBase* surface)
{
    return surface != nullptr && !surface->isColor ? static_cast<RenderSurfaceMetalDepth*>(surface) : nullptr;
}

// Retains the new texture into the field and releases the one it held.
void StoreSurfaceTexture(MTLTexture*& field, MTLTexture* texture);
// Releases every texture the record holds.
void ReleaseSurfaceTextures(RenderSurfaceBase* surface);
// Retains every texture of a record that was just copied bytewise from another.
void RetainCopiedSurfaceTextures(RenderSurfaceBase* surface);
// The shared reference of a held texture (null for null).
std::shared_ptr<MTLTexture> SharedTexture(MTLTexture* texture);

// The Metal pixel format of a render texture format (0 unsupported).
uint16_t RenderTexturePixelFormat(int renderTextureFormat, bool sRGB);
// The Metal pixel format an engine texture format uploads as, and the texture
// format its bytes must be converted to first (the format itself when none).
uint16_t UploadPixelFormat(int textureFormat, bool sRGB, int* uploadTextureFormat);
// The engine texture format whose uploads have the pixel format (0 for none).
int TextureFormatOfPixelFormat(uint16_t pixelFormat);

// A texture for a render surface (colour with its resolve texture, or depth
// with its stencil); false when the textures cannot be made.
bool CreateColorSurfaceTextures(MTLDevice& device, RenderSurfaceMetal& surface, int renderTextureFormat);
bool CreateDepthSurfaceTextures(MTLDevice& device, RenderSurfaceMetalDepth& surface, int depthKind);
// The single-sample depth and stencil textures a multisampled depth surface renders into when its
// resolveState asks for single-sampled rendering.
void CreateSingleSampleDepthTextures(MTLDevice& device, RenderSurfaceMetalDepth& surface, int depthKind);
