// Pixels out of the current render target of the OpenGL ES device: image and
// pixel read-back, multisample resolves (straight or through a temporary
// surface) and the grab into a render texture, which falls back from a
// resolve to a GPU copy, a framebuffer blit, the built-in blit program and
// last a read through memory.

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLESTranslation.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Graphics/Image/GfxFormatConvertImages.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Reads pixels of the active colour target to memory or copies them into a texture, in both cases
// going through a single-sampled surface when NeedsResolve asks for one. CreateResolveSurface
// leaves the read framebuffer on that surface, so the reads and copies that follow need not know
// whether a resolve took place. The caller then hands the surface to ReleaseResolveSurface with
// the saved read binding. Framebuffer binding 0 is the draw side and 1 the read side, and the
// pixel read and the grab put back what they change.
RenderTargetSetup ColorSetup(RenderSurfaceBase* surface)
{
    RenderTargetSetup setup = {};
    setup.color[0] = surface;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    return setup;
}

RenderTargetSetup DepthSetup(RenderSurfaceBase* surface)
{
    RenderTargetSetup setup = {};
    setup.depth = surface;
    setup.cubemapFace = -1;
    return setup;
}

// Formats that copy between themselves on the GPU: not normalized, or integer.
bool HasCopyProperty(GfxFormat format)
{
    const uint32_t flags = GetGfxFormatDesc(format).flags;
    // A plain 8-bit normalized colour format gives false, while a float or an integer format gives
    // true.
    return (flags & kFormatNormalized) == 0 || (flags & kFormatInteger) != 0;
}

bool HasComponentCounts(GfxFormat format)
{
    const GfxFormatDesc& desc = GetGfxFormatDesc(format);
    return desc.colorComponents != 0 || desc.alphaComponents != 0;
}

// Both formats have component counts and neither of the source's is below the destination's.
bool CoversComponents(GfxFormat source, GfxFormat destination)
{
    const GfxFormatDesc& from = GetGfxFormatDesc(source);
    const GfxFormatDesc& to = GetGfxFormatDesc(destination);
    // A source with 3 colour and 1 alpha component covers a destination with 3 and 0. The other
    // way round fails, as 0 alpha components are fewer than 1.
    return HasComponentCounts(source) && HasComponentCounts(destination) &&
           from.colorComponents >= to.colorComponents && from.alphaComponents >= to.alphaComponents;
}

// Tells whether two surface records stand for the same GL object. Renderbuffers are compared
// first: if only one side has one, the names differ (one is 0) and the answer is no. Two distinct
// records with neither a renderbuffer nor a texture do not match, since texture 0 is excluded.
bool SameStorage(const RenderSurfaceGLES& a, const RenderSurfaceGLES& b)
{
    if (&a == &b)
        return true;
    if (a.renderbuffer != 0 || b.renderbuffer != 0)
        return a.renderbuffer == b.renderbuffer;
    return a.textureID != 0 && a.textureID == b.textureID;
}
} // namespace

// Image read-back -------------------------------------------------------------------

// Any image format with a graphics format, converted and resolved as ReadPixels reads.
bool GfxDeviceGLES::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height,
                                  int destinationX, int destinationY)
{
    // An image without data and a format with no graphics equivalent both end up as
    // kGfxFormatNone, so one test below rejects both.
    const GfxFormat imageFormat = image.HasData() ? TextureFormatToGfxFormat(image.GetFormat(), false) : kGfxFormatNone;
    if (imageFormat == kGfxFormatNone)
    {
        ErrorString(FormatString("OpenGL ES: cannot read back pixels into an image of format %d",
                                 int(image.GetFormat())));
        return false;
    }
    return ReadPixelsGLES(imageFormat, image.GetImageData(), image.GetRowBytes(), image.GetWidth(), image.GetHeight(),
                          RectInt{left, bottom, width, height}, destinationX, destinationY);
}

bool GfxDeviceGLES::ReadPixels(const RectInt& rect, int format, void* destination)
{
    const GfxFormat imageFormat = GfxFormat(format);
    // The pitch is that of one tightly packed row, and the rectangle's own size serves as the
    // image size. A negative width is clamped for this sum only; ReadPixelsGLES still sees the
    // real width and rejects it.
    const int pitch = int(GfxFormatImageSize(std::max(rect.width, 0), 1, imageFormat));
    return ReadPixelsGLES(imageFormat, static_cast<uint8_t*>(destination), pitch, rect.width, rect.height, rect, 0, 0);
}

