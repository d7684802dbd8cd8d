// GLSL programs built, reflected and drawn with on llvmpipe.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/GLESTestSupport.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

namespace
{
// GLSL ES expects the version directive before other code, so this string goes at the start of the
// shared text or, when that is empty, at the start of each stage's text.
constexpr const char* kVersion = "#version 300 es\n";

// Joins both stages into one source, each behind its own macro, with the shared text visible to
// both. Each piece must end in a newline, or the #endif that follows would be glued to its last
// line.
std::string Program(const std::string& shared, const std::string& vertex, const std::string& fragment)
{
    return shared + "#ifdef VERTEX\n" + vertex + "#endif\n#ifdef FRAGMENT\n" + fragment + "#endif\n";
}

// Writes constant white and has no version line of its own, so callers put kVersion in front of
// it.
const std::string kPlainFragment = "precision highp float;\nout vec4 o;\nvoid main() { o = vec4(1.0); }\n";

// One device serves the whole suite, so a test must leave it usable for the next. Changed caps are
// put back by ScopedGraphicsCaps, and raw GL calls that alter state are followed by
// InvalidateState.
class GlslProgramOnLlvmpipe : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        LogCapture quiet;
        device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
    }
    static void TearDownTestSuite()
    {
        FENRA_DELETE(device, kMemGfxDevice);
        device = nullptr;
    }
    // A fatal failure in SetUp keeps the test body from running, so a failed device creation is
    // reported in each test and the null pointer is not used.
    void SetUp() override { ASSERT_NE(device, nullptr); }

    // The text is often a temporary that ends with the calling statement, so it is only good
    // during construction. The caller owns the program and gives it back through
    // DestroyGpuProgram; the info collects what construction found out.
    GlslGpuProgramGLES* Create(const std::string& text, GpuProgramCreateInfo& info)
    {
        return FENRA_NEW(GlslGpuProgramGLES, kMemGfxDevice)(*device, text.c_str(), text.size(), info);
    }
    // Calls through these entry points go straight to GL, past the state the device keeps track
    // of.
    static GLESEntryPoints& GL() { return device->GetApi().gl; }

    // Records hold name ids and not strings, so the name is turned into an id once and compared as
    // a number. Null means that the value was not reflected, which one test expects for a rejected
    // matrix.
    const ValueParamRecord* FindValue(const GpuProgramParamTable& table, const char* name)
    {
        const int id = FastPropertyName::GetID(name);
        for (const ValueParamRecord& value : table.values)
            if (value.nameId == id)
                return &value;
        return nullptr;
    }

    static inline GfxDeviceGLES* device = nullptr;
};
} // namespace

TEST_F(GlslProgramOnLlvmpipe, AttributesBindInChannelOrder)
{
    // The attributes are declared in the reverse of the order expected below. Locations 0, 1 and 2
    // therefore cannot simply follow the declarations.
    const std::string vertex = std::string(kVersion) +
                               "in vec4 _glesMultiTexCoord0;\nin vec4 _glesColor;\nin vec4 _glesVertex;\nout vec4 c;\n"
                               "void main() { c = _glesColor + _glesMultiTexCoord0; gl_Position = _glesVertex; }\n";
    const std::string fragment =
        std::string(kVersion) + "precision highp float;\nin vec4 c;\nout vec4 o;\nvoid main() { o = c; }\n";
    GpuProgramCreateInfo info;
    GlslGpuProgramGLES* program = Create(Program("", vertex, fragment), info);
    ASSERT_TRUE(program->IsSupported());
    // 13 is 8 + 4 + 1, three bits for three attributes, with bit 1 unset. The locations are packed
    // all the same: they run 0, 1, 2 and leave no gap for the unused channel.
    EXPECT_EQ(13, info.vertexInputMask);
    const uint32_t name = program->GetVariant(0).glProgram;
    EXPECT_EQ(0, GL().glGetAttribLocation(name, "_glesVertex"));
    EXPECT_EQ(1, GL().glGetAttribLocation(name, "_glesColor"));
    EXPECT_EQ(2, GL().glGetAttribLocation(name, "_glesMultiTexCoord0"));
    device->DestroyGpuProgram(program);
}

