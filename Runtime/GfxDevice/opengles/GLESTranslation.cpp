/*
 * Maps engine values to OpenGL enumerants, mostly by using the engine value as an index into a
 * constant table. The Translate functions need no setup and hold no state, and the blend and
 * stencil versions build whole state blocks out of the single-value ones. GLESTranslation::Build
 * fills the tables that depend on the context, so capability detection has to be finished before
 * it runs; the Get methods then read what it stored. Extra texture targets are the one part that
 * grows afterwards. GetGraphicsFormatFromGL goes the opposite way, with a fixed table of its own.
 */
#include "Runtime/GfxDevice/opengles/GLESTranslation.h"

#include <cstring>

#include <algorithm>

#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// The position is the engine's factor value, so the order may not change: 1 is GL_ONE, 5 is
// GL_SRC_ALPHA and 10 is GL_ONE_MINUS_SRC_ALPHA.
constexpr GLenum kBlendFactors[] = {GL_ZERO, GL_ONE, GL_DST_COLOR, GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
                                    GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                    GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_SRC_ALPHA};
// Add, subtract, reverse subtract, min, max; the sixteen logical operations; the advanced equations.
constexpr GLenum kBlendOps[] = {
    GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX,
    0x1500 /*clear*/, 0x150F /*set*/, 0x1503 /*copy*/, 0x150C /*copy inverted*/, 0x1505 /*no-op*/,
    0x150A /*invert*/, 0x1501 /*and*/, 0x150E /*nand*/, 0x1507 /*or*/, 0x1508 /*nor*/, 0x1506 /*xor*/,
    0x1509 /*equivalent*/, 0x1502 /*and reverse*/, 0x1504 /*and inverted*/, 0x150B /*or reverse*/,
    0x150D /*or inverted*/,
    GL_MULTIPLY, GL_SCREEN, GL_OVERLAY, GL_DARKEN, GL_LIGHTEN, GL_COLORDODGE, GL_COLORBURN, GL_HARDLIGHT,
    GL_SOFTLIGHT, GL_DIFFERENCE, GL_EXCLUSION, GL_HSL_HUE, GL_HSL_SATURATION, GL_HSL_COLOR, GL_HSL_LUMINOSITY};
// Entries 0 and 8 are both GL_ALWAYS. As entry 0 is also the fallback, an out-of-range comparison
// lets everything pass.
constexpr GLenum kCompareFunctions[] = {GL_ALWAYS, GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                        GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
// GL_KEEP stands first, so an out-of-range operation leaves the stencil value as it was.
constexpr GLenum kStencilOps[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP,
                                  GL_DECR_WRAP};
constexpr GLenum kShaderStages[] = {GL_VERTEX_SHADER,   GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER,
                                    GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER,     GL_COMPUTE_SHADER};
constexpr GLenum kTopologies[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, 0, GL_LINES, GL_LINE_STRIP, GL_POINTS};
// Positions in kBlendOps: 0 to 4 are the plain equations, the sixteen logical operations follow at
// 5 to 20, and the fifteen advanced equations take 21 to 35. Inserting an entry there means moving
// these limits too.
constexpr int kBlendOpMin = 3, kBlendOpMax = 4, kBlendOpFirstAdvanced = 21, kBlendOpLastAdvanced = 35;

// Taking the table by reference lets the compiler deduce its length, so each caller is checked
// against its own table.
template<size_t N>
GLenum Lookup(const GLenum (&table)[N], int index)
{
    // The sign is tested before the cast, because a negative index would turn into a huge size_t.
    // For example, factor 11 is one past the eleven blend factors and gives entry 0, GL_ZERO.
    return index >= 0 && size_t(index) < N ? table[index] : table[0];
}
} // namespace

GLenum TranslateBlendFactor(int factor)
{
    return Lookup(kBlendFactors, factor);
}
GLenum TranslateBlendOp(int op)
{
    // Values 5 to 20 give logical operations, which GL accepts through glLogicOp and not as a
    // blend equation, so a caller has to tell the two kinds apart by the engine value.
    return Lookup(kBlendOps, op);
}
GLenum TranslateCompareFunction(int function)
{
    return Lookup(kCompareFunctions, function);
}
GLenum TranslateStencilOp(int op)
{
    return Lookup(kStencilOps, op);
}
GLenum TranslateShaderStage(int stage)
{
    return Lookup(kShaderStages, stage);
}

