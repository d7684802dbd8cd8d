// The GL layer's texture operations: binding through the texture-unit cache,
// storage allocation, uploads, copies, sampling parameters, sampler objects,
// buffer and sparse textures, and finding the target of a foreign texture.

#include <algorithm>
#include <cstdio>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/opengles/GLESTranslation.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
constexpr GLenum kGLTextureLodBias = 0x8501;
constexpr GLenum kGLTextureTarget = 0x1006;

// How a dimension's target query answers.
enum GLESTargetQuery
{
    // Zero marks a dimension whose query is still undecided. GetTextureTarget sends such a
    // dimension through ChooseTargetQuery once and then reuses the stored choice.
    kTargetQueryChoose = 0,
    kTargetQueryDefault,
    kTargetQueryDirectStateAccess,
    kTargetQueryBindProbe,
    kTargetQueryFramebufferProbe,
};

// Zero is GL's default object and kGLESNoName is the marker that DeleteTexture and DeleteSampler
// leave behind, so neither may reach a GL delete call. The test serves sampler names as well.
bool IsValidTextureName(uint32_t name)
{
    return name != 0 && name != kGLESNoName;
}

// These are the dimensions whose storage goes through the 3D entry points, with the layer count or
// the volume depth as the third size.
bool IsArrayOrVolume(int dimension)
{
    return dimension == kTexDim3D || dimension == kTexDim2DArray || dimension == kTexDimCubeArray;
}

// Mirror-once falls back to plain mirrored repeat where the capability is missing; the two agree
// within one repeat either side of zero. An unknown wrap value gives GL_REPEAT.
GLenum TranslateWrap(int wrap, const GraphicsCaps& caps)
{
    switch (wrap)
    {
    case kTexWrapClamp: return GL_CLAMP_TO_EDGE;
    case kTexWrapMirror: return GL_MIRRORED_REPEAT;
    case kTexWrapMirrorOnce: return caps.hasMirrorOnce ? GL_MIRROR_CLAMP_TO_EDGE_EXT : GL_MIRRORED_REPEAT;
    default: return GL_REPEAT;
    }
}

GLenum MagFilter(int filter)
{
    return filter == kTexFilterPoint ? GL_NEAREST : GL_LINEAR;
}

// A texture without mipmaps must get a filter without a mipmap part, because GL treats a texture
// with missing levels as incomplete when the filter asks for them. With mipmaps, bilinear takes
// the nearest level, and values other than point and bilinear blend two levels.
GLenum MinFilter(int filter, bool mipmaps)
{
    if (!mipmaps)
        return filter == kTexFilterPoint ? GL_NEAREST : GL_LINEAR;
    switch (filter)
    {
    case kTexFilterPoint: return GL_NEAREST_MIPMAP_NEAREST;
    case kTexFilterBilinear: return GL_LINEAR_MIPMAP_NEAREST;
    default: return GL_LINEAR_MIPMAP_LINEAR;
    }
}

// Halves once per level and stops at 1, as GL level sizes do: 5 gives 2 at level 1, and 1 at level
// 3, where the shift alone would give 0.
int ShiftedSize(int size, int level)
{
    return std::max(size >> level, 1);
}
} // namespace

// Binding -------------------------------------------------------------------------

void GLESApi::BindTexture(int unit, uint32_t name, GLenum target)
{
    // The unit indexes the cache arrays below, so a unit out of range is dropped before anything
    // is touched.
    if (unit < 0 || unit >= kGLESMaxTextureUnits)
        return;
    // A hit compares the name alone. A nonzero GL name keeps the target of its first bind, so the
    // same name means the same target.
    if (cacheEnabled && activeTextureUnit == unit)
    {
        if (textureName[unit] == name)
            return;
    }
    else
    {
        // glBindTexture acts on the active unit, so the unit has to be switched first. It stays
        // active after the return, even when the cached name then makes the bind itself needless.
        gl.glActiveTexture(GL_TEXTURE0 + GLenum(unit));
        activeTextureUnit = unit;
        if (cacheEnabled && textureName[unit] == name)
            return;
    }
    gl.glBindTexture(target, name);
    textureName[unit] = name;
    textureTarget[unit] = target;
}

