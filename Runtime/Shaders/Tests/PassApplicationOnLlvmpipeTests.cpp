// A pass applied and drawn with on llvmpipe, directly and from the render
// thread: its GLSL program, blend and depth state are current in GL
// afterwards, without a GL error.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/opengles/GLESTranslation.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Shaders/Runtime/CreateSubProgram.h"
#include "Runtime/Shaders/Runtime/GloamtexSubProgram.h"
#include "Runtime/Shaders/Serialized/SerializedSubProgram.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Tests/Support/GfxDeviceOnLlvmpipe.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// One text serves both stages: each half compiles only when its stage's macro is defined. The
// position goes through untouched, so vertices are given directly in clip space, and the fragment
// half reads the tint so that the compiler keeps it as an active uniform.
constexpr const char* kPassText = "#version 300 es\n"
                                  "#ifdef VERTEX\n"
                                  "in vec4 in_POSITION0;\n"
                                  "void main() { gl_Position = in_POSITION0; }\n"
                                  "#endif\n"
                                  "#ifdef FRAGMENT\n"
                                  "precision highp float;\nuniform vec4 _PassTint;\nout vec4 o;\n"
                                  "void main() { o = _PassTint; }\n"
                                  "#endif\n";
// As above, but the position depends on the world matrix. GL gives a location only to uniforms a
// program really uses, so the multiplication is what lets a test read the matrix back.
constexpr const char* kWorldPassText = "#version 300 es\n"
                                       "#ifdef VERTEX\n"
                                       "uniform highp mat4 fenra_ObjectToWorld;\n"
                                       "in vec4 in_POSITION0;\n"
                                       "void main() { gl_Position = fenra_ObjectToWorld * in_POSITION0; }\n"
                                       "#endif\n"
                                       "#ifdef FRAGMENT\n"
                                       "precision highp float;\nuniform vec4 _PassTint;\nout vec4 o;\n"
                                       "void main() { o = _PassTint; }\n"
                                       "#endif\n";

// Builds a pass with one program set for stage 1 and one for stage 2, both from the same record.
// The caller owns the returned pass and ends with Release.
GloamtexPass* MakeGlslPass(const char* text, Shader& shader)
{
    GloamtexPass* pass = MakePass();
    SerializedSubProgram record;
    record.m_GpuProgramType = kGlslES3ProgramType;
    // The range stops at strlen, so the terminating zero is not part of the program code.
    record.m_ProgramCode.assign(reinterpret_cast<const uint8_t*>(text),
                                reinterpret_cast<const uint8_t*>(text) + std::strlen(text));
    for (int stage : {1, 2})
    {
        GloamtexProgramSet* set = FENRA_NEW(GloamtexProgramSet, kMemShader)(stage);
        set->AddSubProgram(CreateSubProgram(record, &pass->m_UsedPropertyIDs, shader));
        pass->m_State.SetProgramSet(stage, set);
        // Drops the reference taken at creation; from here on the set lives through the pass state
        // alone.
        set->Release();
    }
    return pass;
}
// These are the engine's own numbers, not GL enums. The tests send them through the Translate
// functions before comparing them with what GL reports.
constexpr int kBlendSrcAlphaFactor = 5;
constexpr int kBlendOneMinusSrcAlphaFactor = 10;
constexpr int kCompareLessEqual = 4;
}  // namespace