TEST_F(GlslProgramOnLlvmpipe, ReflectionReadsMatricesSamplersBlocksAndStructs)
{
    ScopedGraphicsCaps caps;
    GetGraphicsCaps().shaderCaps |= kGfxCapsInstancing;
    // Matrices are declared as arrays of vec4 with their dimensions in the name, so 4 vectors make
    // one 4x4 matrix and 8 make two. The 5x4 name is there to be rejected. The second block's name
    // only contains the instancing prefix further in, and must count as an ordinary buffer.
    const std::string shared = std::string(kVersion) + "precision highp float;\n"
                               "uniform vec4 hlslcc_mtx4x4_Single[4];\nuniform vec4 hlslcc_mtx4x4_Pair[8];\n"
                               "uniform vec4 hlslcc_mtx5x4_Bad[4];\n"
                               "struct S { vec4 a; vec4 b; };\n"
                               "layout(std140) uniform FenraInstancingBlock { S _Items[3]; };\n"
                               "layout(std140) uniform MyFenraInstancing { vec4 _Plain; };\n";
    // GL reports only uniforms that the linked program uses, so each one is read here. Reading
    // element 7 of the pair, its last vector, keeps all 8 vectors active.
    const std::string vertex =
        "in vec4 in_POSITION0;\nvoid main() { gl_Position = hlslcc_mtx4x4_Single[0] * in_POSITION0.x + "
        "hlslcc_mtx4x4_Pair[7] + hlslcc_mtx5x4_Bad[3] + _Items[0].a + _Items[0].b + _Items[1].a + _Items[2].a + "
        "_Plain; }\n";
    const std::string fragment = "uniform sampler2D _TexC;\nuniform sampler2D _TexA;\n"
                                 "uniform sampler2D _TexB;\nout vec4 o;\nvoid main() { o = texture(_TexA, "
                                 "vec2(0)) + texture(_TexB, vec2(0)) + texture(_TexC, vec2(0)); }\n";
    LogCapture log;
    GpuProgramCreateInfo info;
    GlslGpuProgramGLES* program = Create(Program(shared, vertex, fragment), info);
    ASSERT_TRUE(program->IsSupported()) << log.GetConsoleText();
    const GpuProgramParamTable& table = *info.reflected;
    // A matrix with bad dimensions is logged and left out of the table, but the program as a whole
    // stays supported.
    EXPECT_TRUE(log.HasMessage("GLSL: Invalid matrix dimensions in shader!"));

    const ValueParamRecord* single = FindValue(table, "_Single");
    ASSERT_NE(nullptr, single);
    // One matrix that is not an array is recorded with size 0, not 1. The pair below gives 8
    // vectors / 4 rows = 2.
    EXPECT_EQ(0, single->arraySize);
    EXPECT_EQ(4, single->rows);
    EXPECT_EQ(4, single->cols);
    EXPECT_EQ(kGpuValueMatrix | kGpuValueVectorizedMatrix, single->flags);
    const ValueParamRecord* pair = FindValue(table, "_Pair");
    ASSERT_NE(nullptr, pair);
    EXPECT_EQ(2, pair->arraySize);
    EXPECT_EQ(nullptr, FindValue(table, "_Bad"));

    ASSERT_EQ(3u, table.textures.size());
    // The driver is free to list the samplers in its own order. Sorting the units checks that they
    // are distinct and run from 0, without tying a name to a unit.
    std::vector<int> units;
    for (const TextureParamRecord& texture : table.textures)
        units.push_back(texture.index);
    std::sort(units.begin(), units.end());
    EXPECT_EQ((std::vector<int>{0, 1, 2}), units);

    ASSERT_EQ(2u, table.constantBuffers.size());
    for (const ConstantBufferRecord& buffer : table.constantBuffers)
    {
        // The order of the blocks is likewise up to the driver, so each one is recognised by its
        // name id before its kind is checked.
        const bool instancing = buffer.nameId == FastPropertyName::GetID("FenraInstancingBlock");
        EXPECT_EQ(instancing ? kConstantBufferPerInstance : kConstantBufferOrdinary, buffer.kind);
        if (!instancing)
            continue;
        ASSERT_EQ(1u, buffer.structs.size());
        const StructParamRecord& items = buffer.structs[0];
        EXPECT_EQ(3, items.arraySize);
        // Under std140 each vec4 takes 16 bytes, so an element of two is 32 bytes long. The member
        // offsets 0 and 16 count from the start of the struct, not of the block, and are the same
        // for all three elements.
        EXPECT_EQ(32, items.structSize);
        ASSERT_EQ(2u, items.members.size());
        std::vector<int> offsets = {items.members[0].offset, items.members[1].offset};
        std::sort(offsets.begin(), offsets.end());
        EXPECT_EQ((std::vector<int>{0, 16}), offsets);
    }
    device->DestroyGpuProgram(program);
}