void GLESApi::SetActiveTextureUnit(int unit)
{
    // With the cache disabled the GL call is made even for the unit already recorded, but the
    // record is still updated so that it can be used again later.
    if (unit < 0 || unit >= kGLESMaxTextureUnits || (cacheEnabled && activeTextureUnit == unit))
        return;
    gl.glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    activeTextureUnit = unit;
}

void GLESApi::BindTextureOnActiveUnit(uint32_t name, GLenum target)
{
    // A negative unit means that none has been selected yet. Unit 0 is chosen so that the arrays
    // are never indexed with a negative number.
    if (activeTextureUnit < 0)
        SetActiveTextureUnit(0);
    const int unit = activeTextureUnit;
    if (cacheEnabled && textureName[unit] == name)
        return;
    gl.glBindTexture(target, name);
    textureName[unit] = name;
    textureTarget[unit] = target;
}

namespace
{
// The active unit's binding, put back when the scope ends.
class ScopedTextureBinding
{
public:
    // The old binding is read from the cache and not from GL, so it is only as right as
    // textureName and textureTarget. Code that calls glBindTexture directly has to put the
    // recorded binding back itself, as the bind probe does.
    explicit ScopedTextureBinding(GLESApi& api) : m_Api(api)
    {
        if (api.activeTextureUnit < 0)
            api.SetActiveTextureUnit(0);
        m_Name = api.textureName[api.activeTextureUnit];
        m_Target = api.textureTarget[api.activeTextureUnit];
    }
    // The restore goes to the unit that is active at this moment, not to a remembered one. Code
    // inside the scope must therefore leave the active unit as it found it.
    ~ScopedTextureBinding() { m_Api.BindTextureOnActiveUnit(m_Name, m_Target); }
    ScopedTextureBinding(const ScopedTextureBinding&) = delete;
    ScopedTextureBinding& operator=(const ScopedTextureBinding&) = delete;

private:
    GLESApi& m_Api;
    uint32_t m_Name;
    GLenum m_Target;
};
} // namespace

uint32_t GLESApi::GenTexture()
{
    // GL only reserves a name here. The texture gets its type at its first bind, which is why
    // ChooseTargetQuery also binds the probes it does not allocate.
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    return name;
}

uint32_t GLESApi::CreateTexture(GLenum target, GfxFormat format, int levels, int samples, int width, int height,
                                int depth)
{
    // The level count that AllocateTexture returns is dropped here; a caller that needs it has to
    // call AllocateTexture itself. The caller owns the returned name and frees it with
    // DeleteTexture.
    const uint32_t name = GenTexture();
    AllocateTexture(name, target, format, levels, samples, width, height, depth);
    return name;
}

// Allocation ------------------------------------------------------------------------

