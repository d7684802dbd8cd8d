/*
 * Creates the textures that hold GI data, one call per texture. BuildSystemTexture looks up the
 * kind in DescribeKind for its format, encoding, colour space and filter, then makes the object,
 * allocates its pixels, zeroes them and uploads them. The result is either a finished texture or
 * null.
 */
#include "Runtime/GI/GISystemTextures.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxRenderStateDesc.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureImageData.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Not saved, not shown, not editable.
constexpr uint32_t kGITextureHideFlags = 61;

struct GITextureKindRow
{
    // Begins with a space because it is appended directly to the size in the texture's name.
    const char* suffix;
    TextureFormat format;
    int encoding;
    bool sRGB;
    // Asks for point filtering, so neighbouring texels are not blended; the other kinds keep the
    // filter from ResetToDefaults.
    bool point;
};

// The row of a kind; false for a kind outside the table.
bool DescribeKind(int kind, GITextureKindRow& row)
{
    // Only irradiance depends on this. GetGITextureViewDecode makes the same test, and the two
    // must agree or the view decodes the texture wrongly.
    const bool sharedExponent = GetGraphicsCaps().supportsTextureFormat[kTexFormatRGB9e5Float];
    switch (kind)
    {
        case kGITextureCharting: row = {" Charting", kTexFormatRGBA32, 0, true, true}; return true;
        case kGITextureAlbedo: row = {" Albedo", kTexFormatRGBA32, 0, true, true}; return true;
        case kGITextureEmissive: row = {" Emissive fp16", kTexFormatRGBAHalf, 0, false, true}; return true;
        case kGITextureIrradiance:
            row = sharedExponent ? GITextureKindRow{" Irradiance RGB9e5", kTexFormatRGB9e5Float, 0, false, false}
                                 : GITextureKindRow{" Irradiance RGBM", kTexFormatRGBA32, 9, false, false};
            return true;
        case kGITextureDirectionality:
            row = {" Realtime Directionality", kTexFormatRGBA32, 0, false, false};
            return true;
        case kGITextureBaked: row = {" Baked", kTexFormatRGBA32, 2, true, false}; return true;
        case kGITextureBakedDirectional: row = {" Baked Dir", kTexFormatRGBA32, 0, true, false}; return true;
        case kGITextureInputWorkspace: row = {" Input Workspace", kTexFormatRGBA32, 0, true, true}; return true;
        case kGITextureBakedAlbedo: row = {" Baked Albedo", kTexFormatARGB32, 0, true, true}; return true;
        case kGITextureBakedEmissive: row = {" Baked Emissive fp16", kTexFormatRGBAHalf, 0, false, true}; return true;
        case kGITextureBakedCharting: row = {" Baked Charting", kTexFormatRGBA32, 0, true, true}; return true;
        case kGITextureBakedTexelValidity:
            row = {" Baked Texel Validity", kTexFormatRGBA32, 0, true, true};
            return true;
        // The row is filled here as well, so a caller can go on with a plain RGBA32 texture after
        // a false result.
        default: row = {"", kTexFormatRGBA32, 0, true, false}; return false;
    }
}
}  // namespace

Texture2D* BuildSystemTexture(int width, int height, int kind)
{
    GITextureKindRow row;
    // An unknown kind is reported but still gets a texture, built from the fallback row.
    if (!DescribeKind(kind, row))
        ErrorString("Explicitly handle all the GI texture types in BuildSystemTexture.");
    auto* texture = static_cast<Texture2D*>(Object::ProduceObject(Texture2D::s_ClassTypeRecord,
                                                                  &Texture2D::s_ClassTypeRecord, 0, kMemTexture,
                                                                  kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->ResetToDefaults();
    texture->SetHideFlags(kGITextureHideFlags);
    if (!texture->InitTexture(width, height, row.format, Texture2D::kDontFillPixels, 1, -1, 0, kTexDim2D))
    {
        // The object already exists when the allocation fails, so it is destroyed here rather than
        // leaked.
        DestroyAndFreeObject(texture);
        return nullptr;
    }
    // Gives names such as "Fenra GI (512x256) Baked".
    texture->SetName(FormatString("Fenra GI (%dx%d)%s", width, height, row.suffix).c_str());
    texture->SetUsageMode(row.encoding);
    texture->SetWrapMode(kTexWrapClamp);
    texture->SetStoredColorSpaceNoApply(row.sRGB ? 1 : 0);
    // InitTexture was told not to fill the pixels, so they hold leftover memory until this. Zero
    // bytes mean zero in each channel for all the formats in the table.
    if (TextureImageData* pixels = texture->GetUnsharedImageData())
        std::memset(pixels->GetBytes(), 0, size_t(pixels->GetDataSize()));
    // Has to follow the clearing, since it passes the pixels on for upload; done earlier, it would
    // send the leftover contents.
    texture->UpdateImageData();
    if (row.point)
        texture->SetFilterMode(kTexFilterPoint);
    return texture;
}
