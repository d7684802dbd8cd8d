// Draw state keys: their text form, a key captured from the device's state,
// and the warm-up drawing a list's keys on llvmpipe without GL errors.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/opengles/DrawStateKeyGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/DeviceOnLlvmpipe.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A textured, tinted program: a sampler, a float position and a byte colour.
const std::string kProgram =
    "#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nin vec4 in_COLOR0;\nin vec2 in_TEXCOORD0;\n"
    "out vec4 c;\nout vec2 uv;\nvoid main() { c = in_COLOR0; uv = in_TEXCOORD0; gl_Position = in_POSITION0; }\n"
    "#endif\n#ifdef FRAGMENT\n#version 300 es\nprecision highp float;\nuniform sampler2D _MainTex;\nin vec4 c;\n"
    "in vec2 uv;\nout vec4 o;\nvoid main() { o = texture(_MainTex, uv) * c; }\n#endif\n";

// Fills a key with every kind of state: blending, two different stencil faces, two textures and
// three attributes in two streams. The program is a parameter, so a caller can name one that
// exists, or one that does not.
DrawStateKeyGLES BlendedKey(uint64_t program)
{
    DrawStateKeyGLES key;
    key.program = program;
    // Each capability is one bit, shifted by its index, so the capture test can test a single one
    // with the same shift.
    key.caps = (1u << kGLESCapBlend) | (1u << kGLESCapDepthTest) | (1u << kGLESCapStencilTest) |
               (1u << kGLESCapCullFace);
    // The two blend equations come last, after the four factors.
    const int32_t blend[] = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD,
                             GL_FUNC_ADD};
    std::copy(std::begin(blend), std::end(blend), key.blend);
    key.colorMask = 7;
    key.depthFunc = GL_LEQUAL;
    key.depthWrite = 0;
    key.cullFace = GL_BACK;
    key.frontFace = GL_CW;
    // One row of six values for each face. The rows differ, so a reader that swapped them would
    // write different text back.
    const int32_t stencil[] = {GL_EQUAL,   128, GL_KEEP, GL_KEEP, GL_INCR, 128,
                               GL_NOTEQUAL, 255, GL_KEEP, GL_ZERO, GL_KEEP, 255};
    std::copy(std::begin(stencil), std::end(stencil), key.stencil);
    key.textureCount = 2;
    // Point-sampled, clamped and mipmapped, 5 x 1; bilinear and repeated, not a power of two.
    key.textures[0] = {0, GL_TEXTURE_2D, kGfxFormatRGBA8UNorm, 2 | 4, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST,
                       GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_REPEAT, GL_NONE};
    // The unit is stored in the entry and is not its index: the second texture sits on unit 3.
    key.textures[1] = {3, GL_TEXTURE_2D, kGfxFormatR8UNorm, 0, GL_LINEAR, GL_LINEAR,
                       GL_REPEAT, GL_MIRRORED_REPEAT, GL_REPEAT, GL_NONE};
    key.attributeCount = 3;
    // Position and texture coordinates interleaved, the byte colour in a stream of its own.
    key.attributes[0] = {0, kChannelFormatFloat, 3, 20, 0, 0};
    // Format, component count, stride, offset and stream follow the first number. Position takes 3
    // floats, 12 bytes, so the texture coordinates start at 12 and the shared stride is 12 + 8 =
    // 20; four colour bytes give stream 1 a stride of 4.
    key.attributes[1] = {2, kChannelFormatUNorm8, 4, 4, 0, 1};
    key.attributes[2] = {4, kChannelFormatFloat, 2, 20, 12, 0};
    key.colorTargetCount = 1;
    key.colorFormats[0] = kGfxFormatRGBA8UNorm;
    key.depthFormat = kGfxFormatD24UIntS8UInt;
    return key;
}

// The counterpart of BlendedKey: no textures, no capabilities and one attribute of four floats,
// but two colour targets of different formats. What is not assigned keeps the key's defaults.
DrawStateKeyGLES TwoTargetKey(uint64_t program)
{
    DrawStateKeyGLES key;
    key.program = program;
    key.colorMask = 15;
    key.frontFace = GL_CCW;
    key.attributeCount = 1;
    key.attributes[0] = {0, kChannelFormatFloat, 4, 16, 0, 0};
    key.colorTargetCount = 2;
    key.colorFormats[0] = kGfxFormatRGBA16SFloat;
    key.colorFormats[1] = kGfxFormatR8UNorm;
    return key;
}

// Gives each test a program built from kProgram on the suite's device, together with its parameter
// table.
class DrawStatesOnLlvmpipe : public DeviceOnLlvmpipe
{
protected:
    void SetUp() override
    {
        DeviceOnLlvmpipe::SetUp();
        GpuProgramCreateInfo info;
        program = FENRA_NEW(GlslGpuProgramGLES, kMemGfxDevice)(*device, kProgram.c_str(), kProgram.size(), info);
        // The table passes from info to the fixture, which destroys it in TearDown.
        params = info.reflected;
        info.reflected = nullptr;
        ASSERT_TRUE(program->IsSupported());
    }
    void TearDown() override
    {
        // The program goes before the base class's TearDown, so the GL error check there also
        // covers its destruction.
        device->DestroyGpuProgram(program);
        device->DestroyGpuProgramParameters(params);
        DeviceOnLlvmpipe::TearDown();
    }