int GLESApi::AllocateTexture(uint32_t name, GLenum target, GfxFormat format, int levels, int samples, int width,
                             int height, int depth)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = caps.gles;
    const int dimension = translation->GetTextureDimension(target);
    const GLESFormatDesc& desc = translation->GetFormatDesc(format);

    // Block formats lose the levels smaller than one block.
    int reduced = levels;
    if (levels >= 2)
    {
        const int block = GfxFormatLargestBlockSide(format);
        const int blockLevels = CalculateMipMapCount3D(block, block, block);
        // If a block side of 4 counts as 3 levels (4, 2, 1), a chain of 10 keeps 10 - 3 + 1 = 8
        // levels, the last being one block wide, and a chain of 2 falls back to 1. A block side
        // that counts as one level leaves the chain as it is.
        reduced = levels < blockLevels ? 1 : levels - blockLevels + 1;
    }
    // With max-level control the full chain is allocated and GL_TEXTURE_MAX_LEVEL hides the tail.
    // Without it the storage itself has to be shorter. The return value is the reduced count in
    // both cases.
    const int storageLevels = gles.hasMaxLevelControl ? levels : reduced;

    ScopedTextureBinding restore(*this);
    BindTextureOnActiveUnit(name, target);

    if (gles.hasTextureStorage)
    {
        // Immutable storage cannot be specified a second time, so a texture that already has it
        // keeps its storage and parameters, and only the level count is worked out. The query
        // reads the bound texture, so it has to follow the bind.
        GLint immutable = 0;
        gl.glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
        if (immutable == 1)
            return reduced;
    }

    const bool multisample = target == GL_TEXTURE_2D_MULTISAMPLE;
    // Multisample textures have no filter state, and GL reports an error when it is set on them.
    if (!(multisample && gles.hasTextureMultisample))
    {
        // GL's initial minification filter expects mipmaps, which would leave a texture with a
        // single level incomplete where the maximum level cannot be set. SetSamplerParams replaces
        // these filters later.
        gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, levels == 1 ? GL_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
        gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        if (levels != 1)
            gl.glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
        // The maximum level is an inclusive index, so 8 usable levels give 7.
        if (gles.hasMaxLevelControl)
            gl.glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, reduced - 1);
    }

    // The storage calls create all levels at once, and for a cube map all six faces.
    // UploadTextureLevel tests the same flag, and the two must agree, since later image calls on
    // such storage fail.
    if (desc.flags & kGLESFormatImmutable)
    {
        if (IsArrayOrVolume(dimension))
            gl.glTexStorage3D(target, storageLevels, desc.internalFormat, width, height, depth);
        else if (multisample)
        {
            if (gl.glTexStorage2DMultisample)
                gl.glTexStorage2DMultisample(target, samples, desc.internalFormat, width, height, GL_TRUE);
        }
        else
            gl.glTexStorage2D(target, storageLevels, desc.internalFormat, width, height);
        return reduced;
    }

    const bool compressed = GfxFormatIsCompressed(format);
    if (!compressed)
    {
        // ES2 requires the internal format to equal the unsized pixel format. The Adreno test that
        // follows can still select the sized one, for the formats that IsSizedAllocationFormat
        // accepts.
        GLenum internal = caps.gles.glesLevel == kGfxLevelES2 ? desc.format : desc.internalFormat;
        if (gles.isAdrenoModern && IsSizedAllocationFormat(format))
            internal = desc.internalFormat;
        if (dimension == kTexDim2D)
        {
            if (multisample)
            {
                if (gl.glTexImage2DMultisample)
                    gl.glTexImage2DMultisample(target, samples, internal, width, height, GL_TRUE);
            }
            else
                gl.glTexImage2D(target, 0, GLint(internal), width, height, 0, desc.format, desc.type, nullptr);
        }
        else if (dimension == kTexDimCube)
        {
            // The six face targets are consecutive values starting at positive X, so the face
            // index can simply be added.
            for (GLenum face = 0; face < 6; ++face)
                gl.glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GLint(internal), width, height, 0,
                                desc.format, desc.type, nullptr);
        }
        else if (IsArrayOrVolume(dimension))
            gl.glTexImage3D(target, 0, GLint(internal), width, height, depth, 0, desc.format, desc.type, nullptr);
    }
    else
    {
        if (dimension == kTexDim2D)
            gl.glCompressedTexImage2D(target, 0, desc.internalFormat, width, height, 0, 0, nullptr);
        else if (dimension == kTexDimCube)
        {
            for (GLenum face = 0; face < 6; ++face)
                gl.glCompressedTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, desc.internalFormat, width, height,
                                          0, 0, nullptr);
        }
        else if (IsArrayOrVolume(dimension))
            gl.glCompressedTexImage3D(target, 0, desc.internalFormat, width, height, depth, 0, 0, nullptr);
    }
    // The image calls above define level 0 only. Generating mipmaps makes GL define the rest,
    // which array textures need because UploadTextureLevel writes their slices with sub-image
    // calls that require an existing level.
    if (levels > 1 && dimension >= kTexDim2D && dimension <= kTexDimCubeArray)
        gl.glGenerateMipmap(target);
    return reduced;
}

