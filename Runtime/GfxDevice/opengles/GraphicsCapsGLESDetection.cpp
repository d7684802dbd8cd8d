/*
 * Fills the capability record of an OpenGL or OpenGL ES context from driver queries, extension
 * tests and names found in the renderer string. InitGraphicsCapsGLES drives the work: it lowers
 * the requested level to what the driver reports, then runs steps whose order matters. GPU-family
 * flags steer the feature tests, those steer the per-format usage words, and the texture and
 * render-texture tables are read from those words. A small Detection object carries the API,
 * record, level and clamped flag through the helpers. Limits are read straight from GL, so the
 * context must be current throughout.
 */
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLESDetection.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <mutex>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/opengles/GLESPlatformService.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
// Queries the ES headers do not name.
constexpr GLenum kGLStereo = 0x0C33;
constexpr GLenum kGLMaxTransformFeedbackBuffers = 0x8E70;
// The IMG multisampling extension has its own name for the sample limit, so DetectFeatures has to
// pick between this one and GL_MAX_SAMPLES.
constexpr GLenum kGLMaxSamplesIMG = 0x9135;
constexpr GLenum kGLMaxTextureMaxAnisotropy = 0x84FF;
constexpr GLenum kGLRedBits = 0x0D52, kGLGreenBits = 0x0D53, kGLBlueBits = 0x0D54, kGLAlphaBits = 0x0D55;
constexpr GLenum kGLDepthBits = 0x0D56, kGLStencilBits = 0x0D57;
constexpr GLenum kGLCoverageBuffersNV = 0x8ED3, kGLCoverageSamplesNV = 0x8ED4;

// A case-sensitive substring test, so a short text can stand for a whole series: "Adreno (TM) 4"
// matches a renderer called "Adreno (TM) 430".
bool Contains(const core::string& text, const char* part)
{
    return std::strstr(text.c_str(), part) != nullptr;
}

// The detection's view of GL: the level, the clamped flag and the extension tests.
struct Detection
{
    GLESApi& api;
    // Helpers write their results here and also read back what earlier steps stored, so a helper
    // that reads a field must run after the step that sets it.
    GraphicsCaps& caps;
    // A copy, not a reference: InitGraphicsCapsGLES has to store the resolved level here before
    // Between, Desktop, ES3 or ES are asked anything.
    int level;
    bool clamped;

    // Clamped mode answers no without asking the driver, so a feature tested this way can then be
    // on only through its level or another condition beside the test.
    bool Ext(const char* name) const { return !clamped && api.QueryExtension(name); }
    // Tested even when clamped.
    bool ExtAlways(const char* name) const { return api.QueryExtension(name); }
    bool AnyExt(std::initializer_list<const char*> names) const
    {
        for (const char* name : names)
            if (Ext(name))
                return true;
        return false;
    }
    // ES levels sort below the desktop ones, so a range from kGfxLevelES31 to kGfxLevelCore45
    // takes in ES 3.1, its extension-pack level and the desktop levels together.
    bool Between(int first, int last) const { return IsGfxLevelBetween(level, first, last); }
    bool Desktop() const { return IsGfxLevelDesktop(level); }
    bool ES3() const { return IsGfxLevelES3(level); }
    bool ES() const { return IsGfxLevelES(level); }
    int Get(GLenum pname) const { return api.GetInteger(pname); }
};

bool HasMultisampledRenderToTexture(const Detection& d)
{
    return d.Ext("GL_EXT_multisampled_render_to_texture") || d.Ext("GL_IMG_multisampled_render_to_texture");
}

// The level is passed apart from d.level because one caller asks specifically about ES 2. Levels
// that have immutable storage in core answer before the clamped flag is looked at, so clamping
// does not take it away from ES 3 or desktop 4.2 and later.
bool HasTextureStorage(const Detection& d, int level)
{
    if (IsGfxLevelBetween(level, kGfxLevelCore42, kGfxLevelCore45) || IsGfxLevelES3(level))
        return true;
    if (d.clamped)
        return false;
    if (d.Ext("GL_ARB_texture_storage"))
        return true;
    if (!d.Ext("GL_EXT_texture_storage"))
        return false;
    // At ES 2 the EXT extension alone is not enough: the driver must also control the maximum mip
    // level or be a newer ES driver running at the ES 2 level. A version string beginning "OpenGL
    // ES 3.0" gives glesMajorVersion 3 and passes, so DetectStringsAndFamilies must have run.
    return level != kGfxLevelES2 || d.Ext("GL_APPLE_texture_max_level") || d.caps.gles.glesMajorVersion > 2;
}

bool HasMultipleRenderTargets(const Detection& d)
{
    if (IsGfxLevelES3OrLater(d.level))
        return true;
    // These tests ignore clamping. The NV route needs both extensions: one selects the draw
    // buffers, the other provides the extra colour attachments.
    return d.ExtAlways("WEBGL_draw_buffers") ||
           (d.ExtAlways("GL_NV_draw_buffers") && d.ExtAlways("GL_NV_fbo_color_attachments"));
}

bool HasDisjointTimerQuery(const Detection& d)
{
    const GraphicsCapsGLES& g = d.caps.gles;
    // These families report no disjoint timer query even when the driver lists the extension,
    // which is why the family flags must be set first. The ARB and NV timer extensions are tested
    // separately by the caller and stay unaffected.
    if (g.isNVIDIA || g.isTegra || g.isAdreno)
        return false;
    return d.Ext("GL_EXT_disjoint_timer_query");
}

struct FramebufferBits
{
    int red, green, blue, alpha, depth, stencil, sampleBuffers, samples, coverageBuffers, coverageSamples;
};

