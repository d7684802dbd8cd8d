/*
 * Carries the script-side texture classes over to the native engine through internal calls, each
 * named by a signature string. A wrapper holds its call in a function-local static, which is set
 * up on first use and then reused. Objects are made in two steps: the script object is allocated
 * first, and Construct then gives it its native side, which the other methods need. Most methods
 * only convert arguments; the logic that lives here is the mip size arithmetic and the filling and
 * checking of descriptors for temporary render textures.
 */
#include "Runtime/Export/Graphics/Texture.h"

#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Camera/QualitySettings.h"

namespace FenraEngine
{
// Texture ---------------------------------------------------------------------

int32_t Texture::get_width()
{
    // The template argument states the C++ shape of the call and the string names the managed
    // method. The compiler cannot compare the two, so they have to be changed together.
    static orrery::InternalCall<int32_t(Texture*)> s_Call(
        "FenraEngine.Texture::Internal_GetWidth(FenraEngine.Texture)");
    return s_Call(this);
}

int32_t Texture::get_height()
{
    static orrery::InternalCall<int32_t(Texture*)> s_Call(
        "FenraEngine.Texture::Internal_GetHeight(FenraEngine.Texture)");
    return s_Call(this);
}

// Refuses every value, because a plain texture's size is fixed when it is made. RenderTexture has
// setters of its own that do reach the native object.
void Texture::set_width(int32_t)
{
    orrery::ThrowNew<orrery::Exception>(texts::kTextureSizeReadOnly);
}

void Texture::set_height(int32_t)
{
    orrery::ThrowNew<orrery::Exception>(texts::kTextureSizeReadOnly);
}

void Texture::set_filterMode(FilterMode mode)
{
    // The signature of an instance method lists only its declared parameters, yet the object still
    // goes first in the call. Enums cross as 32-bit integers.
    static orrery::InternalCall<void(Texture*, int32_t)> s_Call(
        "FenraEngine.Texture::set_filterMode(FenraEngine.FilterMode)");
    s_Call(this, int32_t(mode));
}

TextureWrapMode Texture::get_wrapMode()
{
    static orrery::InternalCall<int32_t(Texture*)> s_Call("FenraEngine.Texture::get_wrapMode()");
    // The integer is cast straight to the enum, with no check that it is one of the named values.
    return TextureWrapMode(s_Call(this));
}

void Texture::set_wrapMode(TextureWrapMode mode)
{
    static orrery::InternalCall<void(Texture*, int32_t)> s_Call(
        "FenraEngine.Texture::set_wrapMode(FenraEngine.TextureWrapMode)");
    s_Call(this, int32_t(mode));
}

// A structure comes back through a pointer, the & in the signature: the native side writes into
// the local, which is then returned by value.
Vector2 Texture::get_texelSize()
{
    static orrery::InternalCall<void(Texture*, Vector2*)> s_Call(
        "FenraEngine.Texture::INTERNAL_get_texelSize(FenraEngine.Vector2&)");
    Vector2 size;
    s_Call(this, &size);
    return size;
}

int32_t Texture::GetNativeTextureID()
{
    static orrery::InternalCall<intptr_t(Texture*)> s_Call("FenraEngine.Texture::GetNativeTextureID()");
    // The call returns a pointer-sized integer, of which the low 32 bits are kept.
    return int32_t(s_Call(this));
}

// Texture2D -------------------------------------------------------------------

void Texture2D::Construct(int32_t width, int32_t height, TextureFormat format, bool mipmap, bool linear)
{
    static orrery::InternalCall<void(Texture2D*, int32_t, int32_t, int32_t, int32_t, int32_t, intptr_t)> s_Call(
        "FenraEngine.Texture2D::Internal_Create(FenraEngine.Texture2D,System.Int32,System.Int32,"
        "FenraEngine.TextureFormat,System.Boolean,System.Boolean,System.IntPtr)");
    // Booleans cross as 0 or 1 in 32-bit integers. The System.IntPtr at the end is always zero
    // from here.
    s_Call(this, width, height, int32_t(format), mipmap ? 1 : 0, linear ? 1 : 0, 0);
}

Texture2D* Texture2D::get_whiteTexture()
{
    static orrery::InternalCall<Texture2D*()> s_Call("FenraEngine.Texture2D::get_whiteTexture()");
    return s_Call();
}

Texture2D* Texture2D::get_blackTexture()
{
    static orrery::InternalCall<Texture2D*()> s_Call("FenraEngine.Texture2D::get_blackTexture()");
    return s_Call();
}

// The colour is the method's own copy, so the address passed on is valid only for the length of
// the call.
void Texture2D::SetPixel(int32_t x, int32_t y, Color color)
{
    static orrery::InternalCall<void(Texture2D*, int32_t, int32_t, Color*)> s_Call(
        "FenraEngine.Texture2D::INTERNAL_CALL_SetPixel(FenraEngine.Texture2D,System.Int32,System.Int32,"
        "FenraEngine.Color&)");
    s_Call(this, x, y, &color);
}

Color Texture2D::GetPixelBilinear(float u, float v)
{
    static orrery::InternalCall<void(Texture2D*, float, float, Color*)> s_Call(
        "FenraEngine.Texture2D::INTERNAL_CALL_GetPixelBilinear(FenraEngine.Texture2D,System.Single,System.Single,"
        "FenraEngine.Color&)");
    Color color;
    s_Call(this, u, v, &color);
    return color;
}

// Block, array and level go on exactly as given; nothing is clamped or compared with the array's
// length here.
void Texture2D::SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                          orrery::ArrayOf<Color>* colors, int32_t miplevel)
{
    static orrery::InternalCall<void(Texture2D*, int32_t, int32_t, int32_t, int32_t, orrery::Array*, int32_t)> s_Call(
        "FenraEngine.Texture2D::SetPixels(System.Int32,System.Int32,System.Int32,System.Int32,FenraEngine.Color[],"
        "System.Int32)");
    s_Call(this, x, y, blockWidth, blockHeight, colors, miplevel);
}