// Reads straight into the image when GL can deliver its format, otherwise reads into a
// four-channel intermediate and converts. The read binding is restored on the way out, and the
// result is that of the GL error check.
bool GfxDeviceGLES::ReadPixelsGLES(GfxFormat imageFormat, uint8_t* imageData, int imagePitch, int imageWidth,
                                   int imageHeight, const RectInt& rect, int destinationX, int destinationY)
{
    // The rectangle must fit the image as a whole, as nothing is clipped. Compressed formats are
    // refused because the addressing below takes the block size as the size of one pixel.
    if (imageData == nullptr || GfxFormatIsCompressed(imageFormat) || rect.width <= 0 || rect.height <= 0 ||
        destinationX < 0 || destinationY < 0 || destinationX + rect.width > imageWidth ||
        destinationY + rect.height > imageHeight)
    {
        ErrorString(FormatString("OpenGL ES: cannot read %d x %d pixels at (%d, %d) into a %d x %d image of format %d",
                                 rect.width, rect.height, destinationX, destinationY, imageWidth, imageHeight,
                                 int(imageFormat)));
        return false;
    }
    // Pending target changes are applied before the bindings are read, so the draw binding copied
    // to the read side is that of the active target.
    GetContextState().ApplyPending();
    const GLESContextName savedRead = m_Api.GetFramebufferBinding(1);
    m_Api.BindFramebuffer(1, m_Api.GetFramebufferBinding(0));
    RenderSurfaceGLES* source = AsGLES(GetActiveRenderColorSurface(0));
    // This changes the surface record itself, so the surface keeps RGBA8 from here on.
    if (source != nullptr && source->format == kGfxFormatNone)
        source->format = kGfxFormatRGBA8UNorm;
    const GfxFormat sourceFormat = source != nullptr ? source->format : kGfxFormatRGBA8UNorm;
    // When a surface comes back, the read framebuffer is already bound to it. Null means the
    // pixels are read from the target directly.
    RenderSurfaceGLES* resolve = source != nullptr ? CreateResolveSurface(*source, nullptr) : nullptr;

    const int pixelBytes = GfxFormatBlockSize(imageFormat);
    // The casts widen before multiplying, so large images do not overflow int. With a pitch of
    // 4096, 4-byte pixels and destination (3, 2) the offset is 8192 + 12 = 8204 bytes.
    uint8_t* destination = imageData + intptr_t(imagePitch) * destinationY + intptr_t(destinationX) * pixelBytes;
    // A half-float source can fill a 32-bit float image without a conversion pass, as GL widens
    // the values when GL_FLOAT is requested.
    const bool floatFromHalf = GfxFormatIs32BitFloat(imageFormat) && GfxFormatIsHalf(sourceFormat);
    if (GfxFormatComponentCount(imageFormat) == 4 && (imageFormat == sourceFormat || floatFromHalf))
    {
        const GLESFormatDesc& desc = m_Api.translation->GetFormatDesc(sourceFormat);
        const GLenum type = floatFromHalf ? GLenum(GL_FLOAT) : GLenum(desc.type);
        // One call suffices when the rows lie back to back. With any other pitch each row is read
        // by itself, so that it lands at its own offset and the bytes between rows stay untouched.
        if (imagePitch == rect.width * pixelBytes)
            m_Api.gl.glReadPixels(rect.x, rect.y, rect.width, rect.height, desc.format, type, destination);
        else
            for (int row = 0; row < rect.height; ++row)
                m_Api.gl.glReadPixels(rect.x, rect.y + row, rect.width, 1, desc.format, type,
                                      destination + intptr_t(row) * imagePitch);
    }
    else
    {
        // The intermediate is chosen by the source and not by the image: float keeps the range of
        // sources with a sized allocation format, and 8 bits serve the rest.
        const GfxFormat intermediate =
            IsSizedAllocationFormat(sourceFormat) ? kGfxFormatRGBA32SFloat : kGfxFormatRGBA8UNorm;
        const GLESFormatDesc& desc = m_Api.translation->GetFormatDesc(intermediate);
        dynamic_array<uint8_t> pixels(kMemTempAlloc);
        pixels.resize_uninitialized(size_t(GfxFormatImageSize(rect.width, rect.height, intermediate)));
        m_Api.gl.glReadPixels(rect.x, rect.y, rect.width, rect.height, desc.format, desc.type, pixels.data());
        // The intermediate rows are packed tightly, while the destination keeps the caller's
        // pitch.
        GfxFormatConvertImages(intermediate, pixels.data(), imageFormat, destination, imagePitch, rect.width,
                               rect.height, 1);
    }
    // Must come after the last read, since the pixels may come from this surface. It does nothing
    // for null, which is why the read binding is restored once more below.
    ReleaseResolveSurface(resolve, savedRead);
    m_Api.BindFramebuffer(1, savedRead);
    return m_Api.CheckError("reading pixels", __FILE__, __LINE__);
}