GLenum TranslateTopology(int topology)
{
    // Two different cases meet here: topology 2 is inside the table and gives its 0 entry, while a
    // value outside the table gives GL_TRIANGLES.
    return Lookup(kTopologies, topology);
}

// Translates every target, whether or not the state blends separately per target, and sums up in
// needsBlending whether blending has to be on at all.
void TranslateBlendState(const GfxBlendState& state, TranslatedBlendState& out)
{
    // The engine state is kept byte for byte next to its translation, padding included, so a
    // bytewise comparison with the state it came from holds.
    std::memcpy(&out.source, &state, sizeof(state));
    bool differsFromOpaque = false;
    for (int i = 0; i < kBlendTargetCount; ++i)
    {
        const GfxBlendTargetState& target = state.targets[i];
        TranslatedBlendTarget& gl = out.targets[i];
        // The narrowing to 16 bits loses nothing, as the enumerants in these tables all lie below
        // 0x10000.
        gl.srcColor = uint16_t(TranslateBlendFactor(target.srcColor));
        gl.dstColor = uint16_t(TranslateBlendFactor(target.dstColor));
        gl.srcAlpha = uint16_t(TranslateBlendFactor(target.srcAlpha));
        gl.dstAlpha = uint16_t(TranslateBlendFactor(target.dstAlpha));
        gl.colorEquation = uint16_t(TranslateBlendOp(target.colorOp));
        gl.alphaEquation = uint16_t(TranslateBlendOp(target.alphaOp));
        auto isMinMax = [](int op) { return op == kBlendOpMin || op == kBlendOpMax; };
        auto isAdvanced = [](int op) { return op >= kBlendOpFirstAdvanced && op <= kBlendOpLastAdvanced; };
        // Bit 0 marks min or max and bit 1 marks an advanced equation, in either the colour or the
        // alpha operation. A target with colour operation 3 (min) and alpha operation 21
        // (multiply) therefore has class 3.
        gl.blendClass = uint16_t((isMinMax(target.colorOp) || isMinMax(target.alphaOp) ? 1 : 0) |
                                 (isAdvanced(target.colorOp) || isAdvanced(target.alphaOp) ? 2 : 0));
        // Opaque means source factor 1 (GL_ONE), destination factor 0 (GL_ZERO) and operation 0
        // (add), which writes the source unchanged. One target that departs from this in one value
        // is enough, and the flag then stays set for the remaining targets.
        differsFromOpaque = differsFromOpaque || target.srcColor != 1 || target.dstColor != 0 ||
                            target.srcAlpha != 1 || target.dstAlpha != 0 || target.colorOp != 0 ||
                            target.alphaOp != 0;
    }
    // Separate blending per target turns this on by itself, even when all the targets are opaque.
    out.needsBlending = state.separateMRTBlend != 0 || differsFromOpaque;
}

void TranslateStencilState(const GfxStencilState& state, TranslatedStencilState& out)
{
    std::memcpy(&out.source, &state, sizeof(state));
    // The four slots are compare, pass, fail and depth fail. glStencilOpSeparate takes fail, depth
    // fail, pass, so code that hands these on has to pick the slots by meaning and not pass them
    // in sequence.
    auto translateFace = [](const GfxStencilFaceState& face, uint16_t (&gl)[4]) {
        gl[0] = uint16_t(TranslateCompareFunction(face.compare));
        gl[1] = uint16_t(TranslateStencilOp(face.pass));
        gl[2] = uint16_t(TranslateStencilOp(face.fail));
        gl[3] = uint16_t(TranslateStencilOp(face.depthFail));
    };
    translateFace(state.front, out.front);
    translateFace(state.back, out.back);
}

