/*
 * Creates small textures in code, such as plain colours, lookup tables, dither masks and a default
 * for each supported texture dimension, and publishes them to the graphics device.
 * InitializeBuiltinTextures needs an existing device; it creates the textures, fills the table of
 * defaults, then registers default ids and binds textures to named shader parameters. s_Textures
 * holds the results, which the getters read and which are null before initialisation, after
 * cleanup or where creation failed. Pixel data comes from fill functions called once per texel, or
 * from direct writes for cubes, volumes and arrays.
 */
#include "Runtime/Graphics/BuiltinTextures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Graphics/LightAttenuation.h"
#include "Runtime/Shaders/Materials/TexturePropertyDimensionCheck.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxRenderStateDesc.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/CubemapArray.h"
#include "Runtime/GfxDevice/DefaultTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture2DArray.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Graphics/TextureImageData.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderTextureEntry.h"

namespace
{
constexpr uint32_t kBuiltinHideFlags = 125;
constexpr uint32_t kEngineHideFlags = 61;
// The tables are indexed directly by dimension, so the size is the highest dimension used plus
// one.
constexpr int kDefaultTableSize = kTexDimCubeArray + 1;
constexpr const char* kDefaultTexEnvsName = "default TexEnvs";

// Holds plain pointers without owning the objects: resetting the struct forgets the textures but
// does not destroy them.
struct BuiltinTextureSet
{
    bool initialized = false;
    Texture2D* normalMap = nullptr;
    Texture2D* white = nullptr;
    Texture2D* black = nullptr;
    Texture2D* randomRotation = nullptr;
    Texture2D* red = nullptr;
    Texture2D* grey = nullptr;
    Texture2D* grayscaleRamp = nullptr;
    Texture2D* halo = nullptr;
    Texture2D* attenuation = nullptr;
    Cubemap* blackCube = nullptr;
    Texture2D* default2D = nullptr;
    Texture3D* default3D = nullptr;
    Texture2DArray* default2DArray = nullptr;
    CubemapArray* defaultCubeArray = nullptr;
    Cubemap* defaultCube = nullptr;
    Texture2D* ditherMask2D = nullptr;
    Texture3D* ditherMask3D = nullptr;
    Texture2D* nhxRoughness = nullptr;
    // Aliases of the default textures above, looked up by dimension; an entry without a texture
    // stays null.
    Texture* defaults[kDefaultTableSize] = {};
    ShaderTextureEntry defaultTexEnvs[kDefaultTableSize];
    ShaderTextureEntry extraTexEnv;
};

BuiltinTextureSet s_Textures;

// The random-rotation generator's state lives for the process: a second
// initialisation continues the sequence.
struct XorShift128
{
    // The state must never be all zero, or Next would return 0 for good.
    uint32_t x = 0, y = 1, z = 0x6C078966u, w = 0x714ACB3Fu;
    uint32_t Next()
    {
        // On the first call x is 0, so t is 0 and the result is 0x714ACB3F ^ 0xE29 = 0x714AC516.
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};
XorShift128 s_RotationRandom;

// Clamps first, then adds 0.5 so that the cast rounds to nearest: 0.5 gives 128, and values above
// 1 give 255.
uint8_t ToByte(float value)
{
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The colour is part of the type, so each colour is an ordinary function whose address fits the
// fill parameter without carrying any state.
template<uint8_t R, uint8_t G, uint8_t B, uint8_t A>
void FillColor(Texture2D&, uint8_t* pixel, int, int, int, int)
{
    pixel[0] = R;
    pixel[1] = G;
    pixel[2] = B;
    pixel[3] = A;
}

void FillRandomRotation(Texture2D&, uint8_t* pixel, int, int, int, int)
{
    // The low 23 bits over 2^23 give a value from 0 up to but not including 1, which is scaled to
    // a full turn.
    const float angle = float(s_RotationRandom.Next() & 0x7FFFFFu) * (1.0f / 8388608.0f) * 2.0f * float(M_PI);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Stores the rotation matrix cos, -sin, sin, cos with -1..1 mapped to 0..1. An angle of 0
    // gives the bytes 255, 128, 128, 255.
    pixel[0] = ToByte(c * 0.5f + 0.5f);
    pixel[1] = ToByte(0.5f - s * 0.5f);
    pixel[2] = ToByte(s * 0.5f + 0.5f);
    pixel[3] = pixel[0];
}

// Writes x into all four channels. The ramp is 256 wide, so x runs from 0 to 255 and fits a byte
// exactly.
void FillGrayscaleRamp(Texture2D&, uint8_t* pixel, int x, int, int, int)
{
    std::memset(pixel, x, 4);
}

void FillHalo(Texture2D&, uint8_t* pixel, int x, int y, int width, int height)
{
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    // The half texel measures from texel centres and keeps the halo symmetric: at width 64, x = 31
    // gives -0.015625 and x = 32 gives +0.015625.
    const float u = (float(x - halfWidth) + 0.5f) / float(halfWidth);
    const float v = (float(y - halfHeight) + 0.5f) / float(halfHeight);
    // This is the squared distance, so no root is taken. It passes 1 outside the inscribed circle,
    // where the minimum below makes the texel 0; the four centre texels come out as 255.
    const float distance = u * u + v * v;
    *pixel = static_cast<uint8_t>((1.0f - std::min(distance, 1.0f)) * 255.0f + 0.5f);
}

// The last texel is forced to 0. The texture is clamped, so a lookup past the end reads that zero
// instead of a leftover of light.
float AttenuationAt(int x, int width)
{
    return x < width - 1 ? LightAttenuation(float(x) / float(width)) : 0.0f;
}

void FillAttenuation8(Texture2D&, uint8_t* pixel, int x, int, int width, int)
{
    *pixel = static_cast<uint8_t>(AttenuationAt(x, width) * 255.0f + 0.5f);
}

void FillAttenuation16(Texture2D&, uint16_t* pixel, int x, int, int width, int)
{
    *pixel = static_cast<uint16_t>(AttenuationAt(x, width) * 65535.0f + 0.5f);
}

// The specular lookup of (N.H, roughness), sRGB encoded.
float NHxRoughnessAt(int x, int y)
{
    // The column stores the fourth power of N.H, which gives more columns to values near 1, where
    // highlights change fastest: x = 128 already stands for about 0.84.
    const float nh = std::pow(float(x) / 255.0f, 0.25f);
    // y runs from 0 to 63, so the roughness ends at about 0.992 and does not reach 1.
    const float roughness = float(y) / 63.5f;
    // The argument stays between 0.03 and 0.998, so the logarithm is always negative and the
    // division by p below never meets zero.
    const float p = std::log2((1.0f - roughness) * 0.968f + 0.03f);
    // The exponent falls as roughness rises: about 3 million in row 0, about 1.1 in row 63.
    const float n = (10.0f / p) * (10.0f / p) * 0.25f;
    // A power lobe with the usual (n + 2) / 2 pi normalisation. Sharp rows go far above 1 after
    // scaling, about 1070 at x = 255, y = 0, hence the clamp that follows.
    float v = std::pow(nh, n) * ((n + 2.0f) / (2.0f * float(M_PI))) / 445.72195f;
    v = std::clamp(v, 0.0f, 1.0f);
    // The two pieces of the sRGB curve, linear near black and a power above it. A value of exactly
    // 1 takes neither branch and stays 1.
    if (v <= 0.0031308f)
        v *= 12.92f;
    else if (v < 1.0f)
        v = 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
    // Only the last column of rows 0 to 3 is dimmed, because 3 / 63.5 is about 0.047 and row 4 is
    // already above 0.05. Row 0 becomes 0 and row 1 keeps about 0.315 of its value.
    if (x == 255 && roughness <= 0.05f)
        v *= roughness / 0.05f;
    return v;
}

void FillNHxRoughness8(Texture2D&, uint8_t* pixel, int x, int y, int, int)
{
    *pixel = static_cast<uint8_t>(NHxRoughnessAt(x, y) * 255.0f + 0.5f);
}

void FillNHxRoughness16(Texture2D&, uint16_t* pixel, int x, int y, int, int)
{
    *pixel = static_cast<uint16_t>(NHxRoughnessAt(x, y) * 65535.0f + 0.5f);
}

// 16 layers of 4 x 4 pixels: layer i sets the pixels whose order is below
// i, layer 15 - i those whose order is at least i (i < 8).
void MakeDitherLayers(uint8_t* bytes)
{
    // Eight pixels have the orders 0 to 7 and the other eight have 9, which no i reaches. Layers 0
    // to 7 thus have 0 to 7 pixels set, and layers 8 to 15 have 9 to 16.
    constexpr uint8_t kOrder[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    for (int i = 0; i < 8; ++i)
    {
        for (int p = 0; p < 16; ++p)
        {
            bytes[i * 16 + p] = kOrder[p] < i ? 255 : 0;
            // The complement of layer i, so the pair i and 15 - i together set each pixel once:
            // layer 3 has 3 pixels, layer 12 the other 13.
            bytes[(15 - i) * 16 + p] = kOrder[p] >= i ? 255 : 0;
        }
    }
}

// Returns null when the object cannot be produced; otherwise the texture has its default settings
// but no image yet, so InitTexture must follow.
template<typename T>
T* NewTexture()
{
    Object* object = Object::ProduceObject(T::s_ClassTypeRecord, &T::s_ClassTypeRecord, 0, kMemTexture,
                                           kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    object->ResetToDefaults();
    return static_cast<T*>(object);
}

// Cube arrays have no class record of their own.
CubemapArray* NewCubemapArray()
{
    // The object comes straight from the factory, so the instance id has to be assigned by hand
    // before the texture is used.
    auto* texture = static_cast<CubemapArray*>(ObjectFactory<CubemapArray>(kMemTexture, kCreateObjectDefault));
    Object::AssignNewInstanceID(*texture);
    texture->ResetToDefaults();
    return texture;
}

// A texture that could not be initialised (logged) is destroyed again.
std::nullptr_t Discard(Texture* texture)
{
    // Null is accepted, so callers can handle a failed creation and a failed InitTexture in one
    // test. The nullptr_t result converts to whichever texture pointer the caller returns.
    if (texture != nullptr)
        DestroyObjectImmediate(texture, true);
    return nullptr;
}

void NameAndHide(Texture& texture, const char* name, uint32_t hideFlags, bool sRGB)
{
    texture.SetHideFlags(hideFlags);
    texture.SetName(name);
    texture.SetStoredColorSpaceNoApply(sRGB ? 1 : 0);
}

// Creates the texture, calls the fill function for each texel of level 0 in row order, then
// uploads. Row order matters for the random rotations, whose generator advances once per texel.
// Returns null on failure.
template<typename Pixel, typename Fill>
Texture2D* CreateFilledTexture2D(const char* name, int width, int height, TextureFormat format, Fill fillPixel,
                                 bool sRGB, bool mipChain)
{
    Texture2D* texture = NewTexture<Texture2D>();
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kBuiltinHideFlags);
    if (!texture->InitTexture(width, height, format, mipChain ? uint32_t(Texture2D::kMipMaps) : 0u, 1, -1, 0, 0))
        return Discard(texture);
    texture->SetStoredColorSpaceNoApply(sRGB ? 1 : 0);
    texture->SetName(name);
    texture->SetAnisoLevel(0);
    uint8_t* bytes = texture->GetUnsharedImageData()->GetImageData(0);
    // The step comes from the format and not from Pixel: an RGBA32 fill gets a uint8_t pointer to
    // the first of 4 bytes and must write all four, while an Alpha16 fill writes one uint16_t.
    const int pixelBytes = TextureFormatPixelBytes(format);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // In a 16-wide RGBA32 texture, x = 3 and y = 1 give byte (16 + 3) * 4 = 76.
            auto* pixel = reinterpret_cast<Pixel*>(bytes + (size_t(y) * width + x) * pixelBytes);
            fillPixel(*texture, pixel, x, y, width, height);
        }
    }
    // The loop fills level 0 alone, so a texture with a chain takes the update that also handles
    // the mips.
    if (mipChain)
        texture->UpdateImageData();
    else
        texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

// Makes a cube with one RGBA32 texel per face. value goes into all four bytes, so alpha equals the
// colour.
Cubemap* CreateCube(const char* name, uint8_t value)
{
    Cubemap* cube = NewTexture<Cubemap>();
    if (cube == nullptr || !cube->InitTexture(1, 1, kTexFormatRGBA32, 0, Cubemap::kFaceCount, 1, 0, 0))
        return Discard(cube);
    NameAndHide(*cube, name, kEngineHideFlags, true);
    TextureImageData* image = cube->GetUnsharedImageData();
    for (int face = 0; face < Cubemap::kFaceCount; ++face)
        std::memset(image->GetImageData(face), value, 4);
    cube->SetWrapMode(kTexWrapClamp);
    cube->UpdateImageDataDontTouchMipmap();
    return cube;
}

// Buffered textures come here after their data is written. Name and colour space are set before
// the upload, as BufferedTexture::FinishUpload passes the name on to the device.
template<typename T>
T* FinishBuffered(T* texture, const char* name, bool sRGB)
{
    NameAndHide(*texture, name, kEngineHideFlags, sRGB);
    texture->UploadTexture();
    return texture;
}

Texture3D* CreateDefault3D()
{
    Texture3D* texture = NewTexture<Texture3D>();
    if (texture == nullptr || !texture->InitTexture(1, 1, 1, kTexFormatRGBA32, false))
        return Discard(texture);
    // One RGBA32 texel is the whole volume, so 4 bytes cover the buffer; a larger default would
    // need a larger fill.
    std::memset(texture->GetData(), 128, 4);
    return FinishBuffered(texture, "FenraDefault3D", true);
}

Texture2DArray* CreateDefault2DArray()
{
    Texture2DArray* texture = NewTexture<Texture2DArray>();
    if (texture == nullptr || !texture->InitTexture(1, 1, 1, kTexFormatRGBA32, false))
        return Discard(texture);
    std::memset(texture->GetData(), 128, 4);
    return FinishBuffered(texture, "FenraDefault2DArray", true);
}

CubemapArray* CreateDefaultCubeArray()
{
    CubemapArray* texture = NewCubemapArray();
    if (!texture->InitTexture(1, 1, 1, kTexFormatRGBA32, false))
        return Discard(texture);
    // A single cube has six faces of one 4-byte texel each, 24 bytes in all.
    std::memset(texture->GetData(), 128, 6 * 4);
    return FinishBuffered(texture, "FenraDefaultCubeArray", true);
}

// Both masks come from the same bytes. A mask that cannot be created leaves its pointer null, and
// the other one is still attempted.
void CreateDitherMasks(bool hasVolumes)
{
    // 16 layers of 16 one-byte pixels.
    uint8_t layers[256];
    MakeDitherLayers(layers);
    Texture2D* mask2D = NewTexture<Texture2D>();
    // The layers are stacked along the height, 4 rows each, so layer i starts at row 4 * i; layer
    // 15 occupies rows 60 to 63.
    if (mask2D != nullptr && !mask2D->InitTexture(4, 64, kTexFormatAlpha8, 0, 1, 1, 0, 0))
        mask2D = Discard(mask2D);
    if (mask2D != nullptr)
    {
        NameAndHide(*mask2D, "FenraDitherMask2D", kEngineHideFlags, false);
        std::memcpy(mask2D->GetUnsharedImageData()->GetImageData(0), layers, sizeof(layers));
        // Point sampling keeps the values at 0 or 255; filtering would blend neighbouring pixels
        // and, here, neighbouring layers.
        mask2D->SetFilterMode(kTexFilterPoint);
        mask2D->SetAnisoLevel(0);
        mask2D->UpdateImageDataDontTouchMipmap();
        s_Textures.ditherMask2D = mask2D;
    }
    if (!hasVolumes)
        return;
    Texture3D* mask3D = NewTexture<Texture3D>();
    if (mask3D != nullptr && !mask3D->InitTexture(4, 4, 16, kTexFormatAlpha8, false))
        mask3D = Discard(mask3D);
    if (mask3D != nullptr)
    {
        // The volume's slices follow each other in memory just as the layers do, so one copy fills
        // all 16.
        std::memcpy(mask3D->GetData(), layers, sizeof(layers));
        mask3D->SetFilterMode(kTexFilterPoint);
        mask3D->SetAnisoLevel(0);
        s_Textures.ditherMask3D = FinishBuffered(mask3D, "FenraDitherMask3D", false);
    }
}

// Null becomes id 0, so the callers below can pass on textures that were not created.
TextureID IDOf(const Texture* texture)
{
    return texture != nullptr ? texture->GetTextureID() : 0;
}

// Builds the entries from the table of defaults as it stands at the time of the call, so a texture
// put into the table later does not show up here.
void MakeDefaultTexEnvs()
{
    for (int dimension = 0; dimension < kDefaultTableSize; ++dimension)
    {
        s_Textures.defaultTexEnvs[dimension] = ShaderTextureEntry();
        TexturePropertyDimensionCheck(s_Textures.defaultTexEnvs[dimension], IDOf(s_Textures.defaults[dimension]),
                                      dimension, 0, 0, kDefaultTexEnvsName);
    }
    s_Textures.extraTexEnv = ShaderTextureEntry();
    TexturePropertyDimensionCheck(s_Textures.extraTexEnv, IDOf(s_Textures.default2D), kTexDim2D, 0, 1,
                                  kDefaultTexEnvsName);
}

// Binds each texture to the shader parameters of the names listed. Several names share one
// texture, such as gray and grey, or black for the lightmap inputs.
void SetGlobalBuiltinTextures()
{
    struct Binding
    {
        const char* name;
        Texture* texture;
    };
    const BuiltinTextureSet& t = s_Textures;
    const Binding bindings[] = {
        {"white", t.white},
        {"black", t.black},
        {"red", t.red},
        {"gray", t.grey},
        {"grey", t.grey},
        {"grayscaleRamp", t.grayscaleRamp},
        {"greyscaleRamp", t.grayscaleRamp},
        {"bump", t.normalMap},
        {"blackCube", t.blackCube},
        {"lightmap", t.black},
        {"fenra_Lightmap", t.black},
        {"fenra_LightmapInd", t.black},
        {"fenra_ShadowMask", t.white},
        {"fenra_DynamicLightmap", t.black},
        {"fenra_DynamicDirectionality", t.black},
        {"fenra_DynamicNormal", t.black},
        {"_DitherMaskLOD", t.ditherMask3D},
        {"_DitherMaskLOD2D", t.ditherMask2D},
        {"fenra_RandomRotation16", t.randomRotation},
        {"fenra_NHxRoughness", t.nhxRoughness},
        {"fenra_SpecCube0", t.blackCube},
    };
    // The names are built first because the loop below looks parameters up by name.
    BuildBuiltinParamNames();
    BuiltinParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    for (const Binding& binding : bindings)
    {
        int index = 0;
        // A name without a parameter is skipped, so the list may hold more names than the device
        // has slots for.
        if (!FindBuiltinTexture(binding.name, &index))
            continue;
        // A texture that was not created still overwrites its slot, with id 0 and dimension 0.
        TexturePropertyDimensionCheck(values.textures[index], IDOf(binding.texture),
                                      binding.texture != nullptr ? binding.texture->GetDimension() : 0, 0, 0,
                                      binding.name);
    }
    // Flags the values as changed, because the loop wrote the slots directly.
    values.changed = 1;
}

// Answers GetDefaultTexEnv for an invalid dimension; it has static lifetime, so the returned
// reference stays valid.
const ShaderTextureEntry kEmptyTexEnv;
}  // namespace

Texture2D* CreateBuiltinTexture2D(const char* name, int width, int height, TextureFormat format,
                                  BuiltinPixelFill8 fillPixel, bool sRGB, bool mipChain)
{
    return CreateFilledTexture2D<uint8_t>(name, width, height, format, fillPixel, sRGB, mipChain);
}

// The type of the fill pointer selects this overload, so a 16-bit fill must come with a format
// that has at least 2 bytes per pixel.
Texture2D* CreateBuiltinTexture2D(const char* name, int width, int height, TextureFormat format,
                                  BuiltinPixelFill16 fillPixel, bool sRGB, bool mipChain)
{
    return CreateFilledTexture2D<uint16_t>(name, width, height, format, fillPixel, sRGB, mipChain);
}

void InitializeBuiltinTextures()
{
    // A second call does nothing, and a call without a device leaves initialized false so that a
    // later one can still succeed.
    if (s_Textures.initialized || !IsGfxDeviceCreated())
        return;
    s_Textures.initialized = true;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool has16BitAlpha = caps.supportsTextureFormat[kTexFormatAlpha16];
    BuiltinTextureSet& t = s_Textures;

    // 127, 127, 255 is a flat normal pointing along z. It holds directions and not colours, so it
    // is created without sRGB.
    t.normalMap = CreateBuiltinTexture2D("FenraNormalMap", 4, 4, kTexFormatRGBA32, &FillColor<127, 127, 255, 255>,
                                         false, false);
    t.white = CreateBuiltinTexture2D("FenraWhite", 4, 4, kTexFormatRGBA32, &FillColor<255, 255, 255, 255>, true, false);
    t.black = CreateBuiltinTexture2D("FenraBlack", 4, 4, kTexFormatRGBA32, &FillColor<0, 0, 0, 0>, true, false);
    t.randomRotation =
        CreateBuiltinTexture2D("FenraRandomRotation", 16, 16, kTexFormatRGBA32, &FillRandomRotation, false, false);
    // The one texture of this set created with a mip chain.
    t.red = CreateBuiltinTexture2D("FenraRed", 4, 4, kTexFormatRGBA32, &FillColor<255, 0, 0, 0>, true, true);
    t.grey = CreateBuiltinTexture2D("FenraGrey", 4, 4, kTexFormatRGBA32, &FillColor<127, 127, 127, 127>, true, false);
    t.grayscaleRamp =
        CreateBuiltinTexture2D("FenraGrayscaleRamp", 256, 2, kTexFormatRGBA32, &FillGrayscaleRamp, false, false);
    t.halo = CreateBuiltinTexture2D("FenraHalo", 64, 64, kTexFormatAlpha8, &FillHalo, false, false);
    // The 16-bit table has finer steps and is preferred; the 8-bit one holds the same curve where
    // Alpha16 is not supported.
    t.attenuation = has16BitAlpha ? CreateBuiltinTexture2D("FenraAttenuation", 1024, 1, kTexFormatAlpha16,
                                                           &FillAttenuation16, false, false)
                                  : CreateBuiltinTexture2D("FenraAttenuation", 1024, 1, kTexFormatAlpha8,
                                                           &FillAttenuation8, false, false);
    // These are looked up by a coordinate that must not wrap: with repeat, filtering at one end
    // would mix in texels from the other.
    for (Texture2D* clamped : {t.grayscaleRamp, t.halo, t.attenuation})
    {
        if (clamped != nullptr)
            clamped->SetWrapMode(kTexWrapClamp);
    }
    t.blackCube = CreateCube("FenraBlackCube", 0);
    t.default2D =
        CreateBuiltinTexture2D("FenraDefault2D", 16, 16, kTexFormatRGBA32, &FillColor<128, 128, 128, 128>, true, false);
    // Dimensions the device lacks are not created; their pointers stay null and their ids become 0
    // further down.
    if (caps.has3DTextures)
        t.default3D = CreateDefault3D();
    if (caps.shaderCaps & kGfxCaps2DArrays)
        t.default2DArray = CreateDefault2DArray();
    if (caps.shaderCaps & kGfxCapsCubeArrays)
        t.defaultCubeArray = CreateDefaultCubeArray();
    t.defaultCube = CreateCube("FenraDefaultCube", 128);

    // Entry 1 (any dimension) is filled only after the binding records are made.
    t.defaults[kTexDim2D] = t.default2D;
    t.defaults[kTexDim3D] = t.default3D;
    t.defaults[kTexDimCube] = t.defaultCube;
    t.defaults[kTexDim2DArray] = t.default2DArray;
    t.defaults[kTexDimCubeArray] = t.defaultCubeArray;
    MakeDefaultTexEnvs();

    // Has to come before SetGlobalBuiltinTextures, which reads both mask pointers.
    CreateDitherMasks(caps.has3DTextures);
    t.nhxRoughness = has16BitAlpha ? CreateBuiltinTexture2D("FenraNHxRoughness", 256, 64, kTexFormatAlpha16,
                                                            &FillNHxRoughness16, false, false)
                                   : CreateBuiltinTexture2D("FenraNHxRoughness", 256, 64, kTexFormatAlpha8,
                                                            &FillNHxRoughness8, false, false);
    if (t.nhxRoughness != nullptr)
        t.nhxRoughness->SetWrapMode(kTexWrapClamp);

    t.defaults[kTexDimAny] = t.default2D;
    // Publishes an id for each dimension, including 0 where there is no texture, so no earlier
    // value remains.
    for (int dimension = 0; dimension < kDefaultTableSize; ++dimension)
        SetDefaultTextureID(dimension, false, IDOf(t.defaults[dimension]));
    // Runs last because it reads the finished set; a texture created after it would not be bound.
    SetGlobalBuiltinTextures();
}

// Withdraws the default ids before the pointers are forgotten. The textures themselves are not
// destroyed here, and the cleared initialized flag lets InitializeBuiltinTextures build a new set.
void CleanupBuiltinTextures()
{
    for (int dimension = 0; dimension < kDefaultTableSize; ++dimension)
        SetDefaultTextureID(dimension, false, 0);
    s_Textures = BuiltinTextureSet();
}

Texture2D* GetWhiteTexture() { return s_Textures.white; }
Texture2D* GetBlackTexture() { return s_Textures.black; }
Texture2D* GetAttenuationTexture() { return s_Textures.attenuation; }
Texture2D* GetHaloTexture() { return s_Textures.halo; }
Cubemap* GetBlackCubeTexture() { return s_Textures.blackCube; }
TextureID GetBlackTextureID() { return IDOf(s_Textures.black); }
TextureID GetBlackCubeTextureID() { return IDOf(s_Textures.blackCube); }

// Null means either a dimension outside the table or one without a texture, so callers must check
// the result.
Texture* GetDefaultTexture(int dimension)
{
    return dimension >= 0 && dimension < kDefaultTableSize ? s_Textures.defaults[dimension] : nullptr;
}

// useExtra takes precedence, and dimension is then ignored, even if it is out of range.
const ShaderTextureEntry& GetDefaultTexEnv(int dimension, bool useExtra)
{
    if (useExtra)
        return s_Textures.extraTexEnv;
    return dimension >= 0 && dimension < kDefaultTableSize ? s_Textures.defaultTexEnvs[dimension] : kEmptyTexEnv;
}