void GLESApi::DeleteTexture(uint32_t& name)
{
    // A name that is zero or already deleted is left alone, so deleting twice through the same
    // variable does nothing the second time.
    if (!IsValidTextureName(name))
        return;
    // The device may report more units than the cache arrays hold, so the smaller number limits
    // the loop.
    const int units = std::min(GetGraphicsCaps().maxTextureUnits, kGLESMaxTextureUnits);
    const int active = activeTextureUnit;
    // GL can hand out a deleted name again. If the cache still listed it, a later bind of the new
    // texture would be skipped as already done, so each unit holding the name is set to 0 first.
    for (int unit = 0; unit < units; ++unit)
        if (textureName[unit] == name)
            BindTexture(unit, 0, textureTarget[unit]);
    // BindTexture moves the active unit, and a ScopedTextureBinding further up the call stack
    // relies on it being unchanged.
    SetActiveTextureUnit(active);
    gl.glDeleteTextures(1, &name);
    name = kGLESNoName;
}

// Uploads and copies ------------------------------------------------------------------

void GLESApi::UploadTextureLevel(uint32_t name, GLenum target, int faceOrSlice, GfxFormat format, int level,
                                 int width, int height, int depth, int byteSize, const void* data)
{
    const int dimension = translation->GetTextureDimension(target);
    const GLESFormatDesc& desc = translation->GetFormatDesc(format);
    const bool compressed = GfxFormatIsCompressed(format);
    // faceOrSlice depends on the dimension: for a cube map it selects the face target, for arrays
    // it is the first layer written. Uncompressed volumes ignore it and start at depth 0.
    const GLenum destination = dimension == kTexDimCube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(faceOrSlice) : target;
    const bool array = dimension == kTexDim2DArray || dimension == kTexDimCubeArray;

    ScopedTextureBinding restore(*this);
    BindTextureOnActiveUnit(name, target);
    // Storage from glTexStorage has fixed sizes and formats, so this branch uses sub-image calls
    // only, which fill levels that already exist.
    if (desc.flags & kGLESFormatImmutable)
    {
        if (!compressed)
        {
            if (dimension == kTexDim3D)
                gl.glTexSubImage3D(target, level, 0, 0, 0, width, height, depth, desc.format, desc.type, data);
            else if (array)
                gl.glTexSubImage3D(target, level, 0, 0, faceOrSlice, width, height, depth, desc.format, desc.type,
                                   data);
            else
                gl.glTexSubImage2D(destination, level, 0, 0, width, height, desc.format, desc.type, data);
        }
        else if (array || dimension == kTexDim3D)
            gl.glCompressedTexSubImage3D(target, level, 0, 0, faceOrSlice, width, height, depth, desc.internalFormat,
                                         byteSize, data);
        else
            gl.glCompressedTexSubImage2D(destination, level, 0, 0, width, height, desc.internalFormat, byteSize, data);
        return;
    }
    if (!compressed)
    {
        // Without immutable storage, a 2D, cube or uncompressed volume level is specified afresh
        // and need not exist before. An array level must exist, since specifying it again would
        // discard the other layers, so its slices are written with sub-image calls.
        const GLint internal =
            GLint(GetGraphicsCaps().gles.glesLevel == kGfxLevelES2 ? desc.format : desc.internalFormat);
        if (dimension == kTexDim3D)
            gl.glTexImage3D(target, level, internal, width, height, depth, 0, desc.format, desc.type, data);
        else if (array)
            gl.glTexSubImage3D(target, level, 0, 0, faceOrSlice, width, height, depth, desc.format, desc.type, data);
        else
            gl.glTexImage2D(destination, level, internal, width, height, 0, desc.format, desc.type, data);
    }
    else if (array || dimension == kTexDim3D)
        gl.glCompressedTexSubImage3D(target, level, 0, 0, faceOrSlice, width, height, depth, desc.internalFormat,
                                     byteSize, data);
    else
        gl.glCompressedTexImage2D(destination, level, desc.internalFormat, width, height, 0, byteSize, data);
}