// GL answers these queries for the framebuffer bound at the time of the call, so the result
// describes the back buffer only while the default framebuffer is bound. Sample and coverage
// counts stay 0 unless hasMSAA and hasNVCoverageSample were set beforehand, which keeps those
// names away from drivers that do not know them.
FramebufferBits QueryFramebufferBits(const Detection& d)
{
    FramebufferBits bits = {};
    bits.red = d.Get(kGLRedBits);
    bits.green = d.Get(kGLGreenBits);
    bits.blue = d.Get(kGLBlueBits);
    bits.alpha = d.Get(kGLAlphaBits);
    bits.depth = d.Get(kGLDepthBits);
    bits.stencil = d.Get(kGLStencilBits);
    if (d.caps.hasMSAA)
    {
        bits.sampleBuffers = d.Get(GL_SAMPLE_BUFFERS);
        bits.samples = d.Get(GL_SAMPLES);
    }
    if (d.caps.gles.hasNVCoverageSample)
    {
        bits.coverageBuffers = d.Get(kGLCoverageBuffersNV);
        bits.coverageSamples = d.Get(kGLCoverageSamplesNV);
    }
    return bits;
}

// Gives the lower of the requested level and the one derived from the driver's version, so a
// request is lowered when needed but not raised. The queried version is kept in the record even
// when the request wins.
int ResolveLevel(Detection& d, int requested)
{
    GraphicsCapsGLES& g = d.caps.gles;
    // GL_MAJOR_VERSION and GL_MINOR_VERSION do not exist in ES 2, so the version is written down
    // here instead of queried.
    if (requested == kGfxLevelES2)
    {
        g.glMajorVersion = 2;
        g.glMinorVersion = 0;
        return kGfxLevelES2;
    }
    g.glMajorVersion = d.Get(GL_MAJOR_VERSION);
    g.glMinorVersion = d.Get(GL_MINOR_VERSION);
    int derived;
    if (IsGfxLevelDesktop(requested))
    {
        // Relies on the 4.x levels being numbered consecutively: a 4.1 driver gives
        // kGfxLevelCore40 + 1, which turns a request for 4.5 into 4.1. A 4.6 driver gives a value
        // above kGfxLevelCore45, and the last line then keeps the request.
        if (g.glMajorVersion == 4)
            derived = kGfxLevelCore40 + g.glMinorVersion;
        else if (g.glMajorVersion == 3)
            derived = g.glMinorVersion < 3 ? kGfxLevelCore32 : kGfxLevelCore33;
        else
            derived = kGfxLevelCore45;
    }
    else if (g.glMajorVersion == 2)
        derived = kGfxLevelES2;
    else if (g.glMajorVersion == 3 && g.glMinorVersion == 0)
        derived = kGfxLevelES3;
    else
        derived = kGfxLevelCore45;
    // For an ES request, the kGfxLevelCore45 fallback means no limit, because it is above the ES
    // levels. A 3.1 or 3.2 driver therefore keeps what was asked, while a 3.0 driver lowers a 3.1
    // request to kGfxLevelES3.
    return derived < requested ? derived : requested;
}

void DetectStringsAndFamilies(Detection& d)
{
    GraphicsCaps& caps = d.caps;
    GraphicsCapsGLES& g = caps.gles;
    caps.vendorString = d.api.GetDriverString(0);
    caps.rendererString = d.api.GetDriverString(1);
    caps.versionString = d.api.GetDriverString(2);
    caps.driverVersionDetail = "n/a";
    g.glesMajorVersion = 0;

    // The version string in at most four parts, the last keeping the rest.
    core::string parts[4] = {core::string(kMemTempAlloc), core::string(kMemTempAlloc),
                             core::string(kMemTempAlloc), core::string(kMemTempAlloc)};
    int partCount = 0;
    const char* text = caps.versionString.c_str();
    // "OpenGL ES 3.2 build 7" is cut into "OpenGL", "ES", "3.2" and "build 7". Two spaces in a row
    // give an empty part, and an empty version string gives no parts, which the partCount tests
    // below allow for.
    while (*text && partCount < 4)
    {
        const char* end = partCount < 3 ? std::strchr(text, ' ') : nullptr;
        const size_t length = end ? size_t(end - text) : std::strlen(text);
        parts[partCount++].assign(text, length);
        text += length;
        if (*text == ' ')
            ++text;
    }
    if (partCount >= 3 && parts[0] == "OpenGL" && parts[1] == "ES")
    {
        // atoi stops at the dot, so "3.2" gives 3. A version string without the "OpenGL ES" start
        // leaves the value at 0.
        g.glesMajorVersion = std::atoi(parts[2].c_str());
        if (partCount == 4)
            caps.driverVersionDetail = parts[3];
    }
    // Makes the fixed string start with "OpenGL" in either case: "4.5.0 Driver" becomes "OpenGL
    // 4.5.0 Driver", while an ES string is copied unchanged.
    if (partCount > 0 && parts[0] == "OpenGL")
        caps.fixedVersionString = caps.versionString;
    else
    {
        caps.fixedVersionString = "OpenGL ";
        caps.fixedVersionString += caps.versionString;
    }

    const core::string& renderer = caps.rendererString;
    g.isVideoCore = Contains(renderer, "VideoCore");
    g.isPowerVR = Contains(renderer, "PowerVR");
    g.isMali = Contains(renderer, "Mali");
    g.isAdreno = Contains(renderer, "Adreno");
    g.isTegra = Contains(renderer, "Tegra");
    g.isIntel = Contains(renderer, "Intel");
    g.isNVIDIA = Contains(renderer, "NVIDIA");
    g.isAMD = Contains(renderer, "AMD") || Contains(renderer, "ATI");
    g.isVivante = Contains(caps.vendorString, "Vivante");
    g.isLegacyES2GPU = false;
    // Uses the resolved level, so the same GPU running above ES 2 is not marked as legacy. Several
    // names are the start of a series: "Adreno (TM) 2" covers both a 205 and a 220.
    if (d.level == kGfxLevelES2)
    {
        for (const char* legacy : {"Mali-200", "Mali-300", "Mali-400", "Mali-450", "Mali-470", "PowerVR SGX",
                                   "Adreno (TM) 2", "Tegra 3", "Tegra 4", "Vivante GC1000", "VideoCore IV",
                                   "Bluestacks"})
            g.isLegacyES2GPU = g.isLegacyES2GPU || Contains(renderer, legacy);
    }
    caps.videoMemoryMB = GetGLESPlatform().VideoMemorySizeMB();
    caps.depthEpsilon = 1.0f;
    caps.newerDeviceGeneration = GetGLESPlatform().DeviceGeneration() > 17;
}