TEST_F(GlslProgramOnLlvmpipe, ConstructionFailuresAndSupport)
{
    GpuProgramCreateInfo emptyInfo;
    // An empty source counts as supported but has no variant, so being supported does not by
    // itself mean that variant 0 exists.
    GlslGpuProgramGLES* empty = Create("", emptyInfo);
    EXPECT_TRUE(empty->IsSupported());
    EXPECT_EQ(0u, empty->GetVariantCount());
    device->DestroyGpuProgram(empty);

    LogCapture log;
    GpuProgramCreateInfo info;
    info.shaderName = "NoVertex";
    // Only the fragment section is present, so the vertex stage has nothing to compile. The
    // failure leaves no variant behind, and the message names the shader given in the info.
    GlslGpuProgramGLES* noVertex = Create("#ifdef FRAGMENT\n" + std::string(kVersion) + kPlainFragment + "#endif\n",
                                          info);
    EXPECT_FALSE(noVertex->IsSupported());
    EXPECT_EQ(0u, noVertex->GetVariantCount());
    EXPECT_NE(std::string::npos, log.GetConsoleText().find("Note: Creation of internal variant of shader 'NoVertex' failed.\n"));
    device->DestroyGpuProgram(noVertex);
}

TEST_F(GlslProgramOnLlvmpipe, TextureUnitLimitAndClipDistances)
{
    ScopedGraphicsCaps caps;
    GetGraphicsCaps().gles.hasClipDistance = true;
    // The clip distance names appear only inside a shader comment, so the mask has to come from
    // scanning the text and not from GL reflection.
    const std::string vertex = std::string(kVersion) +
                               "// HLSLcc_ClipDistances_3 and HLSLcc_ClipDistances_4\nin vec4 in_POSITION0;\n"
                               "void main() { gl_Position = in_POSITION0; }\n";
    const std::string fragment = std::string(kVersion) +
                                 "precision highp float;\nuniform sampler2D _A;\nuniform sampler2D _B;\nout vec4 o;\n"
                                 "void main() { o = texture(_A, vec2(0)) + texture(_B, vec2(0)); }\n";
    // The shader samples two textures: a limit of 2 is just enough, and a limit of 1 is exceeded
    // by one.
    for (int limit : {2, 1})
    {
        GetGraphicsCaps().maxTextureUnits = limit;
        // A new capture in each pass keeps the messages of one limit from being found in the
        // other. The warning is checked both ways: present for 1, absent for 2.
        LogCapture log;
        GpuProgramCreateInfo info;
        info.shaderName = "Units";
        GlslGpuProgramGLES* program = Create(Program("", vertex, fragment), info);
        EXPECT_EQ(limit == 2, program->IsSupported()) << limit;
        EXPECT_EQ(limit == 1, log.GetConsoleText().find("Warning: Shader 'Units' exceeds the number of texture image "
                                                        "units, marking as unsupported.\n") != std::string::npos);
        // 7 is (1 << 3) - 1, the mask for the first count of 3. The later mention of 4 would give
        // 15 and has no effect. The mask is filled in even when the program ends up unsupported.
        EXPECT_EQ(7u, program->GetClipDistanceMask());
        device->DestroyGpuProgram(program);
    }
}

