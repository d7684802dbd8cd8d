// Internal calls of FenraEngine.Texture and FenraEngine.Texture2D: sampler
// settings, sizes, creation, pixel access, Apply and read-back; and of
// FenraEngine.ImageConversion: PNG and JPEG loading, PNG encoding.

#include <algorithm>
#include <cmath>

#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// Pixel access and Apply need the CPU image that readable textures keep.
Texture2D& ReadableSelf(ScriptingObjectPtr self)
{
    // The common entry for SetPixel, SetPixels, GetPixelBilinear, Apply, ReadPixels and
    // EncodeToPNG, so the readability check runs before any of them touches the image. The sampler
    // and size calls work on the base Texture and do not need it.
    Texture2D& texture = *ScriptingGetSelf<Texture2D>(self);
    if (!texture.IsReadable())
        RaiseEngineException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You "
                             "can make the texture readable in the Texture Import Settings.",
                             texture.GetName());
    return texture;
}

void Texture_set_filterMode(ScriptingObjectPtr self, int mode)
{
    ScriptingGetSelf<Texture>(self)->SetFilterMode(mode);
}

void Texture_set_wrapMode(ScriptingObjectPtr self, int mode)
{
    ScriptingGetSelf<Texture>(self)->SetWrapMode(mode);
}

int Texture_get_wrapMode(ScriptingObjectPtr self)
{
    // The setter takes a single mode for the texture, and the getter answers with the U axis
    // alone.
    return ScriptingGetSelf<Texture>(self)->GetSettings().m_WrapU;
}

void Texture_INTERNAL_get_texelSize(ScriptingObjectPtr self, Vector2f* value)
{
    *value = ScriptingGetSelf<Texture>(self)->GetTexelSize();
}

int Texture_Internal_GetWidth(ScriptingObjectPtr texture)
{
    return ScriptingGetSelf<Texture>(texture)->GetDataWidth();
}

int Texture_Internal_GetHeight(ScriptingObjectPtr texture)
{
    return ScriptingGetSelf<Texture>(texture)->GetDataHeight();
}

intptr_t Texture_GetNativeTextureID(ScriptingObjectPtr self)
{
    // The device's pointer is returned as an integer of pointer width, so no bits are lost on the
    // way to managed code.
    return reinterpret_cast<intptr_t>(ScriptingGetSelf<Texture>(self)->GetNativeTexturePointer());
}

// An already bound managed object keeps its texture.
void Texture2D_Internal_Create(ScriptingObjectPtr self, int width, int height, int format, ScriptingBool mipmap,
                               ScriptingBool linear, intptr_t nativeTexture)
{
    // The cached pointer is the sign of an earlier creation: BindScriptingObjectToNative connects
    // the object further down.
    if (ScriptingObjectGetCachedPtr(ScriptingNullCheck(self)) != nullptr)
        return;
    // The order matters from here on: produce the object, initialize it, set its color space, bind
    // it to the managed object, and only then wake it.
    auto* texture = static_cast<Texture2D*>(Object::ProduceObject(Texture2D::s_ClassTypeRecord,
                                                                  &Texture2D::s_ClassTypeRecord, 0, kMemTexture,
                                                                  kCreateObjectDefault));
    const uint32_t flags = mipmap ? uint32_t(Texture2D::kMipMaps) : 0u;
    // The null test comes first, so InitTexture runs only on a real object, and both kinds of
    // failure share one cleanup.
    if (texture == nullptr || !texture->InitTexture(width, height, format, flags, 1, -1, nativeTexture, kTexDim2D))
    {
        // Destroyed before raising, because the exception leaves the function while the managed
        // object is still unbound and nothing else here holds the texture.
        DestroyAndFreeObject(texture);
        RaiseEngineException("Failed to create texture because of invalid parameters.");
    }
    // The argument is inverted: linear gives 0 and non-linear gives 1. It is set before
    // AwakeAfterLoad, so the texture wakes with its final color space.
    texture->SetStoredColorSpaceNoApply(linear ? 0 : 1);
    BindScriptingObjectToNative(self, *texture);
    texture->AwakeAfterLoad(kAwakeAfterScriptCreation);
}

void Texture2D_INTERNAL_CALL_SetPixel(ScriptingObjectPtr self, int x, int y, const ColorRGBAf* color)
{
    ReadableSelf(self).SetPixel(0, x, y, *color);
}

void Texture2D_SetPixels(ScriptingObjectPtr self, int x, int y, int width, int height, ScriptingArrayPtr colors,
                         int mipLevel)
{
    // Readability is checked first, so an unreadable texture raises before the color array is
    // looked at.
    Texture2D& texture = ReadableSelf(self);
    const int64_t length = ScriptingArrayLength(colors);
    // An empty array has no element 0 to address, so it is passed as a null pointer with a count
    // of 0.
    const auto* values = length > 0 ? static_cast<const ColorRGBAf*>(
                                          ScriptingArrayElementAddress(colors, 0, sizeof(ColorRGBAf)))
                                    : nullptr;
    // The count goes along with the block's size, so the texture can tell how many colors it was
    // given. It is capped before the narrowing to int, where a larger length could otherwise turn
    // negative.
    texture.SetPixels(x, y, width, height, int(std::min<int64_t>(length, INT32_MAX)), values, mipLevel, 0);
}