void LogDriver(const Detection& d)
{
    const GraphicsCaps& caps = d.caps;
    ConsolePrintf("Renderer: %s\n", caps.rendererString.c_str());
    ConsolePrintf("Vendor:   %s\n", caps.vendorString.c_str());
    ConsolePrintf("Version:  %s\n", caps.versionString.c_str());
    ConsolePrintf("GLES:     %d\n", caps.gles.glesMajorVersion);
    const core::string extensions = d.api.GetExtensionString();
    if (extensions.empty())
        ConsolePrintf("glGetString(GL_EXTENSIONS) - failure\n");
    else
        PrintLongMessageInLines(extensions.c_str(), -1);
}

// Works from top to bottom on one record, and later tests read flags set further up, such as
// hasMSAA before the framebuffer query or maxMRTs before the deferred shading test. Moving a line
// up can make it read a value not yet detected. shaderCaps arrives holding the level's row, so
// bits are added or removed here and the rest of the word is kept.
void DetectFeatures(Detection& d)
{
    GraphicsCaps& caps = d.caps;
    GraphicsCapsGLES& g = caps.gles;
    const int level = d.level;
    const bool desktop = d.Desktop(), es3 = d.ES3(), es = d.ES();
    const bool es2 = level == kGfxLevelES2;
    const core::string& renderer = caps.rendererString;

    g.isPowerVROrMali = g.isPowerVR || g.isMali;
    // ES 2 core can attach only mip level 0 to a framebuffer; rendering into the other levels
    // needs this extension.
    g.hasFboRenderMipmap = es2 ? d.ExtAlways("GL_OES_fbo_render_mipmap") : true;
    // The desktop test comes first so that GL_STEREO, which ES does not have, is not queried on an
    // ES context.
    g.hasStereo = desktop && d.Get(kGLStereo) == 1;
    g.hasDebugLabel = d.ExtAlways("GL_EXT_debug_label");
    g.hasNVDepthNonlinear = d.Ext("GL_NV_depth_nonlinear");
    g.hasNVCoverageSample = d.Ext("GL_NV_coverage_sample");

    // Below the levels with compute in core, all three extensions are required, because image
    // access and storage buffers are counted as part of compute here. In clamped mode the level
    // alone decides.
    const bool compute = d.Between(kGfxLevelCore43, kGfxLevelCore45) || d.Between(kGfxLevelES31, kGfxLevelES31AEP) ||
                         (d.Ext("GL_ARB_compute_shader") && d.Ext("GL_ARB_shader_image_load_store") &&
                          d.Ext("GL_ARB_shader_storage_buffer_object"));
    caps.shaderCaps = compute ? caps.shaderCaps | kGfxCapsCompute : caps.shaderCaps & ~kGfxCapsCompute;
    caps.maxRandomWriteTargets = 0;
    if (compute)
    {
        // The limits are the driver's values cut to fixed maxima. With 96 storage bindings and 8
        // image units, the storage count becomes 24 and maxRandomWriteTargets becomes 8, a number
        // that both kinds of binding can serve. Without compute, the storage and atomic counts are
        // left untouched.
        caps.maxStorageBufferBindings = std::min(d.Get(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS), 24);
        caps.maxAtomicCounterBindings = std::min(d.Get(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS), 8);
        caps.maxRandomWriteTargets = std::min(caps.maxStorageBufferBindings, d.Get(GL_MAX_IMAGE_UNITS));
    }
    // Decided from the count and not from compute itself: a driver that reports no image units
    // keeps the compute bit but loses random write.
    if (caps.maxRandomWriteTargets >= 1)
        caps.shaderCaps |= kGfxCapsRandomWrite;
    else
        caps.shaderCaps &= ~kGfxCapsRandomWrite;

    g.hasDrawIndirect = d.Between(kGfxLevelCore40, kGfxLevelCore45) || d.Between(kGfxLevelES31, kGfxLevelES31AEP) ||
                        d.Ext("GL_ARB_draw_indirect");
    g.hasDrawElementsBaseVertex = desktop || d.AnyExt({"GL_EXT_draw_elements_base_vertex",
                                                       "GL_OES_draw_elements_base_vertex",
                                                       "GL_ARB_draw_elements_base_vertex"});
    // The conditional operator binds more loosely than ||, so the whole chain is the condition. It
    // is the same one that sets hasCopyBuffer further down.
    g.bufferUploadTarget = desktop || es3 || d.Ext("GL_ARB_copy_buffer") ? 2 : 1;
    g.hasMultisampledRenderToTexture = HasMultisampledRenderToTexture(d);
    caps.hasMSAA = IsGfxLevelES3OrLater(level) || g.hasMultisampledRenderToTexture ||
                   d.Ext("GL_ARB_framebuffer_object") || d.Ext("GL_APPLE_framebuffer_multisample") ||
                   (d.Ext("GL_NV_framebuffer_multisample") && d.Ext("GL_NV_framebuffer_blit"));
    caps.maxAntialiasSamples = 1;
    if (caps.hasMSAA || g.hasMultisampledRenderToTexture)
    {
        // A driver listing the IMG extension is asked through the IMG name, even if it lists the
        // EXT one too or the device is clamped.
        const int samples = d.ExtAlways("GL_IMG_multisampled_render_to_texture") ? d.Get(kGLMaxSamplesIMG)
                                                                                 : d.Get(GL_MAX_SAMPLES);
        // A reported limit of 0 withdraws both multisampling flags and leaves maxAntialiasSamples
        // at 1, so code reading the count still finds a usable value.
        if (samples == 0)
            caps.hasMSAA = g.hasMultisampledRenderToTexture = false;
        else
            caps.maxAntialiasSamples = samples;
    }
    g.hasSRGBDecode = d.Ext("GL_EXT_texture_sRGB_decode");
    caps.hasSRGB = es2 ? d.ExtAlways("GL_EXT_sRGB") && d.ExtAlways("GL_EXT_pvrtc_sRGB") : true;
    g.hasTextureView = d.Between(kGfxLevelCore43, kGfxLevelCore45) ||
                       d.AnyExt({"GL_ARB_texture_view", "GL_OES_texture_view", "GL_EXT_texture_view"});
    g.isDesktopGL = desktop;
    caps.hasMipMaxLevel = es2 ? d.Ext("GL_APPLE_texture_max_level") : true;
    g.hasBaseLevel = !es2;
    // Read from left to right: levels above ES 2 get 2, a VideoCore GPU at ES 2 gets 1 even if it
    // lists the extension, and other ES 2 GPUs get 2 only with it. ES 2 core restricts such
    // textures to clamped addressing without mipmaps.
    caps.npotSupport = !es2 ? 2 : g.isVideoCore ? 1 : d.Ext("GL_OES_texture_npot") ? 2 : 1;
    caps.hasMirrorOnce = d.Between(kGfxLevelCore44, kGfxLevelCore45) ||
                         d.AnyExt({"GL_EXT_texture_mirror_clamp_to_edge", "GL_ARB_texture_mirror_clamp_to_edge",
                                   "GL_EXT_texture_mirror_clamp", "GL_ATI_texture_mirror_once"});
    g.hasTextureStorage = HasTextureStorage(d, level);
    caps.hasSparseTextures = d.Ext("GL_ARB_sparse_texture") || d.Ext("GL_EXT_sparse_texture");
    caps.hasTextureBuffer = d.Between(kGfxLevelCore43, kGfxLevelCore45) ||
                            (d.Between(kGfxLevelES31, kGfxLevelES31AEP) && d.Ext("GL_EXT_texture_buffer"));
    g.hasTextureStorageES2 = es2 && HasTextureStorage(d, kGfxLevelES2);
    // Radeon HD 2xxx to 4xxx drivers swizzle wrongly.
    if (Contains(renderer, "Radeon HD 2") || Contains(renderer, "Radeon HD 3") || Contains(renderer, "Radeon HD 4"))
        g.hasTextureSwizzle = false;
    else
        g.hasTextureSwizzle = d.Between(kGfxLevelCore33, kGfxLevelCore45) || es3 ||
                              d.Ext("GL_ARB_texture_swizzle") || d.Ext("GL_EXT_texture_swizzle");
    g.isESContext = es;
    caps.has3DTextures = es2 ? d.ExtAlways("GL_OES_texture_3D") : true;
    // Vivante GPUs lose 2D array textures.
    const bool arrays = !es2 && !g.isVivante;
    // The level's row may already contain this bit, so it has to be cleared as well as set. The
    // same flag keeps GL_MAX_ARRAY_TEXTURE_LAYERS from being queried at ES 2, where that name does
    // not exist.
    caps.shaderCaps = arrays ? caps.shaderCaps | kGfxCaps2DArrays : caps.shaderCaps & ~kGfxCaps2DArrays;
    const bool cubeArrays = d.Between(kGfxLevelCore40, kGfxLevelCore45) ||
                            (!es && d.AnyExt({"GL_ARB_texture_cube_map_array", "GL_OES_texture_cube_map_array",
                                              "GL_EXT_texture_cube_map_array"}));
    if (cubeArrays)
        caps.shaderCaps |= kGfxCapsCubeArrays;
    g.hasDirectStateAccess = level == kGfxLevelCore45 || d.Ext("GL_EXT_direct_state_access") ||
                             d.Ext("GL_ARB_direct_state_access");
    caps.copyTextureSupport = d.Between(kGfxLevelCore43, kGfxLevelCore45) || level == kGfxLevelES31AEP ||
                                      d.AnyExt({"GL_ARB_copy_image", "GL_OES_copy_image", "GL_EXT_copy_image"})
                                  ? 31
                                  : 0;
    // Linear filtering of half-float textures is core from ES 3.0, but 32-bit float textures still
    // need an extension on ES. That is why this test accepts any level above ES 2 and the next one
    // only desktop.
    g.hasHalfFloatLinear = !es2 || d.ExtAlways("GL_OES_texture_half_float_linear") ||
                           d.ExtAlways("GL_ARB_texture_float");
    g.hasFloatLinear = desktop || d.ExtAlways("GL_OES_texture_float_linear") || d.ExtAlways("GL_ARB_texture_float");
    g.useDesktopContextFeatures = desktop || HasCommandLineArgument("force-desktop-glcontext");
    g.hasSamplerObjects = d.Between(kGfxLevelCore33, kGfxLevelCore45) || es3 || d.Ext("GL_ARB_sampler_objects");
    g.hasInternalFormatQuery = d.Between(kGfxLevelCore43, kGfxLevelCore45) || d.Ext("GL_ARB_internalformat_query2");
    caps.maxTextureUnits = std::min(d.Get(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), kGLESMaxTextureUnits);
    // ES 2 lets a driver report 0 here, meaning that vertex shaders cannot sample textures.
    g.hasVertexTextures = d.Get(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS) > 0;
    caps.maxTextureSize = d.Get(GL_MAX_TEXTURE_SIZE);
    caps.maxCubeMapSize = d.Get(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    caps.maxTextureArraySlices = arrays ? d.Get(GL_MAX_ARRAY_TEXTURE_LAYERS) : 1;
    // The limit is queried only when an extension defines its name. Otherwise, and in clamped
    // mode, it is 1, which also turns hasAnisoFilter off on the next line.
    caps.maxAnisotropy = d.Ext("GL_EXT_texture_filter_anisotropic") || d.Ext("WEBKIT_EXT_texture_filter_anisotropic")
                             ? d.Get(kGLMaxTextureMaxAnisotropy)
                             : 1;
    caps.hasAnisoFilter = caps.maxAnisotropy > 1;
    caps.backbuffer565 = 0;
    if (es)
    {
        // Must come after hasNVCoverageSample and hasMSAA are settled, since the query reads both.
        // A back buffer with 8 bits in each channel leaves backbuffer565 at 0.
        const FramebufferBits bits = QueryFramebufferBits(d);
        if (bits.red == 5 && bits.green == 6 && bits.blue == 5)
            caps.backbuffer565 = 4;
    }
    g.has3DAnd2DArray = caps.has3DTextures && arrays;
    // This flag withdraws renderable depth-stencil textures a few lines below, even when the
    // driver lists both depth textures and packed depth-stencil.
    g.adrenoES2DepthQuirk = es2 && g.isAdreno && !d.ExtAlways("GL_OES_depth_texture_cube_map");
    caps.hasDepthTextures = !es2 || d.ExtAlways("GL_OES_depth_texture") || d.ExtAlways("GL_GOOGLE_depth_texture") ||
                            d.ExtAlways("WEBGL_depth_texture") || d.ExtAlways("GL_WEBGL_depth_texture") ||
                            d.ExtAlways("GL_ARB_depth_texture");
    caps.hasPackedDepthStencil = IsGfxLevelES3OrLater(level) || d.ExtAlways("GL_OES_packed_depth_stencil") ||
                                 d.ExtAlways("GL_EXT_packed_depth_stencil");
    g.hasRenderableDepthStencilTextures = caps.hasDepthTextures && caps.hasPackedDepthStencil &&
                                          !g.adrenoES2DepthQuirk;
    g.hasInvalidateFramebuffer = d.Between(kGfxLevelCore43, kGfxLevelCore45) || es3 ||
                                 d.Ext("GL_ARB_invalidate_subdata") || d.Ext("GL_EXT_discard_framebuffer");
    if (desktop || es3)
        g.hasBlitFramebuffer = g.hasReadDrawFramebuffer = true;
    else
    {
        // At ES 2 the NV blit counts only together with the NV read buffer extension.
        g.hasBlitFramebuffer = (d.Ext("GL_NV_framebuffer_blit") && d.Ext("GL_NV_read_buffer")) ||
                               d.Ext("GL_ARB_framebuffer_blit");
        // The Apple extension adds separate read and draw bindings for resolving but no general
        // blit, so this flag can be true while hasBlitFramebuffer is false.
        g.hasReadDrawFramebuffer = g.hasBlitFramebuffer || d.ExtAlways("GL_APPLE_framebuffer_multisample");
    }
    g.hasScaledResolve = d.Ext("GL_EXT_framebuffer_multisample_blit_scaled");
    // Intel and AMD desktop drivers lack glClearDepthf.
    g.lacksES2Compatibility = desktop && (!d.ExtAlways("GL_ARB_ES2_compatibility") || g.isIntel || g.isAMD);
    g.hasMRT = HasMultipleRenderTargets(d);
    g.hasDepth24 = es2 ? d.ExtAlways("GL_OES_depth24") : true;
    caps.maxMRTs = 1;
    // Kept between 1 and 8. A driver reporting 4 attachments gets the four-target bit only; one
    // reporting 16 is cut to 8 and gets both bits below.
    if (g.hasMRT)
        caps.maxMRTs = std::max(1, std::min(d.Get(GL_MAX_COLOR_ATTACHMENTS), 8));
    if (caps.maxMRTs >= 4)
        caps.shaderCaps |= kGfxCapsFourRenderTargets;
    if (caps.maxMRTs >= 8)
        caps.shaderCaps |= kGfxCapsEightRenderTargets;
    caps.npotSupportRT = caps.npotSupport;
    caps.isES2Level = es2;
    g.hasES2Compatibility = es || (d.Between(kGfxLevelCore41, kGfxLevelCore45) && !g.isIntel) ||
                            (d.Between(kGfxLevelCore32, kGfxLevelCore40) && d.Ext("GL_ARB_ES2_compatibility") &&
                             !g.isIntel);
    g.hasClearDepthf = es || d.Between(kGfxLevelCore41, kGfxLevelCore45) ||
                       (d.Between(kGfxLevelCore32, kGfxLevelCore40) && d.Ext("GL_ARB_ES2_compatibility"));
    caps.maxRenderbufferSize = d.Get(GL_MAX_RENDERBUFFER_SIZE);
    // Depth comparison in the sampler is core from OpenGL ES 3.0 (and desktop GL); ES 2 needs the extension.
    g.hasShadowSamplers = es3 || desktop || d.ExtAlways("GL_EXT_shadow_samplers");
    caps.hasNativeShadowMaps = caps.hasShadowCompare = g.hasShadowSamplers;
    for (uint8_t& components : caps.vertexFormatComponents)
        components = 15;
    // Has to follow the loop, which would otherwise write 15 over it. Entry 1 drops to 0 where an
    // ES 2 driver lacks half-float vertex attributes.
    caps.vertexFormatComponents[1] = desktop || es3 || d.Ext("GL_OES_vertex_half_float") ? 15 : 0;
    caps.has32BitIndices = desktop || es3 || d.Ext("GL_OES_element_index_uint");
    g.hasMapBuffer = desktop || d.Ext("GL_OES_mapbuffer") || d.Ext("GL_ARB_vertex_buffer_object");
    g.hasMapBufferRange = desktop || es3 || d.Ext("GL_EXT_map_buffer_range") || d.Ext("GL_ARB_map_buffer_range");
    g.hasCopyBuffer = desktop || es3 || d.Ext("GL_ARB_copy_buffer");
    // Fences let the buffer pool see finished frames; ES 3.0 and desktop 3.2 have them in core.
    g.hasSyncObjects = desktop || es3 || d.Ext("GL_APPLE_sync");
    g.hasVertexArrayObjects = d.Between(kGfxLevelES31, kGfxLevelCore45);
    g.hasES3Compatibility = desktop && d.ExtAlways("GL_ARB_ES3_compatibility");
    g.hasES31Compatibility = desktop && d.ExtAlways("GL_ARB_ES3_1_compatibility");
    g.hasHighpFragment = true;
    // High precision in fragment shaders is optional only in ES 2, so other levels keep true, as
    // does an ES 2 driver without this entry point.
    if (es2 && d.api.gl.glGetShaderPrecisionFormat)
    {
        GLint range[2] = {}, precision = 0;
        d.api.gl.glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_HIGH_FLOAT, range, &precision);
        // GL reports an unsupported precision as zeros in both range values and the precision. The
        // variables start at zero, so a call that writes nothing also counts as unsupported; a
        // range of 127, 127 with precision 23 counts as supported.
        g.hasHighpFragment = range[0] != 0 || range[1] != 0 || precision != 0;
    }
    g.hasShaderTextureLod = es2 ? d.ExtAlways("GL_EXT_shader_texture_lod") : true;
    g.isES3OrLater = IsGfxLevelES3OrLater(level);
    g.hasMultiview = es3 && d.Ext("GL_OVR_multiview");
    g.hasMultiviewMSAA = es3 && d.Ext("GL_OVR_multiview_multisampled_render_to_texture");
    // The range runs from the ES 3.1 extension-pack level up through the desktop levels. Lower ES
    // 3 levels qualify only through multiview with multisampling, so hasMultiviewMSAA must be set
    // first.
    g.hasLayeredRendering = d.Between(kGfxLevelES31AEP, kGfxLevelCore45) || g.hasMultiviewMSAA;
    g.isAdrenoModern = g.isAdreno && es &&
                       (Contains(renderer, "Adreno (TM) 4") || Contains(renderer, "Adreno (TM) 5") ||
                        Contains(renderer, "Adreno (TM) 6"));
    g.hasMaxLevelControl = es2 ? d.Ext("GL_APPLE_texture_max_level") : true;

    // Resetting the count lets detection run again on the same record without appending to the old
    // list.
    caps.supportedProgramKindCount = 0;
    auto addKind = [&caps](int kind) { caps.supportedProgramKinds[caps.supportedProgramKindCount++] = kind; };
    // Kinds are appended in a fixed order: desktop 3.2 to 4.0 gives 6, 4.1 and 4.2 give 6, 7, and
    // 4.3 upwards gives 6, 7, 8. ES 2 gives only 5, ES 3.0 gives 4, ES 3.1 gives 4, 3, and its
    // extension-pack level gives 4, 3, 2.
    if (desktop)
    {
        addKind(6);
        if (d.Between(kGfxLevelCore41, kGfxLevelCore45))
            addKind(7);
        if (d.Between(kGfxLevelCore43, kGfxLevelCore45))
            addKind(8);
    }
    else if (es2)
        addKind(5);
    else
    {
        addKind(4);
        if (d.Between(kGfxLevelES31, kGfxLevelES31AEP))
            addKind(3);
        if (level == kGfxLevelES31AEP)
            addKind(2);
    }
    // The Android extension pack includes geometry and tessellation shaders, so at that level the
    // driver is still asked in clamped mode. A clamped device at another ES level gets false
    // without a query.
    const bool anyExtClampedAtAEP = !d.clamped || level == kGfxLevelES31AEP;
    auto extUnlessClamped = [&](std::initializer_list<const char*> names) {
        if (!anyExtClampedAtAEP)
            return false;
        for (const char* name : names)
            if (d.ExtAlways(name))
                return true;
        return false;
    };
    if (desktop || extUnlessClamped({"GL_ARB_geometry_shader4", "GL_OES_geometry_shader", "GL_EXT_geometry_shader"}))
        caps.shaderCaps |= kGfxCapsGeometryShaders;
    if (d.Between(kGfxLevelCore40, kGfxLevelCore45) ||
        extUnlessClamped({"GL_ARB_tessellation_shader", "GL_OES_tessellation_shader", "GL_EXT_tessellation_shader"}))
        caps.shaderCaps |= kGfxCapsTessellation;

    // The buffer count can be queried only from desktop 4.0 or with the ARB extension, so other
    // levels above ES 2 assume one buffer. Since GPU skinning needs just one, it is off only when
    // this ends up 0.
    if (es2)
        caps.maxTransformFeedbackBuffers = 0;
    else if (d.Between(kGfxLevelCore40, kGfxLevelCore45) ||
             (d.Between(kGfxLevelCore32, kGfxLevelCore33) && d.Ext("GL_ARB_transform_feedback3")))
        caps.maxTransformFeedbackBuffers = std::min(d.Get(kGLMaxTransformFeedbackBuffers), 4);
    else
        caps.maxTransformFeedbackBuffers = 1;
    caps.hasGPUSkinning = caps.maxTransformFeedbackBuffers > 0;
    // ES 2 reports the limit in four-component vectors and the other levels in single components,
    // so 128 vectors become 512 components.
    caps.maxVertexUniforms = es2 ? d.Get(GL_MAX_VERTEX_UNIFORM_VECTORS) * 4 : d.Get(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    caps.minBufferSize = 64;
    g.hasUniformBuffers = desktop || es3 || d.Ext("GL_ARB_uniform_buffer_object");
    // The sizes and binding count are written only with uniform buffers; otherwise they keep the
    // values the record came in with. A driver reporting 84 bindings is stored as 64.
    if (g.hasUniformBuffers)
    {
        caps.maxUniformBlockSize = d.Get(GL_MAX_UNIFORM_BLOCK_SIZE);
        caps.maxUniformBufferBindings = std::min(d.Get(GL_MAX_UNIFORM_BUFFER_BINDINGS), 64);
        caps.maxConstantBufferSize = caps.maxUniformBlockSize;
    }
    // Instancing also requires uniform buffers, so a driver that has a draw-instanced extension
    // but no uniform buffers loses the bit its level row may have set.
    const bool instancing = g.hasUniformBuffers &&
                            (desktop || es3 ||
                             d.AnyExt({"GL_NV_draw_instanced", "GL_EXT_draw_instanced", "GL_ARB_draw_instanced",
                                       "GL_ANGLE_instanced_arrays"}));
    caps.shaderCaps = instancing ? caps.shaderCaps | kGfxCapsInstancing : caps.shaderCaps & ~kGfxCapsInstancing;
    caps.maxVertexAttributes = std::min(d.Get(GL_MAX_VERTEX_ATTRIBS), kGLESMaxVertexAttributes);
    // Mali updates buffers through their own target.
    g.useOwnBufferTarget = g.isMali;
    caps.hasBlendPerMRT = d.Between(kGfxLevelCore40, kGfxLevelCore45) ||
                          (d.Between(kGfxLevelCore32, kGfxLevelCore33) && d.ExtAlways("GL_ARB_draw_buffers_blend"));
    g.hasBlendMinMax = es2 ? d.ExtAlways("GL_EXT_blend_minmax") : true;
    // The extension pack includes advanced blending, so at that level it is tested even when
    // clamped. The coherent variants below are not part of the pack and use the ordinary test.
    auto advancedExt = [&](const char* name) { return level == kGfxLevelES31AEP ? d.ExtAlways(name) : d.Ext(name); };
    g.hasAdvancedBlend = advancedExt("GL_KHR_blend_equation_advanced") || advancedExt("GL_NV_blend_equation_advanced");
    g.hasAdvancedBlendCoherent = d.Ext("GL_KHR_blend_equation_advanced_coherent") ||
                                 d.Ext("GL_NV_blend_equation_advanced_coherent");
    // GL has no logical blend operations, only the colour logic op outside blending.
    caps.hasBlendMinMax = g.hasBlendMinMax;
    caps.hasBlendAdvanced = g.hasAdvancedBlend;
    caps.hasBlendLogicOps = false;
    g.hasDisjointTimerQuery = HasDisjointTimerQuery(d);
    caps.hasTimerQuery = d.Between(kGfxLevelCore33, kGfxLevelCore45) || d.Ext("GL_ARB_timer_query") ||
                         d.Ext("GL_NV_timer_query") || g.hasDisjointTimerQuery;
    g.hasClipDistance = desktop || d.Ext("GL_EXT_clip_cull_distance");
    g.hasDepthClamp = desktop || d.Ext("GL_ARB_depth_clamp");
    g.isES31OrLater = d.Between(kGfxLevelES31, kGfxLevelCore45);
    g.hasTextureMultisample = d.Between(kGfxLevelES31, kGfxLevelES31AEP) || d.Between(kGfxLevelCore43, kGfxLevelCore45);
    // Vivante attaches through the draw framebuffer target.
    g.drawFramebufferTarget = g.hasReadDrawFramebuffer && g.isVivante ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    // hasMultiview already implies an ES 3 level, so an ES 2 context ends at 0.
    caps.singlePassStereo = desktop ? 1 : (es && g.hasMultiview) ? 3 : 0;
    caps.fixedSizeDefaultVertexBuffers = true;
    // A program reading normals, colours or tangents a mesh lacks gets them from the default stream.
    caps.defaultChannelMask = (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) | (1u << kShaderChannelTangent);
    caps.hasNativeQuads = false;
    caps.updatesTexturesThroughImage = true;
    // Appending chunks maps ranges of a buffer without invalidating the rest.
    g.useSharedDynamicBuffers = g.hasMapBufferRange;
    // Linear rendering needs sRGB textures and targets; deferred shading needs several targets.
    caps.hasLinearRendering = caps.hasSRGB && !es2;
    caps.hasDeferredCondition = caps.maxMRTs >= 4;
}
// A texture format is supported when its linear graphics format can be sampled.
void FillTextureCaps(GraphicsCaps& caps)
{
    caps.hasHalfFloatFiltering = caps.gles.hasHalfFloatLinear;
    caps.hasFloatFiltering = caps.gles.hasFloatLinear;
    caps.hasDepthTextureFiltering = caps.hasDepthTextures;
    caps.requiresPOTCompressedTextures = caps.gles.isPowerVR;
    for (int format = 0; format < kTextureFormatCount; ++format)
    {
        const GfxFormat gfxFormat = TextureFormatToGfxFormat(format, false);
        // Reads the usage words, so FillFormatUsage must have run. Graphics format 0 means there
        // is no counterpart, and such a texture format is reported as unsupported.
        caps.supportsTextureFormat[format] = gfxFormat != 0 && (caps.formatUsage[gfxFormat] & kFormatUsageSample) != 0;
    }
}

// Render textures: a format renders when its graphics format does; sizes up to the renderbuffer limit.
void FillRenderTextureCaps(GraphicsCaps& caps)
{
    // A render target needs both a texture and a renderbuffer of its size: limits of 16384 and
    // 8192 give 8192.
    caps.maxRenderTextureSize = std::min(caps.maxTextureSize, caps.maxRenderbufferSize);
    for (int format = 0; format < kRenderTextureFormatCount; ++format)
    {
        const int gfxFormat = GetRenderTextureGfxFormatGLES(format, false);
        caps.supportsRenderTextureFormat[format] =
            gfxFormat != 0 && (caps.formatUsage[gfxFormat] & kFormatUsageRender) != 0;
        caps.supportsRandomWriteFormat[format] =
            gfxFormat != 0 && (caps.formatUsage[gfxFormat] & kFormatUsageLoadStore) != 0;
    }
    // Formats 7 and 9 are reported as renderable whatever the usage words say. This must stay
    // after the loop, which writes the same entries.
    caps.supportsRenderTextureFormat[7] = caps.supportsRenderTextureFormat[9] = true;
    // Motion vectors draw into render textures of format 13, two half floats.
    caps.hasMotionVectors = caps.supportsRenderTextureFormat[13];
    // A light's full-screen quad keeps its winding, and depth drawn twice matches (a Metal device made earlier
    // in the process may have left either flag set).
    caps.forcesCullOffForQuadLights = false;
    caps.biasesForwardObjectsDepth = false;
    // Despite its name this is also true on desktop, because it only rules out the ES 2 level.
    const bool es3 = !caps.isES2Level;
    caps.hasRenderToCubemap = true;
    caps.hasRenderToCubemapDepth = es3;
    caps.hasRenderTo3DTexture = es3 && caps.has3DTextures;
    caps.hasMipmappedRenderTargets = es3;
    caps.hasSampleableDepthBuffer = caps.hasDepthTextures;
    // Depth grows away from the camera here (a Metal device made earlier in the process may have left it reversed).
    caps.usesReverseZ = false;
    // Clip depth spans -1..1, which the depth range maps to 0..1.
    caps.usesMinusOneToOneClipDepth = true;
}
} // namespace

