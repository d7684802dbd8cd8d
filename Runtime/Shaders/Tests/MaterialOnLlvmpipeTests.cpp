// A material's pass drawn on llvmpipe, directly and from the render thread:
// the colour set on the material reaches the pixels, stored linear in a
// linear project.

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/Runtime/CreateSubProgram.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Runtime/GloamtexSubProgram.h"
#include "Runtime/Shaders/Serialized/SerializedSubProgram.h"
#include "Runtime/Shaders/Tests/ScopedColorSpace.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Tests/Support/GfxDeviceOnLlvmpipe.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// One text serves both stages, and the part that counts depends on whether VERTEX or FRAGMENT is
// defined. The position is passed on without a matrix, so the test gives its vertices directly in
// clip space.
constexpr const char* kTintText = "#version 300 es\n"
                                  "#ifdef VERTEX\n"
                                  "in vec4 in_POSITION0;\n"
                                  "void main() { gl_Position = in_POSITION0; }\n"
                                  "#endif\n"
                                  "#ifdef FRAGMENT\n"
                                  "precision highp float;\nuniform vec4 _Color;\nout vec4 o;\n"
                                  "void main() { o = _Color; }\n"
                                  "#endif\n";

// A shader of one pass that draws its "_Color" (a colour property, white by
// default) and culls nothing.
Shader* MakeTintShader()
{
    Shader* shader = MakeShaderObject("Test/Tint");
    GloamtexPass* pass = MakePass();
    pass->m_State.m_Values.cullMode = BoundStateValue::Constant(0.0f);
    SerializedSubProgram record;
    record.m_GpuProgramType = kGlslES3ProgramType;
    record.m_ProgramCode.assign(reinterpret_cast<const uint8_t*>(kTintText),
                                reinterpret_cast<const uint8_t*>(kTintText) + std::strlen(kTintText));
    // Each stage gets a set and a sub-program of its own, made from the same record because the
    // text holds both stages.
    for (int stage : {1, 2})
    {
        GloamtexProgramSet* set = FENRA_NEW(GloamtexProgramSet, kMemShader)(stage);
        set->AddSubProgram(CreateSubProgram(record, &pass->m_UsedPropertyIDs, *shader));
        pass->m_State.SetProgramSet(stage, set);
        // The pass state keeps its own reference, so the one from creation is given back here.
        set->Release();
    }
    GloamtexShader* runtime = MakeRuntimeShader({{pass}});
    auto* defaults = FENRA_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    // The flag marks the four floats as a colour, not a plain vector.
    defaults->SetVector(FastPropertyName::GetID("_Color"), Vector4f(1, 1, 1, 1), kShaderPropertyIsColor);
    runtime->m_DefaultProperties = defaults;
    // The defaults now belong to the runtime model and the model to the shader, so the test
    // destroys only the shader.
    shader->SetGloamtexShader(runtime);
    return shader;
}

}  // namespace

using MaterialThroughTheDevice = GfxDeviceOnLlvmpipe;

TEST_F(MaterialThroughTheDevice, TheMaterialsColourReachesThePixelsLinearInALinearProject)
{
    LogCapture log;
    // SetPass below is given this global context, so it has to exist before the first draw and is
    // destroyed after the last.
    CreateGlobalPassApplyContext();
    Shader* shader = MakeTintShader();
    device->SetRenderTargetsImpl(Setup(CreateColorSurface(8, 8)));

    struct Case
    {
        ColorSpace space;
        uint8_t red;
    };
    // 0.5 in gamma space is about 0.214 linear: 55 of 255.
    const Case cases[] = {{kGammaColorSpace, 128}, {kLinearColorSpace, 55}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.space));
        // The colour space is set before the material exists, and each case makes a new material,
        // so no value converted for the other space can be reused.
        ScopedColorSpace space(c.space);
        Material* material = Material::CreateMaterial(shader, 0);
        material->SetColor(FastPropertyName::GetID("_Color"), ColorRGBAf(0.5f, 0.0f, 1.0f, 1.0f));
        // The result tells which vertex inputs the pass reads; 1 is the position alone.
        ASSERT_EQ(1, material->SetPass(0, *gGlobalPassApplyContext, 0, true)) << "the position is read";
        // A full-screen triangle.
        DrawTriangles({-1, -1, 0, 1, 3, -1, 0, 1, -1, 3, 0, 1});
        // The triangle's corners reach 3 in x and in y, beyond the clip range of -1 to 1, so it
        // covers all of the 8 by 8 target and this pixel too.
        const Pixel centre = ReadPixel(4, 4);
        // In gamma space 0.5 * 255 is 127.5, which may be rounded either way, hence the tolerance
        // of 1. Green and blue are 0 and 1, which the conversion to linear leaves as they are, so
        // they are compared exactly.
        EXPECT_NEAR(centre[0], c.red, 1);
        EXPECT_EQ(0, centre[1]);
        EXPECT_EQ(255, centre[2]);
        // The material uses the shader, so it goes first, and the shader only after the last case.
        DestroyAndFreeObject(material);
    }

    DestroyAndFreeObject(shader);
    DestroyGlobalPassApplyContext();
    // The log is read after everything has been destroyed, so an error during the clean-up fails
    // the test as well.
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
}