void GLESApi::UploadTextureRegion(uint32_t name, GLenum target, GfxFormat format, int level, int x, int y, int z,
                                  int width, int height, int depth, int byteSize, const void* data)
{
    // All three paths are sub-image calls, so the level must already have storage and the region
    // must lie inside it. byteSize matters only for compressed data, where GL also wants the
    // offsets on block boundaries.
    const GLESFormatDesc& desc = translation->GetFormatDesc(format);
    ScopedTextureBinding restore(*this);
    BindTextureOnActiveUnit(name, target);
    if (GfxFormatIsCompressed(format))
        gl.glCompressedTexSubImage2D(target, level, x, y, width, height, desc.internalFormat, byteSize, data);
    else if (target == GL_TEXTURE_3D)
        gl.glTexSubImage3D(target, level, x, y, z, width, height, depth, desc.format, desc.type, data);
    else
        gl.glTexSubImage2D(target, level, x, y, width, height, desc.format, desc.type, data);
}

void GLESApi::CopyTextureRegion(uint32_t source, uint32_t destination, GLenum target, int sourceLevel, int sourceX,
                                int sourceY, int sourceSlice, int destinationLevel, int destinationX,
                                int destinationY, int destinationSlice, int width, int height, int depth,
                                int levelCount, int sliceCount)
{
    // There is no fallback: without support nothing is copied and nothing is reported, so callers
    // have to check copyTextureSupport themselves. The copy works on names instead of bindings, so
    // the texture units stay untouched.
    if (GetGraphicsCaps().copyTextureSupport == 0 || !gl.glCopyImageSubData)
        return;
    const bool volume = target == GL_TEXTURE_3D;
    // Sizes shrink with the level, so a 64x16 copy is 2x1 at level 5. A volume also halves its
    // depth, while for other targets each slice is a copy of depth 1.
    for (int slice = 0; slice < sliceCount; ++slice)
        for (int level = 0; level < levelCount; ++level)
            gl.glCopyImageSubData(source, target, sourceLevel + level, sourceX, sourceY, sourceSlice + slice,
                                  destination, target, destinationLevel + level, destinationX, destinationY,
                                  destinationSlice + slice, ShiftedSize(width, level), ShiftedSize(height, level),
                                  volume ? ShiftedSize(depth, level) : 1);
}

void GLESApi::GenerateMipmaps(uint32_t name, GLenum target)
{
    ScopedTextureBinding restore(*this);
    BindTextureOnActiveUnit(name, target);
    gl.glGenerateMipmap(target);
}

// Sampling ---------------------------------------------------------------------------

void GLESApi::SetSamplerParams(GLenum target, const GfxTextureSamplingParams& params, int srgbDecode)
{
    // The parameters below go to the texture bound to the target on the active unit, so the caller
    // has to bind it first. Multisample textures are skipped because they have no sampling state.
    if (target == GL_TEXTURE_2D_MULTISAMPLE)
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_S, GLint(TranslateWrap(params.wrapU, caps)));
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_T, GLint(TranslateWrap(params.wrapV, caps)));
    if (caps.has3DTextures)
        gl.glTexParameteri(target, GL_TEXTURE_WRAP_R, GLint(TranslateWrap(params.wrapW, caps)));
    gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GLint(MagFilter(params.filter)));
    gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GLint(MinFilter(params.filter, params.hasMipmaps)));
    // GL rejects anisotropy below 1, so a smaller request leaves the current value in place.
    // Larger ones are capped: 16 on a device with a maximum of 8 becomes 8.
    if (caps.hasAnisoFilter && params.anisoLevel >= 1)
        gl.glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                           float(std::min(caps.maxAnisotropy, params.anisoLevel)));
    // The bias is a texture parameter in desktop GL only; ES would answer with an error.
    if (IsGfxLevelDesktop(caps.gles.glesLevel))
        gl.glTexParameterf(target, kGLTextureLodBias, params.mipBias);
    if (caps.gles.hasShadowSamplers)
    {
        // Mode 0 turns depth comparison on and mode 1 turns it off. Other modes leave whatever the
        // texture had before.
        if (params.compareMode == 0)
        {
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
        else if (params.compareMode == 1)
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    }
    if (caps.gles.hasSRGBDecode)
        gl.glTexParameteri(target, GL_TEXTURE_SRGB_DECODE_EXT, srgbDecode == 0 ? GL_SKIP_DECODE_EXT : GL_DECODE_EXT);
}