    GlslGpuProgramGLES* program = nullptr;
    GpuProgramParamTable* params = nullptr;
};
}  // namespace

// Equal text shows that reading loses nothing the text holds. It can't show a field the text
// leaves out, so the program and the counts are compared directly too. The default key covers the
// case of zero textures and attributes.
TEST(DrawStateKeyText, KeysReadBackAsTheyWereWrittenAndOtherLinesAreRefused)
{
    for (const DrawStateKeyGLES& key : {BlendedKey(0x0123456789abcdefull), TwoTargetKey(7), DrawStateKeyGLES()})
    {
        const core::string line = FormatDrawStateKey(key);
        DrawStateKeyGLES read;
        ASSERT_TRUE(ParseDrawStateKey(line.c_str(), read)) << line.c_str();
        EXPECT_EQ(std::string(line.c_str()), std::string(FormatDrawStateKey(read).c_str()));
        EXPECT_EQ(key.program, read.program);
        EXPECT_EQ(key.textureCount, read.textureCount);
        EXPECT_EQ(key.attributeCount, read.attributeCount);
    }
    // The text is copied into a std::string because the formatted temporary ends with this
    // statement.
    const std::string good = FormatDrawStateKey(BlendedKey(1)).c_str();
    // The good line cut by two characters and the same line with one more number show that a key
    // must end exactly where its line does. In the last line a negative number stands where the
    // others have 0.
    const std::string refused[] = {
        "",
        "q 1 0",
        good.substr(0, good.size() - 2),
        good + " 5",
        // 17 textures: more than a key holds.
        "p 1 0 s 0 15 0 0 0 2305 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 t 17",
        // A texture on unit 99, then a target format past the formats' table.
        "p 1 0 s 0 15 0 0 0 2305 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 t 1 99 3553 8 0 0 0 0 0 0 0 a 0 r 0 0 1",
        "p 1 0 s 0 15 0 0 0 2305 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 t 0 a 0 r 1 9999 0 1",
        "p 1 -3 s 0 15 0 0 0 2305 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 t 0 a 0 r 0 0 1",
    };
    for (const std::string& line : refused)
    {
        DrawStateKeyGLES read;
        EXPECT_FALSE(ParseDrawStateKey(line.c_str(), read)) << line;
    }
}

// The state a draw sets up is captured as a key; the warm-up draws it back with the same program.
TEST_F(DrawStatesOnLlvmpipe, ACapturedDrawStateIsDrawnAgainByTheWarmUp)
{
    // The program holds all its stages and goes into slot 1; the remaining slots are null.
    GpuProgram* programs[kShaderStageCount] = {nullptr, program};
    const GpuProgramParamTable* tables[kShaderStageCount] = {nullptr, params};
    const uint8_t* data[kShaderStageCount] = {};
    device->SetShadersThreadable(programs, tables, data);
    // The program is put in place as for a draw before the texture, attributes and blending are
    // set by hand, so the capture finds them together.
    device->BeforeDrawCall();
    GLESApi& api = device->GetApi();
    const uint32_t glProgram = program->GetCurrentVariant()->glProgram;
    // A failed query writes nothing, so -1 stays and the assertion below stops the test.
    GLint unit = -1;
    api.gl.glGetUniformiv(glProgram, api.gl.glGetUniformLocation(glProgram, "_MainTex"), &unit);
    ASSERT_GE(unit, 0);
    // Three levels are the full chain of a 5 x 1 texture: 5, 2 and 1 texels wide.
    uint32_t texture = api.CreateTexture(GL_TEXTURE_2D, kGfxFormatRGBA8UNorm, 3, 1, 5, 1, 1);
    api.BindTexture(unit, texture, GL_TEXTURE_2D);
    // glTexParameteri changes the texture bound to the active unit, so that unit has to be the
    // sampler's.
    api.SetActiveTextureUnit(unit);
    api.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    uint32_t buffer = api.CreateBuffer(kGLESBindArray, 256, nullptr, GL_STATIC_DRAW);
    // An attribute left enabled by an earlier draw would be captured too and break the expected
    // count of 3.
    for (int location = 0; location < kGLESMaxVertexAttributes; ++location)
        api.DisableVertexAttrib(location);
    // The data starts at byte 96, which is vertex 4 at a stride of 24. The key holds offsets
    // within a vertex instead: 108 - 96 = 12 for the colour and 112 - 96 = 16 for the texture
    // coordinates, all in stream 0 because they share buffer and stride.
    api.SetVertexAttrib(0, buffer, kChannelFormatFloat, 3, 24, 96);
    api.SetVertexAttrib(1, buffer, kChannelFormatUNorm8, 4, 24, 108);
    api.SetVertexAttrib(2, buffer, kChannelFormatFloat, 2, 24, 112);
    api.Enable(kGLESCapBlend);

    DrawStateTextureStoragesGLES storages;
    // Gives the capture the texture's format, size and level count under its GL name.
    storages[texture] = {kGfxFormatRGBA8UNorm, 5, 1, 3};
    DrawStateKeyGLES key;
    ASSERT_TRUE(CaptureDrawStateKey(*device, storages, key));
    // The key names the program by the hash of its text, not by its GL name.
    EXPECT_EQ(program->GetTextHash(), key.program);
    ASSERT_EQ(1, key.textureCount);
    EXPECT_EQ(unit, key.textures[0].unit);
    EXPECT_EQ(2 | 4, key.textures[0].shape);
    EXPECT_EQ(GL_NEAREST_MIPMAP_NEAREST, key.textures[0].minFilter);
    ASSERT_EQ(3, key.attributeCount);
    EXPECT_EQ(12, key.attributes[1].offset);
    EXPECT_EQ(16, key.attributes[2].offset);
    EXPECT_EQ(0, key.attributes[2].stream);
    // Only the blend bit is compared; the test does not set the other capabilities.
    EXPECT_EQ(1u << kGLESCapBlend, key.caps & (1u << kGLESCapBlend));

    // The blending, the texture and the buffer are gone before the warm-up, so it has to draw from
    // the key's text alone.
    api.Disable(kGLESCapBlend);
    api.DeleteTexture(texture);
    api.DeleteBuffer(buffer);
    device->InvalidateState();
    EXPECT_TRUE(device->AddDrawStates(FormatDrawStateKey(key).c_str()));
    EXPECT_TRUE(device->DrawPendingDrawStates());
    EXPECT_EQ(0u, device->GetPendingDrawStateCount());
}

