/*
 * Creates, shares and frees the GL storage behind render surfaces. The two create functions set
 * the format, then PrepareRenderSurface supplies the storage count and texture record, and
 * CreateRenderSurfaceObjects allocates either a texture or renderbuffers. Texture records are
 * reached through the shared TextureIdMap, so a surface carries only an id. Aliases raise the
 * storage count, and the destroy call that brings it to zero releases the GL objects. Surfaces
 * made by the platform are only recorded here; their storage already exists.
 */
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

#include <algorithm>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GLESTranslation.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

TextureGLES* FindTextureRecord(TextureID texture)
{
    // The map holds plain integers, so this cast reverses the intptr_t cast made at registration;
    // a stored 0 comes back as null.
    return reinterpret_cast<TextureGLES*>(TextureIdMap::QueryNativeTexture(texture));
}

TextureGLES* FindOrAddTextureRecord(TextureID texture)
{
    if (TextureGLES* found = FindTextureRecord(texture))
        return found;
    TextureGLES* created = FENRA_NEW(TextureGLES, kMemGfxDevice)();
    // The map decides which record counts. If Update returns another record than the one offered,
    // the new one is freed and the caller gets the registered one, so one id never leads to two
    // records.
    TextureGLES* registered = reinterpret_cast<TextureGLES*>(TextureIdMap::Update(texture, intptr_t(created)));
    if (registered != created)
        FENRA_DELETE(created, kMemGfxDevice);
    return registered;
}

TextureGLES* PrepareRenderSurface(GfxDeviceGLES& device, RenderSurfaceGLES& surface)
{
    // The old pointer is overwritten unread, so the surface must not hold a count yet. The 1
    // stands for the surface itself.
    surface.sharedStorage = FENRA_NEW(std::atomic<int32_t>, kMemGfxDevice)(1);
    // The clamped value is written back because the later allocation reads it: with a limit of 4,
    // a request for 8 becomes 4 and a request for 0 becomes 1.
    surface.samples = std::max(1, std::min(surface.samples, GetGraphicsCaps().maxAntialiasSamples));
    if (surface.textureID == 0 || surface.renderbuffer != 0)
        return nullptr;
    TextureGLES* texture = GetOrCreateTextureRecord(device, surface);
    texture->format = surface.format;
    return texture;
}

TextureGLES* GetOrCreateTextureRecord(GfxDeviceGLES& device, const RenderSurfaceGLES& surface)
{
    if (surface.textureID == 0 || surface.renderbuffer != 0)
        return FindTextureRecord(surface.textureID);
    TextureGLES* texture = FindOrAddTextureRecord(surface.textureID);
    // An existing GL name is kept, so a second call for the same surface does not generate another
    // texture; 0 and kGLESNoName both count as having none.
    if (texture->name == 0 || texture->name == kGLESNoName)
        texture->name = device.GetApi().GenTexture();
    // The multisampled target is chosen for 2D surfaces alone; a cube surface with the same flag
    // still gets its default target.
    texture->target = surface.dimension == kTexDim2D && (surface.flags & kSurfaceMultisampledTexture)
                          ? GLenum(GL_TEXTURE_2D_MULTISAMPLE)
                          : GetDefaultTextureTarget(surface.dimension);
    return texture;
}

void CreateColorSurfaceGLES(GfxDeviceGLES& device, RenderSurfaceGLES& surface, GfxFormat format)
{
    // The format must be set first, since PrepareRenderSurface copies it into the texture record.
    surface.format = format;
    PrepareRenderSurface(device, surface);
    // With this flag the surface still has its count, record and GL name, but no pixels are
    // allocated here.
    if (!(surface.flags & kSurfaceNoGLStorage))
        CreateRenderSurfaceObjects(device, surface, 1);
}

