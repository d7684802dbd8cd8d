// The translation tables: the format rows that depend on capabilities, the
// reverse format lookup, vertex formats, sampler types and binding targets.

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/opengles/GLESTranslation.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Checks the tables that turn engine formats, vertex formats and dimensions into GL enums. Each
// case describes a set of capabilities and a context level; CapsFor turns it into a capability
// record, Build fills a translation from that, and the row found is compared with the expected
// enums. No GL context is involved, so a level or driver quirk can be tried just by setting
// fields.
struct FormatCase
{
    const char* what;
    int level;
    bool storage;
    bool swizzle;
    bool packedDepthStencil;
    bool vivante;
    GfxFormat format;
    GLenum internalFormat;
    GLenum glFormat;
    GLenum type;
    bool immutable;
};

// Many rows come in pairs that differ in one condition. Alpha 8 becomes GL_R8 with swizzle, but
// falls back to GL_ALPHA without it, and then loses the immutable flag although storage is
// available. The initialisers are positional: the four booleans are storage, swizzle, packed
// depth-stencil and Vivante, and the last one is the expected immutable flag.
const FormatCase kFormatCases[] = {
    {"alpha 8 with swizzle", kGfxLevelES3, true, true, true, false, 61, GL_R8, GL_RED, GL_UNSIGNED_BYTE, true},
    {"alpha 8 without swizzle", kGfxLevelES3, true, false, true, false, 61, GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE,
     false},
    {"sRGB RGB at level 1 without storage", kGfxLevelES2, false, false, false, false, 3, GL_SRGB_EXT, GL_SRGB_EXT,
     GL_UNSIGNED_BYTE, false},
    {"sRGB RGB at ES 3", kGfxLevelES3, true, true, true, false, 3, GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE, true},
    {"half float at level 1", kGfxLevelES2, false, false, false, false, 48, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT_OES,
     false},
    {"depth-stencil packed", kGfxLevelES3, true, true, true, false, 89, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL,
     GL_UNSIGNED_INT_24_8, true},
    {"depth-stencil without packing or 24 bits", kGfxLevelES2, false, false, false, false, 89,
     GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, false},
    {"BGRA without swizzle on ES with storage", kGfxLevelES3, true, false, true, false, 66, GL_BGRA8_EXT,
     GL_BGRA_EXT, GL_UNSIGNED_BYTE, true},
    {"DXT1 on Vivante", kGfxLevelES3, true, true, true, true, 94, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 0, false},
    {"ETC at level 1", kGfxLevelES2, false, false, false, false, 117, GL_ETC1_RGB8_OES, 0, 0, false},
    {"ETC at ES 3", kGfxLevelES3, true, true, true, false, 117, GL_COMPRESSED_RGB8_ETC2, 0, 0, true},
    {"ASTC 12x12 sRGB", kGfxLevelES3, true, true, true, false, 138, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, 0, 0,
     true},
    {"RGBA4 variant", kGfxLevelES3, true, true, true, false, 143, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, true},
    {"empty row", kGfxLevelES3, true, true, true, false, 58, 0, 0, 0, false},
};

GraphicsCaps CapsFor(const FormatCase& c)
{
    GraphicsCaps caps;
    caps.gles.hasTextureStorage = c.storage;
    caps.gles.hasTextureSwizzle = c.swizzle;
    caps.hasPackedDepthStencil = c.packedDepthStencil;
    // Tied to the packed flag, so the row without packing also lacks 24-bit depth and must drop to
    // GL_DEPTH_COMPONENT16.
    caps.gles.hasDepth24 = c.packedDepthStencil;
    caps.gles.isVivante = c.vivante;
    caps.hasSRGB = true;
    return caps;
}
} // namespace

TEST(GLESTranslation, FormatRowsFollowTheCapabilities)
{
    for (const FormatCase& c : kFormatCases)
    {
        // A new table for each case, so no row can survive from the previous capabilities.
        GLESTranslation translation;
        GLESTranslation::Build(translation, CapsFor(c), c.level);
        const GLESFormatDesc& desc = translation.GetFormatDesc(c.format);
        EXPECT_EQ(desc.internalFormat, c.internalFormat) << c.what;
        EXPECT_EQ(desc.format, c.glFormat) << c.what;
        EXPECT_EQ(desc.type, c.type) << c.what;
        EXPECT_EQ((desc.flags & kGLESFormatImmutable) != 0, c.immutable) << c.what;
    }
}

TEST(GLESTranslation, ReverseFormatLookup)
{
    // The lookup is no strict inverse. Format 117 yields GL_ETC1_RGB8_OES at level 1 in the table
    // above, yet the same enum comes back as 119. An enum it doesn't know, such as 0x1234, gives
    // 8, the same answer as GL_RGBA8.
    const std::pair<GLenum, GfxFormat> cases[] = {
        {GL_ALPHA8_EXT, 61},         {GL_SRGB_ALPHA_EXT, 4}, {GL_ETC1_RGB8_OES, 119},
        {GL_DEPTH_COMPONENT16_NONLINEAR_NV, 87}, {GL_COMPRESSED_RGBA_ASTC_8x8_KHR, 135}, {GL_RGBA8, 8},
        {0x1234, 8}};
    for (const auto& [gl, format] : cases)
        EXPECT_EQ(GetGraphicsFormatFromGL(gl), format) << std::hex << gl;
}