// Resolves ---------------------------------------------------------------------------

bool GfxDeviceGLES::NeedsResolve(const RenderSurfaceGLES& source, const RenderSurfaceGLES* destination)
{
    // With multisampled render to texture the driver resolves by itself, so there is never a
    // separate step to make.
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasMSAA || caps.gles.hasMultisampledRenderToTexture)
        return false;
    // A mismatch of allocation class asks for a resolve even when the source has one sample. A
    // true result therefore does not prove that the source is multisampled.
    if (destination != nullptr && caps.gles.hasBlitFramebuffer &&
        IsSizedAllocationFormat(source.format) != IsSizedAllocationFormat(destination->format))
        return true;
    // The back buffer's record is not asked for its sample count. GL_SAMPLES answers for the
    // framebuffer bound for drawing, so the result depends on the current binding.
    if (source.isBackBuffer)
        return m_Api.GetInteger(GL_SAMPLES) > 0;
    return source.samples > 1;
}

// Resolves the colour of one surface into another at the destination's full size, with no
// sub-rectangle. It does nothing in the two cases where NeedsResolve says no at once.
void GfxDeviceGLES::ResolveColorInto(RenderSurfaceGLES& destination, RenderSurfaceGLES& source)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasMSAA || caps.gles.hasMultisampledRenderToTexture)
        return;
    FramebufferGLES& framebuffer = GetContextState();
    const RenderTargetSetup& active = framebuffer.GetActiveSetup();
    const int colorCount = std::clamp(active.colorCount, 0, kMaxColorRenderTargets);
    // Finds which colour attachment of the active target holds the source. A source at color[2]
    // gives 2 and is read from kGLESReadBufferColor0 + 2. If none matches, -1 is raised to 0
    // below, the one attachment of the framebuffer made for it.
    int attachment = -1;
    for (int i = 0; i < colorCount && attachment < 0; ++i)
        if (active.color[i] != nullptr && SameStorage(*AsGLES(active.color[i]), source))
            attachment = i;
    // A source outside the current target resolves from a framebuffer of its own.
    const GLESContextName from = attachment >= 0 ? m_Api.GetFramebufferBinding(0)
                                                 : framebuffer.GetFramebuffer(ColorSetup(&source));
    const GLESContextName to = framebuffer.GetFramebuffer(ColorSetup(&destination));
    // Core ES 2 has no framebuffer blit. The extension call takes no arguments and resolves the
    // bound read framebuffer into the bound draw framebuffer, so both bindings are set for it and
    // put back afterwards.
    if (GetContextLevel() == kGfxLevelES2 && source.samples > 1)
    {
        const GLESContextName savedDraw = m_Api.GetFramebufferBinding(0);
        const GLESContextName savedRead = m_Api.GetFramebufferBinding(1);
        m_Api.BindFramebuffer(1, from);
        m_Api.BindFramebuffer(0, to);
        if (m_Api.gl.glResolveMultisampleFramebuffer)
            m_Api.gl.glResolveMultisampleFramebuffer();
        m_Api.BindFramebuffer(1, savedRead);
        m_Api.BindFramebuffer(0, savedDraw);
    }
    else
        m_Api.BlitFramebufferIfSupported(from, kGLESReadBufferColor0 + std::max(attachment, 0), to,
                                         destination.width, destination.height, kGLESBlitColor);
    // A discard pending on the current target stays for the next target change:
    // dropping the colour here would lose what is drawn after a grab.
}