// Writes a whole mip level, so the array must hold that level's width times height. For a 20 x 6
// texture at level 3 the shifts give 2 and 0, the height is raised to 1, and two colours are
// needed.
void Texture2D::SetPixels(orrery::ArrayOf<Color>* colors, int32_t miplevel)
{
    // Shifts are taken modulo 32, as the managed shift operators take them.
    const int32_t shift = miplevel & 31;
    int32_t width = get_width() >> shift;
    int32_t height = get_height() >> shift;
    // Small levels shift down to zero, but a mip level is never narrower or lower than one texel.
    if (width < 2)
        width = 1;
    if (height < 2)
        height = 1;
    // The level goes on unmasked. Level 33, for example, is sized with a shift of 1 but still
    // handed over as 33.
    SetPixels(0, 0, width, height, colors, miplevel);
}

// Pixel writes reach the device through this call. With makeNoLongerReadable set, later pixel
// calls on the texture raise an exception.
void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    static orrery::InternalCall<void(Texture2D*, int32_t, int32_t)> s_Call(
        "FenraEngine.Texture2D::Apply(System.Boolean,System.Boolean)");
    s_Call(this, updateMipmaps ? 1 : 0, makeNoLongerReadable ? 1 : 0);
}

void Texture2D::ReadPixels(Rect source, int32_t destX, int32_t destY)
{
    static orrery::InternalCall<void(Texture2D*, Rect*, int32_t, int32_t, int32_t)> s_Call(
        "FenraEngine.Texture2D::INTERNAL_CALL_ReadPixels(FenraEngine.Texture2D,FenraEngine.Rect&,System.Int32,"
        "System.Int32,System.Boolean)");
    // The closing 1 fills the System.Boolean of the signature, which this form does not offer to
    // its callers.
    s_Call(this, &source, destX, destY, 1);
}

// RenderTexture ---------------------------------------------------------------

