// The software decoders against the GL implementation's own decode on
// llvmpipe: random blocks are uploaded as a compressed texture, drawn texel
// for texel into an RGBA8 framebuffer by a small program and read back.

#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Platform/EGL/EGLDisplaySurface.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// 256 blocks of 4 x 4 texels make a 64 x 64 image for each format.
constexpr int kBlocksAcross = 16, kBlocksDown = 16;
constexpr int kWidth = kBlocksAcross * 4, kHeight = kBlocksDown * 4;

// Builds one triangle from the vertex number alone: vertices 0, 1 and 2 land on (-1, -1), (3, -1)
// and (-1, 3), which covers the whole viewport without a vertex buffer.
const char* kVertexShader = R"(#version 300 es
void main()
{
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
})";
// Fragment centres lie at half coordinates, so truncating (5.5, 2.5) gives texel (5, 2). The fetch
// bypasses filtering, and each framebuffer pixel holds exactly one decoded texel.
const char* kFragmentShader = R"(#version 300 es
precision highp float;
uniform highp sampler2D source;
out vec4 color;
void main()
{
    color = texelFetch(source, ivec2(gl_FragCoord.xy), 0);
})";

// Compile errors are not reported here; they surface as a failed link in SetUpTestSuite.
GLuint Compile(GLenum kind, const char* text)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

class DecodersAgainstGLES : public testing::Test
{
protected:
    // Runs once for the suite. When the context or the program cannot be made, program stays 0 and
    // the test's first assertion reports it.
    static void SetUpTestSuite()
    {
        LogCapture quiet;
        if (!egl::HasMainContext() && !egl::CreateMainContext({3, kWidth, kHeight, nullptr}))
            return;
        egl::MakeMainContextCurrent();
        program = glCreateProgram();
        glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertexShader));
        glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragmentShader));
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked)
            program = 0;
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        // glGetString answers null on an error, and a std::string must not be built from null.
        extensionText = extensions != nullptr ? extensions : "";
    }
    static void TearDownTestSuite()
    {
        if (egl::HasMainContext())
            egl::DestroyMainContext();
    }

    // What the GL decodes of the blocks, top row first as the blocks are.
    static std::vector<uint8_t> DecodeOnGL(GLenum internalFormat, const std::vector<uint8_t>& blocks)
    {
        GLuint texture = 0, target = 0, framebuffer = 0, vertexArray = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // The byte count has to match the size and format exactly (2048 bytes for 8-byte blocks,
        // 4096 for 16-byte ones), or GL rejects the upload; the check below names the format.
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, internalFormat, kWidth, kHeight, 0, GLsizei(blocks.size()),
                               blocks.data());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << std::hex << internalFormat;
        // The default minification filter expects mipmaps. With only level 0 uploaded the texture
        // would be incomplete and the fetch would not return its texels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glGenTextures(1, &target);
        glBindTexture(GL_TEXTURE_2D, target);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kWidth, kHeight);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
        glViewport(0, 0, kWidth, kHeight);
        glUseProgram(program);
        glActiveTexture(GL_TEXTURE0);
        // Creating the target left it bound to this unit, so the source is bound again; otherwise
        // the draw would sample the texture it renders into.
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1i(glGetUniformLocation(program, "source"), 0);
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
        // Framebuffer row 0 was drawn from texel row 0, the first row uploaded, so the rows come
        // back in block order without a flip.
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &target);
        glDeleteTextures(1, &texture);
        return pixels;
    }

    static inline GLuint program = 0;
    static inline std::string extensionText;
};

struct FormatCase
{
    TextureFormat format;
    GLenum glFormat;
    int blockBytes;
    // Largest difference per channel allowed; 0 for the ETC family. The
    // 3-bit channel blocks (DXT5 alpha, BC4, BC5) allow 2: their extensions
    // define exact sevenths and fifths, which llvmpipe approximates with
    // 8-bit weights.
    int tolerance;
    // The name to find in extensionText, or null for formats that OpenGL ES 3.0 itself requires.
    const char* extension;
};
} // namespace