// Returns null when no resolve is needed and then leaves the bindings alone. Otherwise the caller
// owns the new surface, must pass it to ReleaseResolveSurface, and finds the read framebuffer
// bound to it.
RenderSurfaceGLES* GfxDeviceGLES::CreateResolveSurface(RenderSurfaceGLES& source, RenderSurfaceGLES* destination)
{
    if (!NeedsResolve(source, destination))
        return nullptr;
    RenderSurfaceGLES* resolve = AsGLES(AllocRenderSurface(true));
    resolve->textureID = AllocateTextureID();
    resolve->width = source.width;
    resolve->height = source.height;
    resolve->depth = 1;
    resolve->samples = 1;
    resolve->dimension = kTexDim2D;
    // Storage is created before the resolve writes to it. Size and format are the source's, so
    // source coordinates stay valid and any format change is left to the later copy.
    CreateColorSurfaceGLES(*this, *resolve, source.format);
    ResolveColorInto(*resolve, source);
    m_Api.BindFramebuffer(1, GetContextState().GetFramebuffer(ColorSetup(resolve)));
    return resolve;
}

void GfxDeviceGLES::ReleaseResolveSurface(RenderSurfaceGLES* surface, GLESContextName savedRead)
{
    if (surface == nullptr)
        return;
    // The read binding moves away first, so the surface is not destroyed while its framebuffer is
    // bound for reading.
    m_Api.BindFramebuffer(1, savedRead);
    DestroyRenderSurfaceImpl(surface);
    DeallocRenderSurface(surface);
}

void GfxDeviceGLES::ResolveDepthGLES(RenderSurfaceGLES& destination)
{
    if (!GetGraphicsCaps().gles.hasBlitFramebuffer)
        return;
    FramebufferGLES& framebuffer = GetContextState();
    // Applied first so that GetAppliedHandle names the framebuffer of the active target and not of
    // an earlier one.
    framebuffer.ApplyPending();
    m_Api.BlitFramebufferIfSupported(framebuffer.GetAppliedHandle(), kGLESReadBufferKeep,
                                     framebuffer.GetFramebuffer(DepthSetup(&destination)), destination.width,
                                     destination.height, kGLESBlitDepth);
    // Unlike the colour path this one saves no bindings, so the context's own framebuffer is
    // activated again after the blit.
    framebuffer.Activate(false);
}

// Grab ----------------------------------------------------------------------------------

void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, const RectInt& rect)
{
    if (color == nullptr || color->isBackBuffer || !color->isColor)
        return;
    GetContextState().ApplyPending();
    GrabIntoTexture(*AsGLES(color), rect);
}