void GLESApi::SetTextureSwizzle(GLenum target, int r, int g, int b, int a)
{
    // Indices 0 to 3 pick a channel, 4 is constant zero and 5 constant one; anything else also
    // reads as zero. For example (0, 0, 0, 5) shows a red-only texture as opaque grey.
    static const GLint kComponents[] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA, GL_ZERO, GL_ONE};
    auto component = [](int index) { return index >= 0 && index < 6 ? kComponents[index] : GL_ZERO; };
    gl.glTexParameteri(target, GL_TEXTURE_SWIZZLE_R, component(r));
    gl.glTexParameteri(target, GL_TEXTURE_SWIZZLE_G, component(g));
    gl.glTexParameteri(target, GL_TEXTURE_SWIZZLE_B, component(b));
    gl.glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, component(a));
}

uint32_t GLESApi::CreateSampler(int filter, int wrapU, int wrapV, int wrapW, int anisotropy)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    GLuint sampler = 0;
    gl.glGenSamplers(1, &sampler);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GLint(TranslateWrap(wrapU, caps)));
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GLint(TranslateWrap(wrapV, caps)));
    if (caps.has3DTextures)
        gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GLint(TranslateWrap(wrapW, caps)));
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GLint(MagFilter(filter)));
    // A bound sampler overrides the texture's own parameters, and this one is made with a filter
    // without mipmaps. Textures read through it use their base level only.
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GLint(MinFilter(filter, false)));
    if (anisotropy > 0 && caps.hasAnisoFilter)
        gl.glSamplerParameteri(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(caps.maxAnisotropy, anisotropy));
    return sampler;
}

void GLESApi::DeleteSampler(uint32_t& sampler)
{
    // The name becomes the marker in either case, so a variable that held zero also ends up as
    // kGLESNoName.
    if (IsValidTextureName(sampler))
        gl.glDeleteSamplers(1, &sampler);
    sampler = kGLESNoName;
}

void GLESApi::BindSampler(int unit, uint32_t sampler)
{
    // glBindSampler takes the plain unit index, so the active unit is not involved and needs no
    // restoring. Sampler 0 hands control back to the parameters of the bound texture.
    if (unit < 0 || unit >= kGLESMaxTextureUnits || (cacheEnabled && samplerBinding[unit] == sampler))
        return;
    samplerBinding[unit] = sampler;
    gl.glBindSampler(GLuint(unit), sampler);
}

void GLESApi::SetTextureBuffer(uint32_t name, GfxFormat format, uint32_t buffer)
{
    // A buffer texture has no storage of its own and reads straight from the buffer. The format
    // only says how the bytes are turned into texels.
    ScopedTextureBinding restore(*this);
    BindTextureOnActiveUnit(name, GL_TEXTURE_BUFFER);
    if (gl.glTexBuffer)
        gl.glTexBuffer(GL_TEXTURE_BUFFER, translation->GetFormatDesc(format).internalFormat, buffer);
}

// Sparse textures -----------------------------------------------------------------------