TEST_F(GlslProgramOnLlvmpipe, InstancingVariantsAreBuiltOncePerSize)
{
    // The macro falls back to 1 when nobody has defined it, so the source also compiles for the
    // first variant. A variant for another size defines it ahead of this text and thereby resizes
    // the array.
    const std::string vertex = std::string(kVersion) +
                               "#ifndef FENRA_RUNTIME_INSTANCING_ARRAY_SIZE\n#define "
                               "FENRA_RUNTIME_INSTANCING_ARRAY_SIZE 1\n#endif\nuniform vec4 "
                               "_Offsets[FENRA_RUNTIME_INSTANCING_ARRAY_SIZE];\nin vec4 in_POSITION0;\n"
                               "void main() { gl_Position = in_POSITION0 + _Offsets[0]; }\n";
    GpuProgramCreateInfo info;
    info.featureMask = kGpuProgramWantsUniformIndexTable;
    GlslGpuProgramGLES* program = Create(Program("", vertex, std::string(kVersion) + kPlainFragment), info);
    ASSERT_TRUE(program->IsSupported());
    // Braced initialisers run from left to right, so the sizes are requested as 4, 2, 4, 8. The
    // second request for 4 returns true because the current variant changes, although that size is
    // already built.
    const bool changes[] = {program->SelectInstancingVariant(4), program->SelectInstancingVariant(2),
                            program->SelectInstancingVariant(4), program->SelectInstancingVariant(8)};
    for (bool changed : changes)
        EXPECT_TRUE(changed);
    // The first variant, of size 0, and the sizes 2, 4 and 8 make four. They are listed by size
    // and not in the order of the requests, so a variant's index can move when a smaller size is
    // added.
    ASSERT_EQ(4u, program->GetVariantCount());
    std::vector<int> sizes;
    for (size_t i = 0; i < program->GetVariantCount(); ++i)
        sizes.push_back(program->GetVariant(i).instancingArraySize);
    EXPECT_EQ((std::vector<int>{0, 2, 4, 8}), sizes);
    EXPECT_EQ(8, program->GetCurrentVariant()->instancingArraySize);
    // Size 8 is already current, so nothing changes and the result is false.
    EXPECT_FALSE(program->SelectInstancingVariant(8));
    device->DestroyGpuProgram(program);

    // Without the marker the program keeps its one variant.
    GpuProgramCreateInfo plainInfo;
    GlslGpuProgramGLES* plain =
        Create(Program("", std::string(kVersion) + "in vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n",
                       std::string(kVersion) + kPlainFragment),
               plainInfo);
    EXPECT_FALSE(plain->SelectInstancingVariant(4));
    EXPECT_EQ(1u, plain->GetVariantCount());
    device->DestroyGpuProgram(plain);
}