// Every key of a list whose program exists is drawn once, without GL errors, and the target and viewport
// around it are kept; a key of a program not made yet waits, and a line that is no key is reported.
TEST_F(DrawStatesOnLlvmpipe, TheWarmUpDrawsEveryKnownKeyOnceAndKeepsTheTargetAroundIt)
{
    GLESApi& api = device->GetApi();
    const uint64_t text = program->GetTextHash();
    const std::string list = std::string("# a comment\n\n") + FormatDrawStateKey(BlendedKey(text)).c_str() + "\n" +
                             FormatDrawStateKey(TwoTargetKey(text)).c_str() + "\n" +
                             FormatDrawStateKey(BlendedKey(text + 1)).c_str() + "\nnot a key\n";
    {
        LogCapture log;
        // A bad line makes the call return false, but the keys around it are still added. The
        // single log entry shows that the comment and the blank line are not reported.
        EXPECT_FALSE(device->AddDrawStates(list.c_str()));
        ASSERT_EQ(1u, log.GetEntries().size());
        EXPECT_NE(std::string::npos, log.GetEntries()[0].message.find("Line 6 of the draw state list"));
    }
    EXPECT_EQ(3u, device->GetPendingDrawStateCount());

    GLint viewport[4] = {};
    // The viewport is read from GL itself before and after, so a value changed behind the device's
    // records would show.
    api.gl.glGetIntegerv(GL_VIEWPORT, viewport);
    const GLESContextName framebuffer = api.GetFramebufferBinding(0);
    EXPECT_TRUE(device->DrawPendingDrawStates());
    // Of three keys two are drawn and leave the list. The waiting one does not make the warm-up
    // fail.
    EXPECT_EQ(1u, device->GetPendingDrawStateCount());
    GLint after[4] = {};
    api.gl.glGetIntegerv(GL_VIEWPORT, after);
    EXPECT_EQ(viewport[2], after[2]);
    EXPECT_EQ(viewport[3], after[3]);
    EXPECT_EQ(framebuffer.name, api.GetFramebufferBinding(0).name);

    // The waiting key's program is made later: the next warm-up draws it.
    const std::string other = kProgram + "\n";
    GpuProgramCreateInfo info;
    auto* later = FENRA_NEW(GlslGpuProgramGLES, kMemGfxDevice)(*device, other.c_str(), other.size(), info);
    GpuProgramParamTable* laterParams = info.reflected;
    info.reflected = nullptr;
    EXPECT_TRUE(device->AddDrawStates(FormatDrawStateKey(BlendedKey(later->GetTextHash())).c_str()));
    EXPECT_TRUE(device->DrawPendingDrawStates());
    // One key waited, one was added and drawn: the key for text + 1 is still there.
    EXPECT_EQ(1u, device->GetPendingDrawStateCount());
    device->DestroyGpuProgram(later);
    device->DestroyGpuProgramParameters(laterParams);
}