// The pass tests draw a full-screen triangle into an 8 x 8 target and read
// GL's state once the device has drawn.
class PassApplicationThroughTheDevice : public GfxDeviceOnLlvmpipe
{
protected:
    // A fatal assertion in the base SetUp returns only from that function, so the failure has to
    // be checked here before the device is used.
    void SetUp() override
    {
        GfxDeviceOnLlvmpipe::SetUp();
        if (HasFatalFailure())
            return;
        CreateGlobalPassApplyContext();
        device->SetRenderTargetsImpl(Setup(CreateColorSurface(8, 8)));
    }
    // The log is read last, so an error logged while the context or the device is taken down fails
    // the test too.
    void TearDown() override
    {
        DestroyGlobalPassApplyContext();
        GfxDeviceOnLlvmpipe::TearDown();
        for (const LogCapture::Entry& entry : log.GetEntries())
            EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
    }
    // Three vertices of four floats: (-1,-1), (3,-1) and (-1,3), each with w = 1. The long edge
    // runs along x + y = 2 and so passes through (1,1), which puts the whole clip-space square
    // inside one triangle.
    static void DrawFullScreen() { DrawTriangles({-1, -1, 0, 1, 3, -1, 0, 1, -1, 3, 0, 1}); }

    // As a member it captures from the construction of the fixture, before SetUp runs, until after
    // TearDown has read it.
    LogCapture log;
};

TEST_F(PassApplicationThroughTheDevice, AnAppliedPassLeavesItsProgramAndStateCurrent)
{
    Shader* shader = MakeShaderObject("Test/Applied");
    GloamtexPass* pass = MakeGlslPass(kPassText, *shader);
    PassStateValues& values = pass->m_State.m_Values;
    // The wanted state is unlike a fresh GL context, where blending is off, depth writes are on
    // and the depth function is GL_LESS. A pass whose state never reached GL would therefore be
    // noticed. Since the values are constants, the null sheet passed to ApplyPass is enough.
    values.blend[0][kBlendSrcColor] = BoundStateValue::Constant(float(kBlendSrcAlphaFactor));
    values.blend[0][kBlendDstColor] = BoundStateValue::Constant(float(kBlendOneMinusSrcAlphaFactor));
    values.depthWrite = BoundStateValue::Constant(0.0f);
    values.depthCompare = BoundStateValue::Constant(float(kCompareLessEqual));

    GloamtexSubProgram* applied[kShaderStageCount] = {};
    // The result is the mask of vertex inputs the vertex program reads. The position is its only
    // input, which sets bit 0 and gives 1.
    EXPECT_EQ(1, pass->ApplyPass(0, nullptr, *gGlobalPassApplyContext, shader, nullptr, &applied, nullptr))
        << "the position is read";
    ASSERT_NE(nullptr, applied[1]);
    DrawFullScreen();
    // GL is asked directly below, so the queued commands must have run first; otherwise the
    // queries could see the state from before the draw.
    device->FinishCommands();
    {
        // Direct GL calls need the device to belong to this thread. The block ends before the pass
        // and shader are released.
        ScopedDeviceOwnership owned;
        const GLESEntryPoints& gl = real->GetApi().gl;
        const auto* program = static_cast<const GlslGpuProgramGLES*>(applied[1]->GetGpuProgram());
        ASSERT_NE(nullptr, program->GetCurrentVariant());
        GLint current = 0;
        gl.glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(GLint(program->GetCurrentVariant()->glProgram), current);
        EXPECT_TRUE(gl.glIsEnabled(GL_BLEND));
        GLint source = 0;
        GLint destination = 0;
        gl.glGetIntegerv(GL_BLEND_SRC_RGB, &source);
        gl.glGetIntegerv(GL_BLEND_DST_RGB, &destination);
        EXPECT_EQ(GLint(TranslateBlendFactor(kBlendSrcAlphaFactor)), source);
        EXPECT_EQ(GLint(TranslateBlendFactor(kBlendOneMinusSrcAlphaFactor)), destination);
        // Starts at the opposite of the expected value, so a query that writes nothing cannot
        // pass.
        GLint depthWrite = 1;
        gl.glGetIntegerv(GL_DEPTH_WRITEMASK, &depthWrite);
        EXPECT_EQ(0, depthWrite);
        GLint depthFunction = 0;
        gl.glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
        EXPECT_EQ(GLint(TranslateCompareFunction(kCompareLessEqual)), depthFunction);
    }

    pass->Release();
    DestroyAndFreeObject(shader);
}