TEST_F(GlslProgramOnLlvmpipe, UniformsReachTheGpuAndADrawShowsTheColour)
{
    const std::string vertex = std::string(kVersion) +
                               "in vec4 in_POSITION0;\nuniform mat3 _Rotation;\nuniform mat4 _Transform;\n"
                               "void main() { gl_Position = _Transform * vec4(_Rotation * in_POSITION0.xyz, 1.0); }\n";
    const std::string fragment = std::string(kVersion) +
                                 "precision highp float;\nuniform vec4 _Tint;\nuniform int _Count;\nout vec4 o;\n"
                                 "void main() { o = _Tint * float(_Count); }\n";
    GpuProgramCreateInfo info;
    GlslGpuProgramGLES* program = Create(Program("", vertex, fragment), info);
    ASSERT_TRUE(program->IsSupported());
    // Takes the parameter table out of the info and clears the pointer there, so that the test
    // alone holds it. It is released at the end through DestroyGpuProgramParameters.
    GpuProgramParamTable* params = info.reflected;
    info.reflected = nullptr;

    ShaderPropertySheet sheet(kMemShader);
    sheet.SetVector(FastPropertyName::GetID("_Tint"), {0, 1, 0, 1}, 0);
    // The sheet holds a float while the shader declares an int. The value is truncated, so 1.9
    // arrives as 1; rounding would give 2.
    sheet.SetFloat(FastPropertyName::GetID("_Count"), 0, 1.9f);
    Matrix4x4f identity;
    identity.SetIdentity();
    sheet.SetMatrix(FastPropertyName::GetID("_Transform"), identity, 0);
    Matrix4x4f rotation;
    rotation.SetIdentity();
    // A single value off the diagonal makes the matrix asymmetric, so a transposed upload would
    // show up in the read-back.
    rotation.m_Data[1] = 0.5f;  // column 0, row 1
    sheet.SetMatrix(FastPropertyName::GetID("_Rotation"), rotation, 0);
    dynamic_array<uint8_t> values(kMemShader);
    // Packs the sheet's values into one byte buffer in the layout given by the parameter table.
    // The same table must go to the device with the buffer, since it tells where each value lies.
    WriteValueBuffer(*params, &sheet, nullptr, nullptr, values, 0, nullptr);

    GpuProgram* programs[kShaderStageCount] = {nullptr, program};
    const GpuProgramParamTable* tables[kShaderStageCount] = {nullptr, params};
    const uint8_t* data[kShaderStageCount] = {nullptr, values.data()};
    device->SetShadersThreadable(programs, tables, data);
    // Only slot 1 was filled, yet stages 1 and 2 are both active, because the one GL program
    // contains the vertex and the fragment stage.
    EXPECT_TRUE(device->IsShaderStageActive(1));
    EXPECT_TRUE(device->IsShaderStageActive(2));
    EXPECT_FALSE(device->IsShaderStageActive(3));
    // The read-back and the raw draw depend on this call: the test does not select the GL program
    // itself, so the device has to have made it current by now.
    device->BeforeDrawCall();

    const uint32_t name = program->GetCurrentVariant()->glProgram;
    float tint[4] = {};
    GL().glGetUniformfv(name, GL().glGetUniformLocation(name, "_Tint"), tint);
    EXPECT_EQ(1.0f, tint[1]);
    GLint count = 0;
    GL().glGetUniformiv(name, GL().glGetUniformLocation(name, "_Count"), &count);
    EXPECT_EQ(1, count);
    float mat3[9] = {};
    GL().glGetUniformfv(name, GL().glGetUniformLocation(name, "_Rotation"), mat3);
    EXPECT_EQ(0.5f, mat3[1]);
    // Index 4 is the middle of a 3x3 matrix. In the 4x4 source index 4 holds 0 and the diagonal
    // sits at 5, so a plain copy of nine floats would fail here.
    EXPECT_EQ(1.0f, mat3[4]);

    // A raw full-screen triangle into a small framebuffer.
    GLuint framebuffer = 0, renderbuffer = 0, buffer = 0, vertexArray = 0;
    GL().glGenRenderbuffers(1, &renderbuffer);
    GL().glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    GL().glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 8, 8);
    GL().glGenFramebuffers(1, &framebuffer);
    GL().glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    GL().glViewport(0, 0, 8, 8);
    // Four floats for each vertex, with corners at (-1, -1), (3, -1) and (-1, 3). The rotation
    // adds half of x to y, which moves them to (-1, -1.5), (3, 0.5) and (-1, 2.5).
    const float triangle[] = {-1, -1, 0, 1, 3, -1, 0, 1, -1, 3, 0, 1};
    GL().glGenVertexArrays(1, &vertexArray);
    GL().glBindVertexArray(vertexArray);
    GL().glGenBuffers(1, &buffer);
    GL().glBindBuffer(GL_ARRAY_BUFFER, buffer);
    GL().glBufferData(GL_ARRAY_BUFFER, sizeof(triangle), triangle, GL_STATIC_DRAW);
    GL().glEnableVertexAttribArray(0);
    GL().glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    // The raw draw does not set up device states, so tests, blending and masks left over from
    // earlier work are switched off here. Any of them could keep the colour from reaching the
    // pixel.
    GL().glDisable(GL_DEPTH_TEST);
    GL().glDisable(GL_BLEND);
    GL().glDisable(GL_CULL_FACE);
    GL().glDisable(GL_SCISSOR_TEST);
    GL().glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GL().glDrawArrays(GL_TRIANGLES, 0, 3);
    uint8_t pixel[4] = {};
    // Pixel (4, 4) has its centre at 0.125 in both axes, well inside the sheared triangle. The
    // array starts at zero, so the 255 in green must come from the draw: tint 1 times count 1.
    GL().glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(0, pixel[0]);
    EXPECT_EQ(255, pixel[1]);
    EXPECT_EQ(0, pixel[2]);

    GL().glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GL().glDeleteFramebuffers(1, &framebuffer);
    GL().glDeleteRenderbuffers(1, &renderbuffer);
    GL().glDeleteBuffers(1, &buffer);
    GL().glBindVertexArray(0);
    GL().glDeleteVertexArrays(1, &vertexArray);
    // The raw calls changed bindings and switches without the device's knowledge. Dropping what it
    // remembers makes it set them again and not skip calls on the strength of outdated values.
    device->InvalidateState();
    device->DestroyGpuProgram(program);
    device->DestroyGpuProgramParameters(params);
}