namespace
{
// Names the GL headers lack.
constexpr GLenum kGLAlpha16 = 0x803E;
constexpr GLenum kGLSRGBAlphaDXT3 = 0x8C4E;
constexpr GLenum kGLSRGBAlphaDXT5 = 0x8C4F;
constexpr GLenum kGLRGBADXT3 = 0x83F2;
constexpr GLenum kGLRGBADXT5 = 0x83F3;

// Indexed by dimension minus kTexDimFirst, so dimension 2 is GL_TEXTURE_2D, 4 the cube map and 7
// the buffer texture. The sampler table in Build uses the same dimension numbers.
constexpr GLenum kDefaultTargets[] = {GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP,
                                      GL_TEXTURE_2D_ARRAY, GL_TEXTURE_CUBE_MAP_ARRAY, GL_TEXTURE_BUFFER};

// The capability answers the format table depends on.
struct FormatContext
{
    // Build initialises this struct by position. All the members are bool, so a changed order
    // would still compile and would silently give the wrong answers to the format table.
    bool es2;
    bool desktop;
    bool storage;
    bool srgb;
    // Decides whether alpha-only textures are stored as GL_R8 and BGRA ones with RGBA names, or
    // whether the GL_ALPHA and BGRA enumerants are used directly.
    bool swizzle;
    bool depth24;
    bool packedDepthStencil;
    bool nvNonlinear;
    // Only keeps the S3TC rows from being marked for immutable storage.
    bool vivante;
};

// Fills the table row by row, the row number being the engine's format value. Rows that nothing
// here sets, such as 0 and 58, keep what the array held, which is zero in a newly made
// GLESTranslation. The flags are worked out in a last pass over all the rows.
void BuildFormats(GLESFormatDesc (&formats)[kGfxFormatCount], const FormatContext& c)
{
    // In OpenGL ES 2.0 glTexImage2D wants the internal format to equal the data format, and both
    // are unsized names. glTexStorage takes sized names instead, so the unsized ones are used only
    // when ES 2.0 lacks texture storage.
    const bool es2NoStorage = c.es2 && !c.storage;
    const GLenum s3 = es2NoStorage ? GL_SRGB_EXT : GL_SRGB8;
    const GLenum s4 = es2NoStorage ? GL_SRGB_ALPHA_EXT : GL_SRGB8_ALPHA8;
    // Follows the same rule for sRGB: where the internal format is the unsized GL_SRGB_EXT, the
    // data format has to be the same name. Elsewhere sRGB data is uploaded as plain GL_RGB or
    // GL_RGBA.
    const GLenum f3 = es2NoStorage && c.srgb ? GL_SRGB_EXT : GL_RGB;
    const GLenum f4 = es2NoStorage && c.srgb ? GL_SRGB_ALPHA_EXT : GL_RGBA;
    const GLenum fb = c.swizzle ? GL_RGBA : GL_BGRA_EXT;
    // Desktop GL knows BGRA only as a layout of the uploaded data, so it stores GL_RGBA8. On ES
    // without swizzle the internal format is itself BGRA: sized with texture storage, unsized
    // without it.
    const GLenum ib = c.swizzle ? (es2NoStorage ? GL_RGBA : GL_RGBA8)
                                : (c.desktop ? GL_RGBA8 : (c.storage ? GL_BGRA8_EXT : GL_BGRA_EXT));
    // The two names have different values, and ES 2.0 knows half floats only through the OES
    // extension.
    const GLenum half = c.es2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    const GLenum d16 = c.nvNonlinear ? GL_DEPTH_COMPONENT16_NONLINEAR_NV : GL_DEPTH_COMPONENT16;
    // Depth formats step down by what the context has: packed 24-bit depth with stencil, then
    // plain 24-bit depth, then 16-bit depth. The data type t24 has to step down together with d24.
    // With neither capability, row 89 ends as 16-bit depth with GL_UNSIGNED_SHORT and has no
    // stencil.
    const GLenum d24 = c.depth24 ? GL_DEPTH_COMPONENT24 : d16;
    const GLenum t24 = c.depth24 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    const GLenum d24s8 = c.packedDepthStencil ? GL_DEPTH24_STENCIL8 : d24;

    // Clears the flags as well, so flags may be given only after the last call.
    auto set = [&](int index, GLenum internal, GLenum format, GLenum type) {
        formats[index] = {internal, format, type, 0};
    };
    // Rows 5..52: families of R, RG, RGB, RGBA.
    auto family = [&](int first, std::initializer_list<GLenum> internals, bool integer, GLenum type) {
        // A family is up to four consecutive rows with one to four components; a fifth internal
        // format would read past these arrays. Integer textures need the _INTEGER data formats, as
        // GL rejects a transfer that mixes integer and non-integer formats.
        const GLenum plain[] = {GL_RED, GL_RG, GL_RGB, GL_RGBA};
        const GLenum integers[] = {GL_RED_INTEGER, GL_RG_INTEGER, GL_RGB_INTEGER, GL_RGBA_INTEGER};
        int i = 0;
        for (GLenum internal : internals)
        {
            set(first + i, internal, integer ? integers[i] : plain[i], type);
            ++i;
        }
    };
    set(1, GL_SR8_EXT, GL_RED, GL_UNSIGNED_BYTE);
    set(2, GL_SRG8_EXT, GL_RG, GL_UNSIGNED_BYTE);
    set(3, s3, f3, GL_UNSIGNED_BYTE);
    set(4, s4, f4, GL_UNSIGNED_BYTE);
    // With first row 5 this sets GL_R8 in row 5, GL_RG8 in 6, GL_RGB8 in 7 and GL_RGBA8 in 8; the
    // next family starts at 9.
    family(5, {GL_R8, GL_RG8, GL_RGB8, GL_RGBA8}, false, GL_UNSIGNED_BYTE);
    family(9, {GL_R8_SNORM, GL_RG8_SNORM, GL_RGB8_SNORM, GL_RGBA8_SNORM}, false, GL_BYTE);
    family(13, {GL_R8UI, GL_RG8UI, GL_RGB8UI, GL_RGBA8UI}, true, GL_UNSIGNED_BYTE);
    family(17, {GL_R8I, GL_RG8I, GL_RGB8I, GL_RGBA8I}, true, GL_BYTE);
    family(21, {GL_R16_EXT, GL_RG16_EXT, GL_RGB16_EXT, GL_RGBA16_EXT}, false, GL_UNSIGNED_SHORT);
    family(25, {GL_R16_SNORM_EXT, GL_RG16_SNORM_EXT, GL_RGB16_SNORM_EXT, GL_RGBA16_SNORM_EXT}, false, GL_SHORT);
    family(29, {GL_R16UI, GL_RG16UI, GL_RGB16UI, GL_RGBA16UI}, true, GL_UNSIGNED_SHORT);
    family(33, {GL_R16I, GL_RG16I, GL_RGB16I, GL_RGBA16I}, true, GL_SHORT);
    family(37, {GL_R32UI, GL_RG32UI, GL_RGB32UI, GL_RGBA32UI}, true, GL_UNSIGNED_INT);
    family(41, {GL_R32I, GL_RG32I, GL_RGB32I, GL_RGBA32I}, true, GL_INT);
    family(45, {GL_R16F, GL_RG16F, GL_RGB16F, GL_RGBA16F}, false, half);
    family(49, {GL_R32F, GL_RG32F, GL_RGB32F, GL_RGBA32F}, false, GL_FLOAT);
    set(53, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
    set(54, GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
    set(55, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
    set(56, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV);
    set(57, GL_RGB10_A2UI, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV);
    set(59, GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV);
    set(60, GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV);
    set(61, c.swizzle ? GL_R8 : GL_ALPHA, c.swizzle ? GL_RED : GL_ALPHA, GL_UNSIGNED_BYTE);
    set(62, GL_R16_EXT, GL_RED, GL_UNSIGNED_SHORT);
    set(63, s3, f3, GL_UNSIGNED_BYTE);
    set(64, s4, fb, GL_UNSIGNED_BYTE);
    set(65, GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE);
    set(66, ib, fb, GL_UNSIGNED_BYTE);
    set(67, GL_RGB8_SNORM, GL_RGB, GL_BYTE);
    set(68, GL_RGBA8_SNORM, GL_RGBA, GL_BYTE);
    set(69, GL_RGB8UI, GL_RGB_INTEGER, GL_UNSIGNED_BYTE);
    set(70, GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE);
    set(71, GL_RGB8I, GL_RGB_INTEGER, GL_BYTE);
    set(72, GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE);
    // Rows 73 to 77 repeat the packed 16-bit and 10-bit rows 53 to 57, so those have to be set
    // before this copy.
    for (int i = 0; i < 5; ++i)
        formats[73 + i] = formats[53 + i];
    set(84, s3, GL_RGBA, GL_UNSIGNED_BYTE);
    set(85, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    set(86, GL_RGBA32F, GL_RGBA, GL_FLOAT);
    set(87, d16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT);
    set(88, d24, GL_DEPTH_COMPONENT, t24);
    set(89, d24s8, c.packedDepthStencil ? GL_DEPTH_STENCIL : GL_DEPTH_COMPONENT,
        c.packedDepthStencil ? GL_UNSIGNED_INT_24_8 : t24);
    set(90, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT);
    set(91, GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV);
    set(92, GL_STENCIL_INDEX8, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE);
    // The position decides the row, starting at 93, so an entry put in the middle would shift all
    // the later formats. Row 117 holds ETC1, which contexts above ES 2.0 load under the ETC2 RGB8
    // name, because an ETC2 decoder also reads ETC1 data.
    const GLenum compressed[] = {
        // 93..98 S3TC
        GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, kGLSRGBAlphaDXT3, kGLRGBADXT3,
        kGLSRGBAlphaDXT5, kGLRGBADXT5,
        // 99..106 RGTC and BPTC
        GL_COMPRESSED_RED_RGTC1_EXT, GL_COMPRESSED_SIGNED_RED_RGTC1_EXT, GL_COMPRESSED_RED_GREEN_RGTC2_EXT,
        GL_COMPRESSED_SIGNED_RED_GREEN_RGTC2_EXT, GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT_EXT,
        GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT_EXT, GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM_EXT,
        GL_COMPRESSED_RGBA_BPTC_UNORM_EXT,
        // 107..114 PVRTC
        GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT,
        GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT,
        GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT,
        GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG,
        // 115..117 ATC and ETC1
        GL_ATC_RGB_AMD, GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, c.es2 ? GLenum(GL_ETC1_RGB8_OES) : GLenum(GL_COMPRESSED_RGB8_ETC2),
        // 118..127 ETC2 and EAC
        GL_COMPRESSED_SRGB8_ETC2, GL_COMPRESSED_RGB8_ETC2, GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2,
        GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, GL_COMPRESSED_RGBA8_ETC2_EAC,
        GL_COMPRESSED_R11_EAC, GL_COMPRESSED_SIGNED_R11_EAC, GL_COMPRESSED_RG11_EAC, GL_COMPRESSED_SIGNED_RG11_EAC,
        // 128..139 ASTC
        GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR, GL_COMPRESSED_RGBA_ASTC_4x4_KHR,
        GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR, GL_COMPRESSED_RGBA_ASTC_5x5_KHR,
        GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR, GL_COMPRESSED_RGBA_ASTC_6x6_KHR,
        GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR, GL_COMPRESSED_RGBA_ASTC_8x8_KHR,
        GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR, GL_COMPRESSED_RGBA_ASTC_10x10_KHR,
        GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, GL_COMPRESSED_RGBA_ASTC_12x12_KHR};
    // The 47 entries fill rows 93 to 139. Format and type stay 0 because a compressed upload is
    // described by its internal format alone.
    for (size_t i = 0; i < sizeof(compressed) / sizeof(compressed[0]); ++i)
        set(93 + int(i), compressed[i], 0, 0);
    for (int i = 141; i <= 144; ++i)
        set(i, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);

    // Runs last because it needs the final internal format of each row and because set clears the
    // flags.
    for (int i = 0; i < kGfxFormatCount; ++i)
    {
        // A row that was never set has internal format 0 and is never marked immutable.
        bool immutable = c.storage && formats[i].internalFormat != 0;
        if (i >= 93 && i <= 98 && c.vivante)
            immutable = false;
        // Without swizzle row 61 is GL_ALPHA, an unsized name that glTexStorage does not accept.
        if (i == 61 && !c.swizzle)
            immutable = false;
        formats[i].flags = immutable ? uint32_t(kGLESFormatImmutable) : 0u;
    }
}
} // namespace

// Fills everything that depends on the context's level and capabilities, but leaves the extra
// targets alone.
void GLESTranslation::Build(GLESTranslation& translation, const GraphicsCaps& caps, int level)
{
    const GraphicsCapsGLES& gles = caps.gles;
    // The values have to stand in the member order of FormatContext.
    const FormatContext context = {level == kGfxLevelES2, IsGfxLevelDesktop(level), gles.hasTextureStorage,
                                   caps.hasSRGB, gles.hasTextureSwizzle, gles.hasDepth24, caps.hasPackedDepthStencil,
                                   gles.hasNVDepthNonlinear, gles.isVivante};
    BuildFormats(translation.formats, context);

    // Pairs each sampler uniform type with its dimension, 2 to 7. Shadow, integer and multisample
    // samplers share the dimension of the plain sampler. The order here is free, as the copy is
    // sorted below.
    const std::pair<GLenum, int> samplers[] = {
        {GL_SAMPLER_2D, 2}, {GL_SAMPLER_2D_SHADOW, 2}, {GL_SAMPLER_2D_MULTISAMPLE, 2}, {GL_INT_SAMPLER_2D, 2},
        {GL_INT_SAMPLER_2D_MULTISAMPLE, 2}, {GL_UNSIGNED_INT_SAMPLER_2D, 2},
        {GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE, 2}, {GL_SAMPLER_3D, 3}, {GL_INT_SAMPLER_3D, 3},
        {GL_UNSIGNED_INT_SAMPLER_3D, 3}, {GL_SAMPLER_CUBE, 4}, {GL_SAMPLER_CUBE_SHADOW, 4},
        {GL_INT_SAMPLER_CUBE, 4}, {GL_UNSIGNED_INT_SAMPLER_CUBE, 4}, {GL_SAMPLER_2D_ARRAY, 5},
        {GL_SAMPLER_CUBE_MAP_ARRAY, 6}, {GL_SAMPLER_BUFFER, 7}, {GL_INT_SAMPLER_BUFFER, 7},
        {GL_UNSIGNED_INT_SAMPLER_BUFFER, 7}};
    // Nineteen pairs go into twenty places. More pairs than places would make the copy below write
    // past the member, so the build stops first.
    static_assert(sizeof(samplers) / sizeof(samplers[0]) <= sizeof(translation.samplerDimension) /
                                                                 sizeof(translation.samplerDimension[0]));
    std::copy(std::begin(samplers), std::end(samplers), translation.samplerDimension);
    // The unused tail stays (0, 0) and sorts first.
    std::sort(std::begin(translation.samplerDimension), std::end(translation.samplerDimension));

    const GLenum halfType = level == kGfxLevelES2 ? GLenum(GL_HALF_FLOAT_OES) : GLenum(GL_HALF_FLOAT);
    // Indexed by the engine's channel format. The float types carry no flag, and entries 2 and 3
    // share one description. If kChannelFormatCount grew without a row being added here, the new
    // format would silently become type 0.
    const GLESVertexFormatDesc vertexFormats[kChannelFormatCount] = {
        {GL_FLOAT, 0},
        {halfType, 0},
        {GL_UNSIGNED_BYTE, kGLESVertexFormatNormalized},
        {GL_UNSIGNED_BYTE, kGLESVertexFormatNormalized},
        {GL_BYTE, kGLESVertexFormatNormalized},
        {GL_UNSIGNED_SHORT, kGLESVertexFormatNormalized},
        {GL_SHORT, kGLESVertexFormatNormalized},
        {GL_UNSIGNED_BYTE, kGLESVertexFormatInteger},
        {GL_BYTE, kGLESVertexFormatInteger},
        {GL_UNSIGNED_SHORT, kGLESVertexFormatInteger},
        {GL_SHORT, kGLESVertexFormatInteger},
        {GL_UNSIGNED_INT, kGLESVertexFormatInteger},
        {GL_INT, kGLESVertexFormatInteger}};
    std::copy(std::begin(vertexFormats), std::end(vertexFormats), translation.vertexFormats);

    // The KHR names where KHR debug labels the objects, the EXT label names otherwise.
    const bool khr = gles.hasKHRDebug;
    // Only the first five kinds are named differently by the two extensions; the other five use
    // one name for both. The order is that of GLESObjectKind.
    const GLenum kinds[kGLESObjectKindCount] = {
        khr ? GLenum(GL_BUFFER) : GLenum(GL_BUFFER_OBJECT_EXT),
        khr ? GLenum(GL_SHADER) : GLenum(GL_SHADER_OBJECT_EXT),
        khr ? GLenum(GL_PROGRAM) : GLenum(GL_PROGRAM_OBJECT_EXT),
        khr ? GLenum(GL_VERTEX_ARRAY) : GLenum(GL_VERTEX_ARRAY_OBJECT_EXT),
        khr ? GLenum(GL_QUERY) : GLenum(GL_QUERY_OBJECT_EXT),
        GL_TRANSFORM_FEEDBACK,
        GL_SAMPLER,
        GL_TEXTURE,
        GL_RENDERBUFFER,
        GL_FRAMEBUFFER};
    std::copy(std::begin(kinds), std::end(kinds), translation.objectLabelKind);

    const bool separate = gles.hasReadDrawFramebuffer;
    // Without separate binding points both entries are GL_FRAMEBUFFER, so binding a framebuffer
    // for reading also replaces the one drawn to.
    translation.framebufferTarget[0] = separate ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    translation.framebufferTarget[1] = separate ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
}

// A binary search, which relies on the sort done in Build.
int GLESTranslation::GetSamplerDimension(GLenum samplerType) const
{
    const auto* end = std::end(samplerDimension);
    // The probe carries dimension -1, below any stored one, so the search stops at the first pair
    // with this type.
    const auto* found = std::lower_bound(std::begin(samplerDimension), end, std::pair<GLenum, int>(samplerType, -1));
    // Type 0 is refused explicitly: it would match the unused (0, 0) pair and give dimension 0
    // where -1 is expected.
    return found != end && found->first == samplerType && samplerType != 0 ? found->second : -1;
}

// Tries the default targets first and then the sampler types, so GL_TEXTURE_CUBE_MAP and
// GL_SAMPLER_CUBE both give 4. Targets added by AddExtraTarget are not searched.
int GLESTranslation::GetTextureDimension(GLenum targetOrSampler) const
{
    // The multisample target is not a default target of any dimension, so it has to be matched by
    // hand.
    if (targetOrSampler == GL_TEXTURE_2D_MULTISAMPLE)
        return kTexDim2D;
    for (int dimension = kTexDimFirst; dimension <= kTexDimLast; ++dimension)
        if (kDefaultTargets[dimension - kTexDimFirst] == targetOrSampler)
            return dimension;
    return GetSamplerDimension(targetOrSampler);
}

int GLESTranslation::GetTargetCount(int dimension) const
{
    if (dimension < kTexDimFirst || dimension > kTexDimLast)
        return 0;
    // The 1 is the default target, which a valid dimension has even with no extra ones.
    return 1 + int(extraTargets[dimension - kTexDimFirst].size());
}

GLenum GLESTranslation::GetTarget(int dimension, int index) const
{
    // An invalid dimension has a count of 0, so this test refuses every index for it and also
    // guards the two array accesses below.
    if (index < 0 || index >= GetTargetCount(dimension))
        return 0;
    // Index 0 is the default, which shifts the extra targets by one: with one extra target the
    // count is 2 and index 1 reads extraTargets[...][0].
    return index == 0 ? kDefaultTargets[dimension - kTexDimFirst] : extraTargets[dimension - kTexDimFirst][index - 1];
}

// A dimension out of range is ignored. Nothing checks for duplicates, so adding a target twice
// lists it twice.
void GLESTranslation::AddExtraTarget(int dimension, GLenum target)
{
    if (dimension >= kTexDimFirst && dimension <= kTexDimLast)
        extraTargets[dimension - kTexDimFirst].push_back(target);
}

GLenum GetDefaultTextureTarget(int dimension)
{
    return dimension >= kTexDimFirst && dimension <= kTexDimLast ? kDefaultTargets[dimension - kTexDimFirst] : 0;
}

// Searches the list from the start and takes the first match. This is not an exact inverse of the
// format table: several GL names can lead to one format, as both sRGB-with-alpha names give 4, and
// GL_ETC1_RGB8_OES gives the ETC2 row 119 and not 117.
GfxFormat GetGraphicsFormatFromGL(GLenum internalFormat)
{
    static const std::pair<GLenum, GfxFormat> kFormats[] = {
        {GL_R8, 5}, {GL_RG8, 6}, {GL_RGB8, 7}, {GL_SRGB8, 3}, {GL_SRGB_ALPHA_EXT, 4}, {GL_SRGB8_ALPHA8, 4},
        {GL_R16_EXT, 21}, {GL_RG16_EXT, 22}, {GL_RGB16_EXT, 23}, {GL_RGBA16_EXT, 24}, {GL_R16F, 45}, {GL_RG16F, 46},
        {GL_RGB16F, 47}, {GL_RGBA16F, 48}, {GL_R32F, 49}, {GL_RG32F, 50}, {GL_RGB32F, 51}, {GL_RGBA32F, 52},
        {GL_RGB565, 53}, {GL_RGB5_A1, 54}, {GL_RGBA4, 55}, {GL_RGB10_A2, 56}, {GL_RGB9_E5, 59},
        {GL_R11F_G11F_B10F, 60}, {GL_ALPHA, 61}, {GL_ALPHA8_EXT, 61}, {kGLAlpha16, 62}, {GL_BGRA8_EXT, 66},
        {GL_DEPTH_COMPONENT16, 87}, {GL_DEPTH_COMPONENT16_NONLINEAR_NV, 87}, {GL_DEPTH_COMPONENT24, 88},
        {GL_DEPTH24_STENCIL8, 89}, {GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, 93}, {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 94},
        {kGLSRGBAlphaDXT3, 95}, {kGLRGBADXT3, 96}, {kGLSRGBAlphaDXT5, 97}, {kGLRGBADXT5, 98},
        {GL_COMPRESSED_RED_RGTC1_EXT, 99}, {GL_COMPRESSED_RED_GREEN_RGTC2_EXT, 101},
        {GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT_EXT, 103}, {GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT_EXT, 104},
        {GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM_EXT, 105}, {GL_COMPRESSED_RGBA_BPTC_UNORM_EXT, 106},
        {GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT, 107}, {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 108},
        {GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT, 109}, {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 110},
        {GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT, 111}, {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 112},
        {GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT, 113}, {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 114},
        {GL_ATC_RGB_AMD, 115}, {GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 116}, {GL_ETC1_RGB8_OES, 119},
        {GL_COMPRESSED_RGB8_ETC2, 119}, {GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 121},
        {GL_COMPRESSED_RGBA8_ETC2_EAC, 123}, {GL_COMPRESSED_R11_EAC, 124}, {GL_COMPRESSED_SIGNED_R11_EAC, 125},
        {GL_COMPRESSED_RG11_EAC, 126}, {GL_COMPRESSED_SIGNED_RG11_EAC, 127},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR, 128}, {GL_COMPRESSED_RGBA_ASTC_4x4_KHR, 129},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR, 130}, {GL_COMPRESSED_RGBA_ASTC_5x5_KHR, 131},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR, 132}, {GL_COMPRESSED_RGBA_ASTC_6x6_KHR, 133},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR, 134}, {GL_COMPRESSED_RGBA_ASTC_8x8_KHR, 135},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR, 136}, {GL_COMPRESSED_RGBA_ASTC_10x10_KHR, 137},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, 138}, {GL_COMPRESSED_RGBA_ASTC_12x12_KHR, 139}};
    for (const auto& entry : kFormats)
        if (entry.first == internalFormat)
            return entry.second;
    // GL_RGBA8 itself has no entry above and gets its format from this fallback.
    return kGfxFormatRGBA8UNorm;
}