void Texture2D_INTERNAL_CALL_GetPixelBilinear(ScriptingObjectPtr self, float u, float v, ColorRGBAf* value)
{
    *value = ReadableSelf(self).GetPixelBilinear(0, u, v);
}

void Texture2D_Apply(ScriptingObjectPtr self, ScriptingBool updateMipmaps, ScriptingBool makeNoLongerReadable)
{
    // If Apply gives up the CPU image because makeNoLongerReadable was set, later calls through
    // ReadableSelf raise.
    ReadableSelf(self).Apply(updateMipmaps != 0, makeNoLongerReadable != 0);
}

// The device's read-back rows arrive bottom-up, as CPU images keep them, so no flip is asked for.
void Texture2D_INTERNAL_CALL_ReadPixels(ScriptingObjectPtr self, const Rectf* source, int destX, int destY,
                                        ScriptingBool recalculateMipMaps)
{
    // Each of the four values is rounded on its own, with halves going away from zero. A source of
    // x 10.5 and width 99.4 becomes x 11 and width 99, so the right edge moves from 109.9 to 110.
    const RectInt rect = {int(std::lround(source->x)), int(std::lround(source->y)), int(std::lround(source->width)),
                          int(std::lround(source->height))};
    // The request to recalculate mipmaps travels as a flag bit, not as a bool; 0 leaves it out.
    ReadableSelf(self).ReadPixels(0, rect, destX, destY, recalculateMipMaps ? 0x100u : 0u);
}

// The built-in textures are made when rendering starts; until then both are null.
ScriptingObjectPtr Texture2D_get_whiteTexture()
{
    return GetOrCreateScriptingObject(GetWhiteTexture());
}

ScriptingObjectPtr Texture2D_get_blackTexture()
{
    return GetOrCreateScriptingObject(GetBlackTexture());
}

ScriptingBool ImageConversion_LoadImage(ScriptingObjectPtr texture, ScriptingArrayPtr data,
                                        ScriptingBool markNonReadable)
{
    // Resolved without the readability check, because loading writes new contents and does not
    // need the old pixels.
    Texture2D& target = *ScriptingGetSelf<Texture2D>(texture);
    // A null array is treated like an empty one: length 0 and no bytes. Whether that counts as a
    // failure is left to LoadImageIntoTexture, whose result is returned.
    const int32_t length = data != nullptr ? ScriptingArrayLength(data) : 0;
    const auto* bytes = length > 0 ? static_cast<const uint8_t*>(ScriptingArrayElementAddress(data, 0, 1)) : nullptr;
    // The length is held at 0 or above before the cast, since a negative value would become a huge
    // size_t.
    return LoadImageIntoTexture(target, bytes, size_t(std::max(length, 0)), markNonReadable != 0);
}

ScriptingArrayPtr ImageConversion_EncodeToPNG(ScriptingObjectPtr texture)
{
    // Encoding reads the pixels on the CPU, so an unreadable texture raises here instead of
    // returning null.
    Texture2D& source = ReadableSelf(texture);
    ImageOutputBuffer encoded(kMemTempJobAlloc);
    const ScriptingManager* scripting = GetScriptingManagerPtr();
    // A failed encoding and a missing scripting manager both answer null. The manager is needed
    // for the byte class that types the result array.
    if (!EncodeTextureToPNG(source, encoded) || scripting == nullptr)
        return nullptr;
    // The encoded bytes live in a local buffer that ends with this function, so they are handed
    // back in a managed array.
    return ScriptingArrayFromValues(scripting->GetCommonClasses().byte, encoded.GetBytes().data(),
                                    encoded.GetBytes().size());
}
}

// The list covers three managed classes; the class in each entry is the prefix of its function's
// name above.
FENRA_INTERNAL_CALL(Texture, set_filterMode)
FENRA_INTERNAL_CALL(Texture, set_wrapMode)
FENRA_INTERNAL_CALL(Texture, get_wrapMode)
FENRA_INTERNAL_CALL(Texture, INTERNAL_get_texelSize)
FENRA_INTERNAL_CALL(Texture, Internal_GetWidth)
FENRA_INTERNAL_CALL(Texture, Internal_GetHeight)
FENRA_INTERNAL_CALL(Texture, GetNativeTextureID)
FENRA_INTERNAL_CALL(Texture2D, Internal_Create)
FENRA_INTERNAL_CALL(Texture2D, INTERNAL_CALL_SetPixel)
FENRA_INTERNAL_CALL(Texture2D, SetPixels)
FENRA_INTERNAL_CALL(Texture2D, INTERNAL_CALL_GetPixelBilinear)
FENRA_INTERNAL_CALL(Texture2D, Apply)
FENRA_INTERNAL_CALL(Texture2D, INTERNAL_CALL_ReadPixels)
FENRA_INTERNAL_CALL(Texture2D, get_whiteTexture)
FENRA_INTERNAL_CALL(Texture2D, get_blackTexture)
FENRA_INTERNAL_CALL(ImageConversion, LoadImage)
FENRA_INTERNAL_CALL(ImageConversion, EncodeToPNG)