void RenderTexture::Construct(int32_t width, int32_t height, int32_t depth)
{
    static orrery::InternalCall<void(RenderTexture*)> s_Call(
        "FenraEngine.RenderTexture::Internal_CreateRenderTexture(FenraEngine.RenderTexture)");
    // Must come first: the setters below act on the native object this call makes. They in turn
    // have to run before the texture is created on the device, since a created one refuses changes
    // to its description.
    s_Call(this);
    set_width(width);
    set_height(height);
    // Takes bits, which the native side turns into a table index: 16 is stored as 1.
    set_depth(depth);
    set_format(RenderTextureFormat::Default);
    // The project's colour space is read once, here. A later change of the setting does not alter
    // this texture.
    Internal_SetSRGBReadWrite(QualitySettings::get_activeColorSpace() == ColorSpace::Linear);
}

int32_t RenderTexture::get_width()
{
    static orrery::InternalCall<int32_t(RenderTexture*)> s_Call(
        "FenraEngine.RenderTexture::Internal_GetWidth(FenraEngine.RenderTexture)");
    return s_Call(this);
}

int32_t RenderTexture::get_height()
{
    static orrery::InternalCall<int32_t(RenderTexture*)> s_Call(
        "FenraEngine.RenderTexture::Internal_GetHeight(FenraEngine.RenderTexture)");
    return s_Call(this);
}

// Works only until the texture is created on the device. After that the native side logs a message
// and keeps the old width; height, depth, format and sRGB mode behave the same way.
void RenderTexture::set_width(int32_t value)
{
    static orrery::InternalCall<void(RenderTexture*, int32_t)> s_Call(
        "FenraEngine.RenderTexture::Internal_SetWidth(FenraEngine.RenderTexture,System.Int32)");
    s_Call(this, value);
}

void RenderTexture::set_height(int32_t value)
{
    static orrery::InternalCall<void(RenderTexture*, int32_t)> s_Call(
        "FenraEngine.RenderTexture::Internal_SetHeight(FenraEngine.RenderTexture,System.Int32)");
    s_Call(this, value);
}

void RenderTexture::set_depth(int32_t depth)
{
    static orrery::InternalCall<void(RenderTexture*, int32_t)> s_Call(
        "FenraEngine.RenderTexture::set_depth(System.Int32)");
    s_Call(this, depth);
}

// May differ from the value last set: Default is resolved to a concrete format when the texture is
// created.
RenderTextureFormat RenderTexture::get_format()
{
    static orrery::InternalCall<int32_t(RenderTexture*)> s_Call("FenraEngine.RenderTexture::get_format()");
    return RenderTextureFormat(s_Call(this));
}

void RenderTexture::set_format(RenderTextureFormat format)
{
    static orrery::InternalCall<void(RenderTexture*, int32_t)> s_Call(
        "FenraEngine.RenderTexture::set_format(FenraEngine.RenderTextureFormat)");
    s_Call(this, int32_t(format));
}

void RenderTexture::Internal_SetSRGBReadWrite(bool sRGB)
{
    static orrery::InternalCall<void(RenderTexture*, int32_t)> s_Call(
        "FenraEngine.RenderTexture::Internal_SetSRGBReadWrite(FenraEngine.RenderTexture,System.Boolean)");
    s_Call(this, sRGB ? 1 : 0);
}

// Activating a texture that is not yet created also creates it, which ends the time in which its
// description can be changed.
void RenderTexture::set_active(RenderTexture* texture)
{
    static orrery::InternalCall<void(RenderTexture*)> s_Call(
        "FenraEngine.RenderTexture::set_active(FenraEngine.RenderTexture)");
    s_Call(texture);
}

