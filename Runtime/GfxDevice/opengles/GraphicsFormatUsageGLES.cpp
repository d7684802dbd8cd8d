// The per-graphics-format usage words of the OpenGL ES device: what each
// format can be sampled, blended, rendered and written to as, by level and extension.

#include <cstring>
#include <initializer_list>

#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLESDetection.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
constexpr uint32_t kSample = kFormatUsageSample;
constexpr uint32_t kBlendRender = kFormatUsageBlend | kFormatUsageRender;
constexpr uint32_t kSampleBlendRender = kSample | kBlendRender;

// Turns a condition into usage bits, so each row below can be written as an OR of independent
// parts.
uint32_t If(bool condition, uint32_t bits)
{
    return condition ? bits : 0;
}
} // namespace

// Derives one usage word per graphics format, first working out what the context supports and then
// writing the rows by format number. It reads shaderCaps, the GPU-family flags and several feature
// flags from the record, so those must be final before the call.
void FillFormatUsage(GraphicsCaps& caps, const GLESApi& api, int level, bool clamped)
{
    const GraphicsCapsGLES& g = caps.gles;
    auto ext = [&](const char* name) { return !clamped && api.QueryExtension(name); };
    const bool es2 = level == kGfxLevelES2;
    const bool es3 = IsGfxLevelES3(level);
    const bool desktop = IsGfxLevelDesktop(level);
    const bool es = IsGfxLevelES(level);
    const bool adreno3 = g.isAdreno && es && std::strstr(caps.rendererString.c_str(), "Adreno (TM) 3");
    // Two forms of load/store support: comp applies wherever compute exists, compD only on
    // desktop. ES 3.1 allows image access to a short list of formats, so rows outside that list
    // use compD.
    const uint32_t comp = (caps.shaderCaps & kGfxCapsCompute) ? uint32_t(kFormatUsageLoadStore) : 0u;
    const uint32_t compD = desktop ? comp : 0;

    const bool dD = ext("GL_EXT_texture_sRGB_R8"), dE = ext("GL_EXT_texture_sRGB_RG8");
    const bool rg = es2 ? ext("GL_EXT_texture_rg") : true;
    const bool floatTextures = es2 ? ext("GL_OES_texture_float") : true;
    const bool half = es2 ? ext("GL_OES_texture_half_float") : true;
    const bool packedF = es2 ? ext("GL_APPLE_texture_packed_float") || ext("GL_NV_packed_float") : true;
    const bool norm16 = es3 ? ext("GL_EXT_texture_norm16") : true;
    const bool norm16R = desktop || ext("GL_EXT_texture_norm16");
    const bool snormR = desktop || ext("GL_EXT_render_snorm");
    const bool floatBlend = ext("EXT_float_blend");
    const bool cbf = desktop || ext("GL_EXT_color_buffer_float");
    const bool cbfW = desktop || ext("WEBGL_color_buffer_float") || ext("GL_EXT_color_buffer_float");
    const bool rt16 = desktop || ext("GL_EXT_color_buffer_float") || ext("GL_EXT_color_buffer_half_float");
    // The first matching branch decides. An Adreno 3xx with the full float extension ends at
    // false, and the half-float extension is then not consulted.
    bool rt16rg = false;
    if (desktop)
        rt16rg = true;
    else if (clamped)
        rt16rg = false;
    else if (ext("GL_EXT_color_buffer_float"))
        rt16rg = !adreno3; // Adreno 3xx cannot render RG16F through the float path.
    else if (ext("GL_EXT_color_buffer_half_float"))
        rt16rg = es3 || (es2 && ext("GL_EXT_texture_rg") && ext("GL_OES_texture_half_float"));
    // Sampling this format and rendering to it are separate abilities; rendering also needs the
    // Apple colour buffer extension and is off when clamped.
    bool rgb9e5R = false;
    if (!clamped && (IsGfxLevelBetween(level, kGfxLevelES3, kGfxLevelES31AEP) || ext("GL_APPLE_texture_packed_float")))
        rgb9e5R = ext("GL_APPLE_color_buffer_packed_float");
    bool r11R = false;
    // These levels have the ability without an extension test, so it survives clamping.
    if (desktop || level == kGfxLevelES31AEP)
        r11R = true;
    else if (clamped)
        r11R = false;
    else if (es3)
        r11R = ext("GL_EXT_color_buffer_float") || ext("GL_APPLE_color_buffer_packed_float");
    else if (es2)
        r11R = (ext("GL_APPLE_texture_packed_float") && ext("GL_APPLE_color_buffer_packed_float")) ||
               ext("GL_NV_packed_float");
    const bool swizzle = g.hasTextureSwizzle;
    // Texture swizzling is enough by itself, since it can reorder the channels when no BGRA format
    // exists.
    const bool bgra = desktop || swizzle || ext("GL_APPLE_texture_format_BGRA8888") ||
                      ext("GL_EXT_texture_format_BGRA8888") || ext("GL_IMG_texture_format_BGRA8888");
    const bool srgbCaps = IsGfxLevelES3OrLater(level) || ext("GL_EXT_sRGB");
    const bool s3tc = desktop || ext("GL_EXT_texture_compression_s3tc") || ext("WEBGL_compressed_texture_s3tc") ||
                      ext("WEBKIT_WEBGL_compressed_texture_s3tc");
    const bool s3tcSRGB = desktop || ext("GL_EXT_sRGB") || ext("GL_NV_sRGB_formats") || g.isIntel ||
                          ext("WEBGL_compressed_texture_s3tc_srgb");
    // AMD is excluded before anything else, so its ETC2 rows stay empty even at levels where the
    // format is core.
    const bool etc2 = !g.isAMD && (IsGfxLevelBetween(level, kGfxLevelCore43, kGfxLevelCore45) || es3 ||
                                   ext("GL_ARB_ES3_compatibility") || ext("WEBGL_compressed_texture_es3"));
    // ASTC belongs to the Android extension pack, so a clamped device at that level still asks the
    // driver, going around ext, which would answer no.
    const bool astc = clamped ? level == kGfxLevelES31AEP &&
                                    (api.QueryExtension("GL_KHR_texture_compression_astc_ldr") ||
                                     api.QueryExtension("WEBGL_compressed_texture_astc_ldr"))
                              : ext("GL_KHR_texture_compression_astc_ldr") ||
                                    ext("WEBGL_compressed_texture_astc_ldr");

    uint32_t* u = caps.formatUsage;
    // Formats without a row below, such as 58, 78 to 86 and 140, stay 0 and so count as
    // unsupported. The size is taken from the record's array, because sizeof(u) would give only
    // the size of a pointer.
    std::memset(u, 0, sizeof(caps.formatUsage));
    u[1] = If(dD, kSample);
    u[2] = If(dE, kSample);
    u[3] = u[4] = If(srgbCaps, kSampleBlendRender);
    u[5] = u[6] = If(rg, kSampleBlendRender) | compD;
    u[7] = kSampleBlendRender;
    u[8] = kSampleBlendRender | comp;
    u[9] = u[10] = If(!es2, kSample) | If(snormR, kBlendRender) | compD;
    u[11] = If(!es2, kSample) | If(desktop, kBlendRender);
    u[12] = If(!es2, kSample) | If(snormR, kBlendRender) | comp;
    // Integer formats in groups of R, RG, RGB, RGBA; the 32-bit R formats behave like RGBA.
    for (int first : {13, 17, 29, 33, 37, 41})
    {
        const bool wide = first == 37 || first == 41;
        u[first] = es2 ? (wide ? comp : compD) : kSampleBlendRender | (wide ? comp : compD);
        u[first + 1] = es2 ? compD : kSampleBlendRender | compD;
        // Three-component formats get no load/store bit on any platform, as GL has no matching
        // image formats.
        u[first + 2] = If(!es2, kSampleBlendRender);
        u[first + 3] = es2 ? comp : kSampleBlendRender | comp;
    }
    u[21] = u[22] = u[24] = compD | If(norm16, kSample) | If(norm16R, kBlendRender);
    u[23] = u[27] = If(desktop, kBlendRender) | If(norm16, kSample);
    u[25] = u[26] = u[28] = compD | If(norm16, kSample) | If(snormR, kBlendRender);
    u[45] = u[46] = compD | If(half && rg, kSample) | If(rt16rg, kBlendRender);
    u[47] = If(desktop, kBlendRender) | If(half, kSample);
    u[48] = comp | If(half, kSample) | If(rt16, kBlendRender);
    // Blending is a separate bit for the 32-bit float formats: it needs both a renderable format
    // and floatBlend, so a format can be rendered to without being blendable.
    u[49] = comp | If(floatTextures && rg, kSample) | If(cbf, kFormatUsageRender) |
            If(cbf && floatBlend, kFormatUsageBlend);
    u[50] = compD | If(floatTextures && rg, kSample) | If(cbf, kFormatUsageRender) |
            If(cbf && floatBlend, kFormatUsageBlend);
    u[51] = If(desktop, kFormatUsageRender) | If(floatTextures, kSample) |
            If(desktop && floatBlend, kFormatUsageBlend);
    u[52] = comp | If(floatTextures, kSample) | If(cbfW, kFormatUsageRender) |
            If(cbfW && floatBlend, kFormatUsageBlend);
    u[53] = u[54] = u[55] = kSampleBlendRender;
    u[56] = u[57] = compD | If(!es2 || ext("GL_EXT_texture_type_2_10_10_10_REV"), kSampleBlendRender);
    // Starts from full support and removes what is missing: with packedF true and rgb9e5R false,
    // only sampling remains.
    u[59] = kSampleBlendRender & ~If(!packedF, kSample) & ~If(!rgb9e5R, kBlendRender);
    u[60] = compD | (kSampleBlendRender & ~If(!packedF, kSample) & ~If(!r11R, kBlendRender));
    // Above ES 2, rg is true, so swizzling alone decides there.
    u[61] = If(es2 || (rg && swizzle), kSample);
    u[62] = If(swizzle && norm16, kSample);
    u[63] = u[65] = If(swizzle, kSample);
    u[64] = u[66] = If(bgra, kSample);
    for (int i = 67; i <= 77; ++i)
        u[i] = i == 75 ? 0 : If(!es2, kSample);
    u[87] = kSampleBlendRender;
    u[88] = If(g.hasDepth24, kSampleBlendRender);
    u[89] = If(caps.hasPackedDepthStencil, kSampleBlendRender);
    u[90] = u[91] = u[92] = If(!es2, kSampleBlendRender);
    // Clamping already turns both S3TC conditions off on ES, except that an Intel GPU still passes
    // the sRGB one. This flag clears those rows too.
    const bool clampedES = clamped && es;
    // The rows alternate, starting with sRGB: 93, 95 and 97 follow the sRGB condition, 94, 96 and
    // 98 the linear one.
    for (int i = 93; i <= 98; ++i)
        u[i] = clampedES ? 0 : If((i - 93) % 2 == 0 ? s3tcSRGB : s3tc, kSample);
    for (int i = 99; i <= 102; ++i)
        u[i] = If(desktop || ext("GL_ARB_texture_compression_rgtc") || ext("GL_EXT_texture_compression_rgtc"), kSample);
    for (int i = 103; i <= 106; ++i)
        u[i] = If(IsGfxLevelBetween(level, kGfxLevelCore42, kGfxLevelCore45) ||
                      ext("GL_ARB_texture_compression_bptc"),
                  kSample);
    for (int i = 107; i <= 114; ++i)
    {
        const bool sRGBRow = (i - 107) % 2 == 0;
        u[i] = If(sRGBRow ? ext("GL_EXT_pvrtc_sRGB")
                          : ext("GL_IMG_texture_compression_pvrtc") || ext("WEBGL_compressed_texture_pvrtc"),
                  kSample);
    }
    u[115] = u[116] = If(ext("GL_AMD_compressed_ATC_texture") || ext("GL_ATI_texture_compression_atitc") ||
                             ext("WEBGL_compressed_texture_atc"),
                         kSample);
    // ETC2 decoders can also read ETC1 data, so ETC2 support is enough here.
    u[117] = If(ext("GL_OES_compressed_ETC1_RGB8_texture") || ext("WEBGL_compressed_texture_etc1") || etc2, kSample);
    for (int i = 118; i <= 127; ++i)
        u[i] = If(etc2, kSample);
    for (int i = 128; i <= 139; ++i)
        u[i] = If(astc, kSample);
    u[141] = u[142] = kBlendRender;
    // Rows 143 and 144 carry only the render bit, so they show up as render targets and not as
    // formats to sample.
    u[143] = If(caps.hasDepthTextures, kFormatUsageRender);
    u[144] = If(g.hasShadowSamplers, kFormatUsageRender);
}