TEST_F(DecodersAgainstGLES, RandomBlocksDecodeAsTheGLDecodesThem)
{
    ASSERT_NE(program, 0u) << "no OpenGL ES 3 context on llvmpipe";
    // ETC1 data is uploaded as ETC2, which extends it. Random bits also hit the modes that ETC2
    // added, so the software decoder must handle those under the ETC_RGB4 name as well.
    const FormatCase cases[] = {
        {kTexFormatETC_RGB4, GL_COMPRESSED_RGB8_ETC2, 8, 0, nullptr},
        {kTexFormatETC2_RGB, GL_COMPRESSED_RGB8_ETC2, 8, 0, nullptr},
        {kTexFormatETC2_RGBA1, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 8, 0, nullptr},
        {kTexFormatETC2_RGBA8, GL_COMPRESSED_RGBA8_ETC2_EAC, 16, 0, nullptr},
        {kTexFormatDXT1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 8, 1, "GL_EXT_texture_compression_s3tc"},
        {kTexFormatDXT3, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 16, 1, "GL_EXT_texture_compression_s3tc"},
        {kTexFormatDXT5, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 16, 2, "GL_EXT_texture_compression_s3tc"},
        {kTexFormatBC4, 0x8DBB /* RED_RGTC1 */, 8, 2, "GL_EXT_texture_compression_rgtc"},
        {kTexFormatBC5, 0x8DBD /* RG_RGTC2 */, 16, 2, "GL_EXT_texture_compression_rgtc"},
        {kTexFormatASTC_RGBA_4x4, GL_COMPRESSED_RGBA_ASTC_4x4_KHR, 16, 1, "GL_KHR_texture_compression_astc_ldr"},
    };
    // The fixed seed repeats the same blocks on every run. The formats draw from one sequence, so
    // adding, removing or skipping one changes the blocks of those after it.
    std::mt19937 random(71);
    for (const FormatCase& c : cases)
    {
        // A missing extension fails the test, but the remaining formats are still compared.
        if (c.extension != nullptr && extensionText.find(c.extension) == std::string::npos)
        {
            ADD_FAILURE() << "llvmpipe lacks " << c.extension;
            continue;
        }
        std::vector<uint8_t> blocks(size_t(kBlocksAcross) * kBlocksDown * c.blockBytes);
        for (uint8_t& byte : blocks)
            byte = uint8_t(random());
        if (c.format == kTexFormatASTC_RGBA_4x4)
        {
            // Random bits are mostly reserved encodings: void-extent blocks of random colour.
            for (size_t b = 0; b < blocks.size(); b += 16)
            {
                const uint8_t head[8] = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
                // Only the first 8 bytes are replaced. The other 8 stay random and hold the
                // colour, so each block decodes to a single flat colour.
                std::memcpy(&blocks[b], head, 8);
            }
        }
        const std::vector<uint8_t> expected = DecodeOnGL(c.glFormat, blocks);
        std::vector<uint8_t> decoded(expected.size());
        ASSERT_TRUE(DecompressTextureImage(c.format, kTexFormatRGBA32, kWidth, kHeight, blocks.data(), kWidth,
                                           kHeight, decoded.data()));
        int mismatches = 0;
        // Stops after five mismatches per format, since a wrong decoder could otherwise report up
        // to 16384 channels.
        for (size_t i = 0; i < decoded.size() && mismatches < 5; ++i)
        {
            if (std::abs(int(decoded[i]) - int(expected[i])) > c.tolerance)
            {
                ++mismatches;
                // Byte 261, for example, is channel 1 of texel 65, reported as 1,1.
                ADD_FAILURE() << "format " << c.format << " texel " << (i / 4) % kWidth << "," << (i / 4) / kWidth
                              << " channel " << i % 4 << ": " << int(decoded[i]) << " against " << int(expected[i]);
            }
        }
    }
}