TEST(GLESTranslation, VertexFormatsSamplersAndTargets)
{
    GraphicsCaps caps;
    GLESTranslation es2;
    GLESTranslation::Build(es2, caps, kGfxLevelES2);
    // The extension's half float token has another value than the ES 3 core one, so the level has
    // to decide between them.
    EXPECT_EQ(es2.GetVertexFormat(kChannelFormatFloat16).type, GLenum(GL_HALF_FLOAT_OES));
    EXPECT_EQ(es2.GetFramebufferTarget(1), GLenum(GL_FRAMEBUFFER)) << "no separate read and draw targets";

    // Changed after es2 was built. That table keeps what it was given, which is why es2 still
    // answers with the EXT label kinds further down.
    caps.gles.hasReadDrawFramebuffer = true;
    caps.gles.hasKHRDebug = true;
    GLESTranslation es3;
    GLESTranslation::Build(es3, caps, kGfxLevelES3);
    EXPECT_EQ(es3.GetVertexFormat(kChannelFormatFloat16).type, GLenum(GL_HALF_FLOAT));
    EXPECT_EQ(es3.GetVertexFormat(kChannelFormatColor).flags, uint32_t(kGLESVertexFormatNormalized));
    EXPECT_EQ(es3.GetVertexFormat(kChannelFormatUInt32).flags, uint32_t(kGLESVertexFormatInteger));
    EXPECT_EQ(es3.GetFramebufferTarget(0), GLenum(GL_DRAW_FRAMEBUFFER));
    EXPECT_EQ(es3.GetFramebufferTarget(1), GLenum(GL_READ_FRAMEBUFFER));
    // The ten kinds, in their order: five by the debug extension, five fixed.
    static_assert(kGLESObjectKindCount == 10);
    // The KHR names apply when hasKHRDebug is set, otherwise the EXT ones. The two lists differ in
    // the first five entries only.
    const GLenum khrKinds[] = {GL_BUFFER,  GL_SHADER,  GL_PROGRAM, GL_VERTEX_ARRAY, GL_QUERY,
                               GL_TRANSFORM_FEEDBACK, GL_SAMPLER, GL_TEXTURE, GL_RENDERBUFFER, GL_FRAMEBUFFER};
    const GLenum extKinds[] = {GL_BUFFER_OBJECT_EXT, GL_SHADER_OBJECT_EXT, GL_PROGRAM_OBJECT_EXT,
                               GL_VERTEX_ARRAY_OBJECT_EXT, GL_QUERY_OBJECT_EXT, GL_TRANSFORM_FEEDBACK,
                               GL_SAMPLER, GL_TEXTURE, GL_RENDERBUFFER, GL_FRAMEBUFFER};
    for (int kind = 0; kind < kGLESObjectKindCount; ++kind)
    {
        EXPECT_EQ(es3.GetLabelKind(GLESObjectKind(kind)), khrKinds[kind]) << kind;
        EXPECT_EQ(es2.GetLabelKind(GLESObjectKind(kind)), extKinds[kind]) << kind;
    }

    // GetTextureDimension accepts texture targets and sampler types alike; values that are
    // neither, here GL_FLOAT_VEC4 and 0, give -1.
    const std::pair<GLenum, int> dimensions[] = {
        {GL_TEXTURE_2D_MULTISAMPLE, 2}, {GL_TEXTURE_CUBE_MAP_ARRAY, 6}, {GL_SAMPLER_CUBE_SHADOW, 4},
        {GL_INT_SAMPLER_3D, 3},         {GL_SAMPLER_BUFFER, 7},        {GL_FLOAT_VEC4, -1}, {0, -1}};
    for (const auto& [value, dimension] : dimensions)
        EXPECT_EQ(es3.GetTextureDimension(value), dimension) << std::hex << value;
    // The narrower lookup takes sampler types alone, so a texture target is refused here though
    // the function above accepts targets.
    EXPECT_EQ(es3.GetSamplerDimension(GL_TEXTURE_2D), -1) << "a target is no sampler type";
    EXPECT_TRUE(GLESTranslation::IsMultisampleSampler(GL_SAMPLER_2D_MULTISAMPLE));

    EXPECT_EQ(es3.GetTargetCount(kTexDim2D), 1);
    // Extra targets are appended: the built-in one keeps index 0 and the new one gets index 1.
    // Reading past the end gives 0, and a dimension outside the table has no targets.
    es3.AddExtraTarget(kTexDim2D, GL_TEXTURE_EXTERNAL_OES);
    EXPECT_EQ(es3.GetTargetCount(kTexDim2D), 2);
    EXPECT_EQ(es3.GetTarget(kTexDim2D, 0), GLenum(GL_TEXTURE_2D));
    EXPECT_EQ(es3.GetTarget(kTexDim2D, 1), GLenum(GL_TEXTURE_EXTERNAL_OES));
    EXPECT_EQ(es3.GetTarget(kTexDim2D, 2), 0u);
    EXPECT_EQ(es3.GetTargetCount(9), 0);
}