bool GLESApi::CreateSparseTexture(GLenum target, GfxFormat format, int levels, int width, int height,
                                  GLESSparseInfo& out)
{
    // The texture must already be bound to the target on the active unit, as this method neither
    // binds nor creates it. The page size is written to the result even when the call then fails.
    const GLenum internal = translation->GetFormatDesc(format).internalFormat;
    GLint pageWidth = 0, pageHeight = 0;
    gl.glGetInternalformativ(target, internal, GL_VIRTUAL_PAGE_SIZE_X_EXT, 1, &pageWidth);
    gl.glGetInternalformativ(target, internal, GL_VIRTUAL_PAGE_SIZE_Y_EXT, 1, &pageHeight);
    out.pageWidth = pageWidth;
    out.pageHeight = pageHeight;
    out.firstNonSparseLevel = 0;
    // A page size of -1 accepts every size; 0 accepts none but 0.
    auto fits = [](int size, int page) { return page == -1 || (page == 0 ? size == 0 : size % page == 0); };
    // Both axes must fit. With a page of 128 a width of 256 passes, while 300 leaves 44 and is
    // refused. If GL reports no page size the zeros remain, and every nonzero size is refused.
    if (!fits(width, pageWidth) || !fits(height, pageHeight))
    {
        char message[256];
        std::snprintf(message, sizeof(message),
                      "Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is %ix%i; "
                      "trying to create texture of size %ix%i",
                      pageWidth, pageHeight, width, height);
        ErrorString(message);
        return false;
    }
    // The sparse flag has to come before the storage call, which makes the texture immutable and
    // fixes this choice.
    gl.glTexParameteri(target, GL_TEXTURE_SPARSE_EXT, 1);
    gl.glTexStorage2D(target, levels, internal, width, height);
    GLint sparseLevels = 0;
    gl.glGetTexParameteriv(target, GL_NUM_SPARSE_LEVELS_EXT, &sparseLevels);
    // GL knows this count only once the storage exists. Being a count, it is also the index of the
    // first level in the mip tail. Levels below it have no memory until CommitSparsePage commits
    // their pages.
    out.firstNonSparseLevel = sparseLevels;
    // The mip tail is committed at once.
    if (sparseLevels < levels && gl.glTexPageCommitment)
        gl.glTexPageCommitment(target, sparseLevels, 0, 0, 0, ShiftedSize(width, sparseLevels),
                               ShiftedSize(height, sparseLevels), 1, GL_TRUE);
    return true;
}

void GLESApi::CommitSparsePage(GLenum target, int level, int x, int y, int z, int width, int height, int depth,
                               bool commit)
{
    // This acts on the bound texture. GL expects offsets in multiples of the page size, and sizes
    // too unless the region reaches the edge of the level.
    if (gl.glTexPageCommitment)
        gl.glTexPageCommitment(target, level, x, y, z, width, height, depth, commit ? GL_TRUE : GL_FALSE);
}

// Targets of foreign textures -------------------------------------------------------------

GLenum GLESApi::GetTextureTarget(int dimension, uint32_t name)
{
    if (dimension < kTexDimFirst || dimension > kTexDimLast)
        return 0;
    // The first lookup of a dimension may create and delete probe textures, so it needs a current
    // context.
    if (targetQuery[dimension - kTexDimFirst] == kTargetQueryChoose)
        ChooseTargetQuery(dimension);
    return QueryTextureTarget(targetQuery[dimension - kTexDimFirst], dimension, name);
}

void GLESApi::ChooseTargetQuery(int dimension)
{
    int32_t& query = targetQuery[dimension - kTexDimFirst];
    // The default is stored first, so it also stands when there is only one candidate target or
    // when no strategy passes the test below.
    query = kTargetQueryDefault;
    const int count = translation->GetTargetCount(dimension);
    if (count <= 1)
        return;

    ScopedTextureBinding restore(*this);
    dynamic_array<uint32_t> probes(kMemTempAlloc);
    for (int i = 0; i < count; ++i)
    {
        const GLenum target = translation->GetTarget(dimension, i);
        uint32_t probe = GenTexture();
        // External textures get their image from outside GL and cannot be allocated here, so the
        // bind that follows is what gives such a probe its target. AllocateTexture puts the old
        // binding back, so the other probes need that bind too if they are to stay bound.
        if (target != GL_TEXTURE_EXTERNAL_OES)
            AllocateTexture(probe, target, kGfxFormatRGB8UNorm, 1, 1, 1, 1, 1);
        BindTextureOnActiveUnit(probe, target);
        probes.push_back(probe);
    }
    for (int strategy : {kTargetQueryDirectStateAccess, kTargetQueryBindProbe, kTargetQueryFramebufferProbe})
    {
        bool all = true;
        // A strategy has to name the right target for every probe. One that answers 2D for both a
        // 2D and an external probe passes the first, fails the second and is dropped.
        for (int i = 0; i < count && all; ++i)
            all = QueryTextureTarget(strategy, dimension, probes[i]) == translation->GetTarget(dimension, i);
        if (all)
        {
            query = strategy;
            break;
        }
    }
    for (int i = 0; i < count; ++i)
    {
        if (translation->GetTarget(dimension, i) == GL_TEXTURE_EXTERNAL_OES)
            gl.glDeleteTextures(1, &probes[i]);
        else
            DeleteTexture(probes[i]);
    }
}