void CreateDepthSurfaceGLES(GfxDeviceGLES& device, RenderSurfaceGLES& surface, GfxFormat format)
{
    surface.format = format;
    PrepareRenderSurface(device, surface);
    if (surface.flags & kSurfaceNoGLStorage)
        return;
    CreateRenderSurfaceObjects(device, surface, 1);
    TextureGLES* texture = surface.textureID ? FindTextureRecord(surface.textureID) : nullptr;
    // These calls act on the texture bound to the active unit, so they rely on
    // CreateRenderSurfaceObjects having selected unit 0 with this texture. Multisampled textures
    // are left out because GL rejects sampler parameters on them. With GL_LEQUAL, a reference of
    // 0.4 against a stored 0.5 passes and 0.6 fails.
    if (texture && texture->name != 0 && (surface.flags & kSurfaceShadowCompare) && surface.samples < 2)
    {
        GLESApi& api = device.GetApi();
        api.gl.glTexParameteri(texture->target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        api.gl.glTexParameteri(texture->target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
}

void CreateRenderSurfaceObjects(GfxDeviceGLES& device, RenderSurfaceGLES& surface, int srgbDecode)
{
    GLESApi& api = device.GetApi();
    const GfxTextureBinding binding = {0, surface.textureID};
    // The sampler parameters set further down go to the active unit's texture, so the surface's
    // texture is bound to unit 0 and that unit is made active first.
    device.SetTextures(0, 1, &binding);
    device.ActivateTextureUnit(0);
    TextureGLES* texture = surface.textureID && surface.renderbuffer == 0 ? FindTextureRecord(surface.textureID) : nullptr;
    if (texture)
    {
        texture->internalFormat = api.translation->GetFormatDesc(surface.format).internalFormat;
        if (texture->name == 0)
            return;
        // Depth lengthens the mip chain for 3D surfaces alone, because layers and faces do not
        // shrink from level to level.
        const int depth = surface.dimension == kTexDim3D ? surface.depth : 1;
        const int levels =
            (surface.flags & kSurfaceMipmaps) ? CalculateMipMapCount3D(surface.width, surface.height, depth) : 1;
        api.AllocateTexture(texture->name, texture->target, surface.format, levels, surface.samples, surface.width,
                            surface.height, surface.depth);
        texture->width = surface.width;
        texture->height = surface.height;
        // A cube's record counts its six faces, whatever depth the surface carries.
        texture->depth = surface.dimension == kTexDimCube ? 6 : surface.depth;
        texture->levels = levels;
        if (surface.dimension == kTexDim2D)
        {
            const GfxTextureSamplingParams params = {kTexFilterBilinear, kTexWrapClamp, kTexWrapClamp, kTexWrapClamp, 1,
                                                     0.0f, false, 2, kTexDim2D};
            api.SetSamplerParams(texture->target, params, srgbDecode);
        }
        return;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Reached without a texture record. A renderbuffer the surface already has is kept.
    if (surface.renderbuffer == 0)
        surface.renderbuffer = api.CreateRenderbuffer(surface.samples, surface.format, surface.width, surface.height);
    // Without a packed format, stencil needs its own renderbuffer. It takes the same sample count
    // and size as the first, since the attachments of a framebuffer must agree in samples.
    if (surface.stencilRenderbuffer == 0 && !caps.hasPackedDepthStencil && !caps.gles.adrenoES2DepthQuirk &&
        (GfxFormatIsDepth(surface.format) || GfxFormatIsStencil(surface.format)))
        surface.stencilRenderbuffer =
            api.CreateRenderbuffer(surface.samples, kGfxFormatS8UInt, surface.width, surface.height);
}

void DestroyRenderSurfaceGLES(GfxDeviceGLES& device, RenderSurfaceGLES& surface)
{
    // A null count means there is nothing to release. The pointer is cleared at the end, so
    // destroying the same surface twice does no harm.
    if (!surface.sharedStorage)
        return;
    // fetch_sub returns the value before the subtraction: with one alias the first call sees 2 and
    // the second sees 1, which makes it the last holder.
    if (surface.sharedStorage->fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        FENRA_DELETE(surface.sharedStorage, kMemGfxDevice);
        if (surface.textureID != 0)
            device.DeleteTexture(surface.textureID);
        device.GetApi().DeleteRenderbuffer(surface.renderbuffer);
        device.GetApi().DeleteRenderbuffer(surface.stencilRenderbuffer);
    }
    else if (surface.textureID != 0)
    {
        // An alias still holds the storage: only this id's record goes.
        if (TextureGLES* texture = FindTextureRecord(surface.textureID))
        {
            // The id leaves the map before the record is freed, so no lookup can return a dangling
            // pointer. The GL name is not deleted, as the other holders' records still use it.
            TextureIdMap::Remove(surface.textureID);
            FENRA_DELETE(texture, kMemGfxDevice);
        }
    }
    surface.sharedStorage = nullptr;
}

void AliasRenderSurfaceStorageGLES(RenderSurfaceGLES& surface, TextureID previousTexture)
{
    // The surface must already point to the count of the storage it joins; a first alias raises it
    // from 1 to 2.
    if (surface.sharedStorage)
        surface.sharedStorage->fetch_add(1, std::memory_order_acq_rel);
    if (surface.textureID == 0)
        return;
    const TextureGLES* source = FindTextureRecord(previousTexture);
    // Each id gets its own copy of the record, with the same GL name, because destroying an alias
    // deletes the record of its id. If the previous id has no record, the copy keeps its defaults
    // and has name 0.
    TextureGLES* copy = FENRA_NEW(TextureGLES, kMemGfxDevice)();
    if (source)
        *copy = *source;
    TextureGLES* registered = reinterpret_cast<TextureGLES*>(TextureIdMap::Update(surface.textureID, intptr_t(copy)));
    if (registered != copy)
        FENRA_DELETE(copy, kMemGfxDevice);
}

// Surfaces made by the platform ----------------------------------------------------

void InitRenderSurfaceRecord(RenderSurfaceGLES& surface, bool isDepth, const NativeSurfaceDescription& description)
{
    // A record that is filled again keeps its count object and starts over at 1. The texture id,
    // format and flags are not touched here and are left to the caller.
    if (surface.sharedStorage == nullptr)
        surface.sharedStorage = FENRA_NEW(std::atomic<int32_t>, kMemGfxDevice)(1);
    else
        surface.sharedStorage->store(1, std::memory_order_release);
    surface.width = description.width;
    surface.height = description.height;
    surface.depth = 1;
    surface.samples = 1;
    surface.dimension = kTexDim2D;
    surface.isColor = isDepth ? 0 : 1;
    surface.isBackBuffer = description.isBackBuffer ? 1 : 0;
    surface.renderbuffer = description.renderbuffer;
}

RenderSurfaceGLES* CreateRenderSurfaceRecord(GfxDeviceGLES& device, bool isDepth,
                                             const NativeSurfaceDescription& description)
{
    RenderSurfaceGLES* surface = static_cast<RenderSurfaceGLES*>(device.AllocRenderSurface(!isDepth));
    InitRenderSurfaceRecord(*surface, isDepth, description);
    return surface;
}

TextureID RegisterExternalSurfaceTexture(GfxDeviceGLES& device, RenderSurfaceGLES* surface, uint32_t glTexture)
{
    TextureID id = surface != nullptr ? surface->textureID : 0;
    // A surface that already has an id goes on even when glTexture is 0, and its record then takes
    // the name 0.
    if (id == 0 && glTexture == 0)
        return 0;
    if (id == 0)
        id = device.AllocateTextureID();
    if (surface != nullptr)
        surface->textureID = id;
    TextureGLES* record = FindOrAddTextureRecord(id);
    record->name = glTexture;
    record->target = GL_TEXTURE_2D;
    record->format = surface != nullptr ? surface->format : kGfxFormatRGBA8UNorm;
    record->width = surface != nullptr ? surface->width : 1;
    record->height = surface != nullptr ? surface->height : 1;
    record->depth = 1;
    record->levels = 1;
    return id;
}

RenderSurfaceGLES* CreateRenderSurfaceFromNative(GfxDeviceGLES& device, RenderSurfaceGLES* surface, bool isDepth,
                                                 int dimension, TextureID texture, int mipCount, uint32_t format,
                                                 uint32_t flags, const NativeSurfaceDescription& description)
{
    if (surface == nullptr)
        surface = static_cast<RenderSurfaceGLES*>(device.AllocRenderSurface(!isDepth));
    InitRenderSurfaceRecord(*surface, isDepth, description);
    surface->flags = flags;
    surface->textureID = texture;
    // Leaving here keeps the 2D dimension and single sample from InitRenderSurfaceRecord, and the
    // format is not set.
    if (flags & kSurfaceNoStorage)
        return surface;
    // Graphics formats are small numbers, GL internal formats are enumerants.
    constexpr uint32_t kFirstGLEnum = 0x1000;
    // For example, GL_RGBA8 is 0x8058 and goes through the GL lookup, while a value such as 8 is
    // taken directly as a GfxFormat.
    surface->format = format >= kFirstGLEnum ? GetGraphicsFormatFromGL(GLenum(format)) : GfxFormat(format);
    surface->dimension = dimension;
    surface->samples = std::max(1, std::min(description.samples, GetGraphicsCaps().maxAntialiasSamples));
    if (texture == 0)
        return surface;
    // The GL name is not set here: a record that is new at this point has name 0, so the sRGB step
    // below passes it over.
    TextureGLES* record = FindOrAddTextureRecord(texture);
    record->target = GetDefaultTextureTarget(dimension);
    record->format = surface->format;
    record->internalFormat = device.GetApi().translation->GetFormatDesc(surface->format).internalFormat;
    record->levels = std::max(mipCount, 1);
    record->width = surface->width;
    record->height = surface->height;
    record->depth = 1;
    if ((flags & kSurfaceFormatOverride) && GetGraphicsCaps().gles.hasSRGBDecode && record->name != 0 &&
        record->name != kGLESNoName)
    {
        GLESApi& api = device.GetApi();
        // The parameter belongs to the bound texture, so the name is bound and its unit activated
        // first. Skipping the decode makes a stored sRGB byte of 128 read as about 0.50 instead of
        // its linear value of about 0.22.
        device.BindTextureUnit(0, record->name, record->target, -1);
        device.ActivateTextureUnit(0);
        api.gl.glTexParameteri(record->target, GL_TEXTURE_SRGB_DECODE_EXT, GL_SKIP_DECODE_EXT);
    }
    return surface;
}