// Copies a rectangle of the active colour target to the top level of a texture, at its origin. It
// tries a direct resolve, a GPU copy, a blit and a read through memory, or draws with the blitter,
// depending on formats and on whether the source can be sampled.
void GfxDeviceGLES::GrabIntoTexture(RenderSurfaceGLES& destination, const RectInt& rect)
{
    TextureGLES* texture = FindTextureRecord(destination.textureID);
    RenderSurfaceGLES* current = AsGLES(GetActiveRenderColorSurface(0));
    if (texture == nullptr || current == nullptr || rect.width <= 0 || rect.height <= 0)
        return;
    FramebufferGLES& framebuffer = GetContextState();
    const GLESContextName savedDraw = m_Api.GetFramebufferBinding(0);
    const GLESContextName savedRead = m_Api.GetFramebufferBinding(1);
    // The copies below take their pixels from the read framebuffer, so it is pointed at the target
    // now being drawn to.
    m_Api.BindFramebuffer(1, savedDraw);
    RenderSurfaceGLES* source = current;
    RenderSurfaceGLES* resolve = nullptr;
    const GfxFormat destinationFormat = destination.format;
    if (NeedsResolve(*current, &destination))
    {
        IssueBarrierIfNeeded(kBarrierFramebuffer, texture->lastGPUWrite);
        // ResolveColorInto cannot take a part of the source, so only a grab of the full surface
        // may resolve straight into the destination.
        const bool whole =
            rect.x == 0 && rect.y == 0 && rect.width == current->width && rect.height == current->height;
        if (whole && (current->format == destinationFormat || CoversComponents(current->format, destinationFormat)))
        {
            ResolveColorInto(destination, *current);
            m_Api.BindFramebuffer(1, savedRead);
            m_Api.BindFramebuffer(0, savedDraw);
            return;
        }
        // NeedsResolve has just returned true for the same pair, so this gives a surface and
        // source is not null.
        resolve = CreateResolveSurface(*current, &destination);
        source = resolve;
    }
    // Read only now, as creating the resolve surface may have moved the read binding. It names
    // either the active target or the temporary surface.
    const GLESContextName sourceFramebuffer = m_Api.GetFramebufferBinding(1);
    const GfxFormat sourceFormat = source->format;
    GfxTextureBinding binding = {0, destination.textureID};
    SetTextures(0, 1, &binding);
    IssueBarrierIfNeeded(kBarrierTextureUpdate, texture->lastGPUWrite);

    // The blitter samples its source as a texture, which a renderbuffer or the back buffer cannot
    // offer.
    const bool sourceHasTexture = source->textureID != 0 && source->renderbuffer == 0 && !source->isBackBuffer;
    const bool sameCopyProperty = HasCopyProperty(sourceFormat) == HasCopyProperty(destinationFormat);
    // Sources that cannot be sampled, and those whose format has the copy property, take the copy
    // paths. What is left for the blitter is a normalized, non-integer source that has a texture.
    if (!sourceHasTexture || HasCopyProperty(sourceFormat))
    {
        // Equal formats copy anywhere. Different ones must agree on the copy property, and outside
        // desktop GL the source must also have no sized allocation format and have at least the
        // destination's components.
        const bool copyOnGPU = sourceFormat == destinationFormat ||
                               (sameCopyProperty && (GetGraphicsCaps().gles.isDesktopGL ||
                                                     (!IsSizedAllocationFormat(sourceFormat) &&
                                                      CoversComponents(sourceFormat, destinationFormat))));
        if (copyOnGPU)
        {
            // SetTextures bound the destination to unit 0 but leaves the active unit alone if it
            // was bound there already. The copy works on the active unit, so it is selected here.
            ActivateTextureUnit(0);
            m_Api.gl.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, rect.x, rect.y, rect.width, rect.height);
        }
        else if (GetGraphicsCaps().gles.hasBlitFramebuffer && sameCopyProperty)
            m_Api.BlitFramebuffer(sourceFramebuffer, kGLESReadBufferColor0,
                                  framebuffer.GetFramebuffer(ColorSetup(&destination)),
                                  GLESContextName{kGLESNoName, kGLESNoContext}, rect,
                                  RectInt{0, 0, rect.width, rect.height}, kGLESBlitColor);
        else
        {
            IssueBarrierIfNeeded(kBarrierPixelBuffer, texture->lastGPUWrite);
            dynamic_array<uint8_t> pixels(kMemTempAlloc);
            // Four bytes per pixel, so a 256 x 128 grab takes 131072 bytes. Widening each factor
            // first keeps the product from overflowing int.
            pixels.resize_uninitialized(size_t(rect.width) * size_t(rect.height) * 4);
            m_Api.gl.glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            m_Api.UploadTextureLevel(texture->name, GL_TEXTURE_2D, 0, kGfxFormatRGBA8UNorm, 0, rect.width,
                                     rect.height, 1, int(pixels.size()), pixels.data());
        }
    }
    else if (GLESBlitter* blitter = GetBlitter(GLESBlitter::kKeepAlpha, false))
    {
        // The blitter draws into the bound draw framebuffer, so that side moves to the destination
        // until the end of the method.
        m_Api.BindFramebuffer(0, framebuffer.GetFramebuffer(ColorSetup(&destination)));
        blitter->DrawRect(*this, source->width, source->height, source->textureID, rect.x, rect.y, rect.width,
                          rect.height, 0, 0, rect.width, rect.height);
    }
    // Both bindings are restored on every route, and the temporary surface goes only after the
    // last copy that could read it.
    m_Api.BindFramebuffer(1, savedRead);
    ReleaseResolveSurface(resolve, savedRead);
    m_Api.BindFramebuffer(0, savedDraw);
}