// Fills in a descriptor and leaves the rest to the overload that takes one, so both forms are
// validated alike.
RenderTexture* RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depthBuffer,
                                           RenderTextureFormat format)
{
    // The arguments this form does not take keep their defaults: one sample,
    // nothing memoryless, no VR use, no dynamic scale, and the default
    // read-write mode, which reads and writes sRGB.
    RenderTextureDescriptor desc{};
    desc.width = width;
    desc.height = height;
    desc.msaaSamples = 1;
    desc.volumeDepth = 1;
    desc.bindMS = 0;
    desc.colorFormat = int32_t(format);
    // Goes through the setter because the field holds a table index, not bits: 24 becomes 2. The
    // bare number 24 in the field would be refused by ValidateDescriptor.
    desc.set_depthBufferBits(depthBuffer);
    desc.dimension = 2;
    desc.shadowSamplingMode = 2;
    desc.vrUsage = 0;
    desc.memoryless = 0;
    // The sRGB flag is set whatever the project's colour space, unlike in Construct, which asks
    // for it.
    desc.flags = RenderTextureDescriptor::kFlagAutoGenerateMips | RenderTextureDescriptor::kFlagAllowVerticalFlip |
                 RenderTextureDescriptor::kFlagSRGB;
    return GetTemporary(desc);
}

// Reports the first bad field in the order width, height, volume depth, samples, depth index.
// Sizes have no upper limit here, and the format, dimension and flags are not looked at.
void RenderTexture::ValidateDescriptor(const RenderTextureDescriptor& desc)
{
    if (desc.width <= 0)
        orrery::Throw(orrery::MakeArgumentException(texts::kDescriptorWidth, "desc.width"));
    if (desc.height <= 0)
        orrery::Throw(orrery::MakeArgumentException(texts::kDescriptorHeight, "desc.height"));
    if (desc.volumeDepth <= 0)
        orrery::Throw(orrery::MakeArgumentException(texts::kDescriptorVolumeDepth, "desc.volumeDepth"));
    const int32_t samples = desc.msaaSamples;
    // Only these four counts pass, so 0 is refused as well as 3. A descriptor must state one
    // sample explicitly.
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
        orrery::Throw(orrery::MakeArgumentException(texts::kDescriptorSamples, "desc.msaaSamples"));
    // The index of a descriptor filled field by field may lie outside the table.
    if (desc.depthBufferBitsIndex < 0 || desc.depthBufferBitsIndex > 2)
        orrery::Throw(orrery::MakeArgumentException(texts::kDescriptorDepthBits, "desc.depthBufferBits"));
}

// The descriptor is taken by value, so the flag added below does not show up in the caller's copy.
RenderTexture* RenderTexture::GetTemporary(RenderTextureDescriptor desc)
{
    static orrery::InternalCall<RenderTexture*(RenderTextureDescriptor*)> s_Call(
        "FenraEngine.RenderTexture::INTERNAL_CALL_GetTemporary_Internal(FenraEngine.RenderTextureDescriptor&)");
    // Runs before the native call, so a refused request never reaches the pool.
    ValidateDescriptor(desc);
    // Added to the caller's flags, which stay as they were.
    desc.flags |= RenderTextureDescriptor::kFlagTemporary;
    return s_Call(&desc);
}

// Gives the texture back for reuse. The caller should drop its pointer, because the next matching
// request can receive the very same object.
void RenderTexture::ReleaseTemporary(RenderTexture* temporary)
{
    static orrery::InternalCall<void(RenderTexture*)> s_Call(
        "FenraEngine.RenderTexture::ReleaseTemporary(FenraEngine.RenderTexture)");
    s_Call(temporary);
}

// ImageConversion ----------------------------------------------------------------

orrery::ArrayOf<uint8_t>* ImageConversion::EncodeToPNG(Texture2D* tex)
{
    static orrery::InternalCall<orrery::ArrayOf<uint8_t>*(Texture2D*)> s_Call(
        "FenraEngine.ImageConversion::EncodeToPNG(FenraEngine.Texture2D)");
    // A texture that is not readable makes this raise an exception instead of returning an array.
    return s_Call(tex);
}

bool ImageConversion::LoadImage(Texture2D* tex, orrery::ArrayOf<uint8_t>* data, bool markNonReadable)
{
    static orrery::InternalCall<int32_t(Texture2D*, orrery::Array*, int32_t)> s_Call(
        "FenraEngine.ImageConversion::LoadImage(FenraEngine.Texture2D,System.Byte[],System.Boolean)");
    // The result crosses as an integer, and any value other than zero counts as true.
    return s_Call(tex, data, markNonReadable ? 1 : 0) != 0;
}
}