// Rows are indexed by the level's number, so their order must follow the level constants. A level
// outside 0 to 12 falls back to the zero row, and the returned reference stays valid because the
// rows are static.
const GLESLevelDescription& GetLevelDescription(int level)
{
    static GLESLevelDescription rows[13];
    static std::once_flag built;
    // Makes concurrent first callers wait until one of them has copied the table, so no caller
    // reads half-filled rows.
    std::call_once(built, [] {
        const GLESLevelDescription table[13] = {{0, 0, 0},           {2, 0, 0xE3},        {3, 0, 0xFF7},
                                                {3, 1, 0xCFF7},      {3, 1, 0xCFF7},      {3, 2, 0x201FFF},
                                                {3, 3, 0x201FFF},    {4, 0, 0x201FFF},    {4, 1, 0x233FFF},
                                                {4, 2, 0x233FFF},    {4, 3, 0x23FFFF},    {4, 4, 0x23FFFF},
                                                {4, 5, 0x23FFFF}};
        std::memcpy(rows, table, sizeof(table));
    });
    return rows[level >= 0 && level <= 12 ? level : 0];
}

// level is both the request and the result: on return it holds the level actually used, which the
// caller must take from then on.
void InitGraphicsCapsGLES(GLESApi& api, GraphicsCaps& caps, int& level)
{
    const bool clamped = HasCommandLineArgument("force-clamped");
    caps.gles.forceClamped = clamped;
    Detection d{api, caps, level, clamped};
    level = ResolveLevel(d, level);
    // d holds its own copy of the level, so without this line the range tests would still judge
    // the requested level and could enable features the driver lacks.
    d.level = level;
    caps.gles.glesLevel = level;
    // The row is only a starting point. It must be stored before DetectFeatures, which adds and
    // removes single bits; storing it later would discard those corrections.
    caps.shaderCaps = GetLevelDescription(level).shaderCaps;

    DetectStringsAndFamilies(d);
    DetectFeatures(d);
    LogDriver(d);
    // Depends on flags from DetectFeatures such as hasTextureSwizzle, hasDepth24 and the compute
    // bit, and the two calls after it read the words it writes.
    FillFormatUsage(caps, api, level, clamped);
    FillTextureCaps(caps);
    FillRenderTextureCaps(caps);
}
