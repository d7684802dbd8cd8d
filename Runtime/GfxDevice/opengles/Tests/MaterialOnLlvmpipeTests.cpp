// A material's pass drawn on llvmpipe: the colour set on the material reaches
// the pixels, stored linear in a linear project.

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Materials/PassApplyContext.h"
#include "Runtime/Shaders/Materials/ShaderPropertySheet.h"
#include "Runtime/Shaders/Runtime/CreateSubProgram.h"
#include "Runtime/Shaders/Runtime/FastPropertyName.h"
#include "Runtime/Shaders/Runtime/GloamtexSubProgram.h"
#include "Runtime/Shaders/Serialized/SerializedSubProgram.h"
#include "Runtime/Shaders/Tests/ScopedColorSpace.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// One text serves both stages, with VERTEX or FRAGMENT defined to select a half. The #version line
// stands in front of both, since it must come first in either. The fragment half writes the
// uniform unchanged, so a pixel shows exactly the value that was uploaded.
constexpr const char* kTintText = "#version 300 es\n"
                                  "#ifdef VERTEX\n"
                                  "in vec4 in_POSITION0;\n"
                                  "void main() { gl_Position = in_POSITION0; }\n"
                                  "#endif\n"
                                  "#ifdef FRAGMENT\n"
                                  "precision highp float;\nuniform vec4 _Color;\nout vec4 o;\n"
                                  "void main() { o = _Color; }\n"
                                  "#endif\n";
constexpr int kGlslES3ProgramType = 4;

// A shader of one pass that draws its "_Color" (a colour property, white by default).
Shader* MakeTintShader()
{
    Shader* shader = MakeShaderObject("Test/Tint");
    GloamtexPass* pass = MakePass();
    SerializedSubProgram record;
    record.m_GpuProgramType = kGlslES3ProgramType;
    // strlen leaves the terminating zero out of the stored program code.
    record.m_ProgramCode.assign(reinterpret_cast<const uint8_t*>(kTintText),
                                reinterpret_cast<const uint8_t*>(kTintText) + std::strlen(kTintText));
    // Both stages get a sub-program made from the same record. The local reference to each set is
    // released once the pass state has been given the set.
    for (int stage : {1, 2})
    {
        GloamtexProgramSet* set = FENRA_NEW(GloamtexProgramSet, kMemShader)(stage);
        set->AddSubProgram(CreateSubProgram(record, &pass->m_UsedPropertyIDs, *shader));
        pass->m_State.SetProgramSet(stage, set);
        set->Release();
    }
    GloamtexShader* runtime = MakeRuntimeShader({{pass}});
    auto* defaults = FENRA_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    // White differs from the colour the test sets in both red and green. If the material's own
    // value were not applied, both channels would read 255.
    defaults->SetVector(FastPropertyName::GetID("_Color"), Vector4f(1, 1, 1, 1), kShaderPropertyIsColor);
    runtime->m_DefaultProperties = defaults;
    shader->SetGloamtexShader(runtime);
    return shader;
}

// Draws a full-screen triangle into an 8 x 8 target with the current program; the centre pixel.
void DrawAndReadCentre(const GLESEntryPoints& gl, uint8_t (&pixel)[4])
{
    // Uses the GL entry points directly and leaves the current program alone, so the program and
    // uniforms that the pass applied are the ones drawn with.
    GLuint framebuffer = 0, renderbuffer = 0, buffer = 0, vertexArray = 0;
    gl.glGenRenderbuffers(1, &renderbuffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    // The format is not an sRGB one, so nothing is encoded on writing and a linear value reads
    // back as it is.
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 8, 8);
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    gl.glViewport(0, 0, 8, 8);
    // The corners (-1,-1), (3,-1) and (-1,3) enclose the whole clip square, whose corner (1,1)
    // lies just on the long edge. One triangle thus covers every pixel.
    const float triangle[] = {-1, -1, 0, 1, 3, -1, 0, 1, -1, 3, 0, 1};
    gl.glGenVertexArrays(1, &vertexArray);
    gl.glBindVertexArray(vertexArray);
    gl.glGenBuffers(1, &buffer);
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.glBufferData(GL_ARRAY_BUFFER, sizeof(triangle), triangle, GL_STATIC_DRAW);
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    // Applying the pass may have left any of these states set, and each could hide or alter the
    // triangle, so all are fixed here.
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);
    gl.glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    gl.glDeleteRenderbuffers(1, &renderbuffer);
    gl.glDeleteBuffers(1, &buffer);
    gl.glBindVertexArray(0);
    gl.glDeleteVertexArrays(1, &vertexArray);
}
}  // namespace

TEST(MaterialOnLlvmpipe, TheMaterialsColourReachesThePixelsLinearInALinearProject)
{
    LogCapture log;
    // The device is made current and the GLSL factory registered before the shader is built, so
    // both are there when its programs are created. The apply context must exist before SetPass
    // uses it.
    GfxDeviceGLES* device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
    ASSERT_NE(nullptr, device);
    SetGfxDevice(device);
    SetRealGfxDevice(device);
    RegisterGlslGpuProgramFactory();
    CreateGlobalPassApplyContext();
    Shader* shader = MakeTintShader();

    struct Case
    {
        ColorSpace space;
        // Only red tells the two spaces apart. Green is 0 and blue is 1, which are equal in gamma
        // and linear, so those are compared exactly. Red gets a tolerance of 1 because 0.5 * 255
        // is 127.5 and may round either way.
        uint8_t red;
    };
    // 0.5 in gamma space is about 0.214 linear: 55 of 255.
    const Case cases[] = {{kGammaColorSpace, 128}, {kLinearColorSpace, 55}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.space));
        // Set before the material is created and its pass applied, so the colour is converted for
        // this space. The shader is shared by both cases.
        ScopedColorSpace space(c.space);
        Material* material = Material::CreateMaterial(shader, 0);
        material->SetColor(FastPropertyName::GetID("_Color"), ColorRGBAf(0.5f, 0.0f, 1.0f, 1.0f));
        ASSERT_EQ(1, material->SetPass(0, *gGlobalPassApplyContext, 0, true)) << "the position is read";
        // The draw that follows is raw GL, so the device's step before a draw has to be called by
        // hand.
        device->BeforeDrawCall();
        uint8_t pixel[4] = {};
        DrawAndReadCentre(device->GetApi().gl, pixel);
        EXPECT_NEAR(pixel[0], c.red, 1);
        EXPECT_EQ(0, pixel[1]);
        EXPECT_EQ(255, pixel[2]);
        DestroyAndFreeObject(material);
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), device->GetApi().gl.glGetError());

    // The shader goes while the device is still current, and the device is deleted only after the
    // global pointers to it are cleared. The log is checked last so that errors from the teardown
    // count too.
    DestroyAndFreeObject(shader);
    DestroyGlobalPassApplyContext();
    SetGpuProgramFactory(kGpuProgramFamilyGLSL, nullptr);
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
    FENRA_DELETE(device, kMemGfxDevice);
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
}