GLenum GLESApi::QueryTextureTarget(int strategy, int dimension, uint32_t name)
{
    const int count = translation->GetTargetCount(dimension);
    switch (strategy)
    {
    case kTargetQueryDirectStateAccess:
    {
        // Zero equals no probe's target, so an unsupported strategy fails the comparison in
        // ChooseTargetQuery and the next one is tried.
        if (!GetGraphicsCaps().gles.hasDirectStateAccess || !gl.glGetTextureParameteriv)
            return 0;
        GLint target = 0;
        gl.glGetTextureParameteriv(name, kGLTextureTarget, &target);
        // GL's answer counts only if it belongs to the requested dimension; otherwise, as when the
        // query fails and leaves zero, the default target is used.
        return translation->GetTextureDimension(GLenum(target)) == dimension ? GLenum(target)
                                                                             : GetDefaultTextureTarget(dimension);
    }
    case kTargetQueryBindProbe:
    {
        // An error left over from earlier calls would be blamed on the first bind below, so the
        // queue is emptied first.
        while (gl.glGetError() != GL_NO_ERROR)
        {
        }
        if (activeTextureUnit < 0)
            SetActiveTextureUnit(0);
        const uint32_t savedName = textureName[activeTextureUnit];
        const GLenum savedTarget = textureTarget[activeTextureUnit];
        GLenum found = 0;
        for (int i = 0; i < count && found == 0; ++i)
        {
            const GLenum target = translation->GetTarget(dimension, i);
            // Binding a texture to a target other than its first one raises an error, so the first
            // bind without one reveals the target. The cache is bypassed because a hit would skip
            // the GL call and make any target look right.
            gl.glBindTexture(target, name);
            if (gl.glGetError() == GL_NO_ERROR)
                found = target;
        }
        // The cache was not told about the probing binds, so the recorded texture must be bound
        // again to keep both in step.
        gl.glBindTexture(savedTarget, savedName);
        return found;
    }
    case kTargetQueryFramebufferProbe:
    {
        if (dimension != kTexDim2D && dimension != kTexDim3D)
            return 0;
        // Framebuffer objects are not shared between contexts, so the kept one is replaced when
        // the current context differs from the one that made it.
        if (probeFramebuffer.name == kGLESNoName || probeFramebuffer.context != contextHandle)
            probeFramebuffer = GenFramebuffer();
        const GLESContextName savedRead = framebufferBinding[1];
        BindFramebuffer(1, probeFramebuffer);
        const GLenum framebufferTarget = translation->GetFramebufferTarget(1);
        GLenum found = 0;
        for (int i = 0; i < count && found == 0; ++i)
        {
            const GLenum target = translation->GetTarget(dimension, i);
            // Attaching with the wrong target fails and leaves the attachment empty, so the
            // framebuffer is complete only for a matching target. The texture's format must also
            // be renderable, or the result is 0.
            if (dimension == kTexDim2D)
                gl.glFramebufferTexture2D(framebufferTarget, GL_COLOR_ATTACHMENT0, target, name, 0);
            else
                gl.glFramebufferTexture3D(framebufferTarget, GL_COLOR_ATTACHMENT0, target, name, 0, 0);
            const GLenum status = gl.glCheckFramebufferStatus(framebufferTarget);
            // The attachment is cleared before the next candidate, so an earlier one cannot make a
            // later check succeed and the framebuffer keeps no hold on the texture.
            if (dimension == kTexDim2D)
                gl.glFramebufferTexture2D(framebufferTarget, GL_COLOR_ATTACHMENT0, target, 0, 0);
            else
                gl.glFramebufferTexture3D(framebufferTarget, GL_COLOR_ATTACHMENT0, target, 0, 0, 0);
            if (status == GL_FRAMEBUFFER_COMPLETE)
                found = target;
        }
        BindFramebuffer(1, savedRead);
        return found;
    }
    default: return GetDefaultTextureTarget(dimension);
    }
}