// The same pass applied again reads the sheet as it is now (a property added
// in front of the read one), makes its program current again after another
// one was, and follows the world matrix a new view matrix resets.
TEST_F(PassApplicationThroughTheDevice, APassAppliedAgainFollowsItsSheetProgramAndWorldMatrix)
{
    Shader* shader = MakeShaderObject("Test/AppliedAgain");
    GloamtexPass* pass = MakeGlslPass(kWorldPassText, *shader);
    ShaderPropertySheet sheet(kMemShader);
    const int tintID = FastPropertyName::GetID("_PassTint");
    sheet.SetVector(tintID, {1, 0, 0, 1}, 0);

    GloamtexSubProgram* applied[kShaderStageCount] = {};
    // Captures by reference, so each call takes the sheet as it stands then. It ends with
    // FinishCommands because the GL queries that follow must see this draw.
    auto applyAndDraw = [&] {
        pass->ApplyPass(0, &sheet, *gGlobalPassApplyContext, shader, nullptr, &applied, nullptr);
        DrawFullScreen();
        device->FinishCommands();
    };
    // A uniform of the current program; the device is the caller's meanwhile.
    auto uniform = [&](const char* name, int count) {
        ScopedDeviceOwnership owned;
        const GLESEntryPoints& gl = real->GetApi().gl;
        GLint program = 0;
        gl.glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        // Sixteen floats are room for a mat4, and a vec4 fills only the first four. The -1 filling
        // matches no expected value, so a uniform that was not found shows up as a mismatch.
        std::vector<float> values(16, -1.0f);
        gl.glGetUniformfv(GLuint(program), gl.glGetUniformLocation(GLuint(program), name), values.data());
        values.resize(size_t(count));
        return values;
    };
    Matrix4x4f world = Matrix4x4f::identity;
    // Row 0, column 3 is the x translation. GL stores matrices by column, so it is read back at
    // index 3 * 4 + 0 = 12.
    world.Get(0, 3) = 5.0f;

    applyAndDraw();
    ASSERT_NE(nullptr, applied[1]);
    const auto* program = static_cast<const GlslGpuProgramGLES*>(applied[1]->GetGpuProgram());
    GLint own = 0;
    {
        ScopedDeviceOwnership owned;
        // Kept from the first draw, to show later that the same GL program returns and not merely
        // some program.
        own = GLint(program->GetCurrentVariant()->glProgram);
    }
    EXPECT_EQ((std::vector<float>{1, 0, 0, 1}), uniform("_PassTint", 4));

    sheet.SetFloat(FastPropertyName::GetID("_PassAddedFirst"), 0, 9.0f);
    // The tint turns from red to green along with the added property, so a value or a place in the
    // sheet remembered from the first application would give the wrong colour.
    sheet.SetVector(tintID, {0, 1, 0, 1}, 0);
    device->SetWorldMatrix(world);
    device->FinishCommands();
    {
        ScopedDeviceOwnership owned;
        // Program 0 means no program in GL. The next application has to bind the pass's program
        // again, even though the pass itself has not changed.
        real->GetApi().UseProgram(0, false);
    }
    applyAndDraw();
    {
        ScopedDeviceOwnership owned;
        GLint current = 0;
        real->GetApi().gl.glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(own, current);
    }
    EXPECT_EQ((std::vector<float>{0, 1, 0, 1}), uniform("_PassTint", 4));
    EXPECT_EQ(5.0f, uniform("fenra_ObjectToWorld", 16)[12]);

    device->SetViewMatrix(Matrix4x4f::identity);
    // A GL uniform keeps its last value, so the 5 would still be there without another application
    // and draw.
    applyAndDraw();
    EXPECT_EQ(0.0f, uniform("fenra_ObjectToWorld", 16)[12]) << "a new view matrix resets the world matrix";

    pass->Release();
    DestroyAndFreeObject(shader);
}
