// The uniform cache of GLSL programs on the fake GL: values reach a GL
// program only when they changed after it last received values.

#include <cstring>

#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/DeviceOnFakeGL.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

namespace
{
constexpr char kProgramText[] = "#ifdef VERTEX\n#ifndef FENRA_RUNTIME_INSTANCING_ARRAY_SIZE\n#define "
                                "FENRA_RUNTIME_INSTANCING_ARRAY_SIZE 1\n#endif\nin vec4 in_POSITION0;\nvoid main() "
                                "{}\n#endif\n#ifdef FRAGMENT\nvoid main() {}\n#endif\n";

class GlslUniformCache : public DeviceOnFakeGL
{
protected:
    void SetUp() override
    {
        DeviceOnFakeGL::SetUp();
        GL().programIntegers[GL_ACTIVE_UNIFORM_BLOCKS] = 0;
        GL().uniforms = {{"_CacheColor", 1, GL_FLOAT_VEC4, 10},
                         {"_CacheArray[0]", 17, GL_FLOAT, 11},
                         {"_CacheInt", 1, GL_INT, 12},
                         {"_CacheMatrix3", 1, GL_FLOAT_MAT3, 13}};
        info.featureMask = kGpuProgramWantsUniformIndexTable;
        program = FENRA_NEW(GlslGpuProgramGLES, kMemGfxDevice)(*device, kProgramText, sizeof(kProgramText), info);
        ASSERT_TRUE(program->IsSupported());
        ASSERT_NE(nullptr, info.reflected);
    }
    void TearDown() override
    {
        FENRA_DELETE(program, kMemGfxDevice);
        GL().uniforms.clear();
        GL().programIntegers.clear();
    }

    // Applies the sheet's values and draws once; returns the glUniform calls made.
    std::vector<std::string> ApplyAndDraw(const ShaderPropertySheet& sheet, int arraySize = 0)
    {
        dynamic_array<uint8_t> values(kMemShader);
        WriteValueBuffer(*info.reflected, &sheet, nullptr, nullptr, values, 0, nullptr);
        program->ApplyGpuProgramParameters(counter, *info.reflected, values.data(), false);
        ++counter;
        GL().ClearCalls();
        program->PrepareForDraw(counter, arraySize);
        std::vector<std::string> uploads;
        for (const std::string& call : GL().calls)
            if (call.rfind("glUniform", 0) == 0 && call != "glUniformBlockBinding")
                uploads.push_back(call);
        return uploads;
    }

    GpuProgramCreateInfo info;
    GlslGpuProgramGLES* program = nullptr;
    uint32_t counter = 1;
};
} // namespace

TEST_F(GlslUniformCache, UnchangedValuesAreNotUploadedAgain)
{
    ShaderPropertySheet sheet(kMemShader);
    sheet.SetVector(FastPropertyName::GetID("_CacheColor"), {1, 2, 3, 4}, 0);
    const std::vector<std::string> first = ApplyAndDraw(sheet);
    // Every value is new on the first draw, the 3x3 matrix included.
    EXPECT_EQ(4u, first.size());
    EXPECT_EQ(1, std::count(first.begin(), first.end(), "glUniformMatrix3fv"));

    // Same values again: only the 17-element array, which is stamped without comparison.
    EXPECT_EQ((std::vector<std::string>{"glUniform1fv"}), ApplyAndDraw(sheet));

    sheet.SetVector(FastPropertyName::GetID("_CacheColor"), {5, 6, 7, 8}, 0);
    const std::vector<std::string> changed = ApplyAndDraw(sheet);
    EXPECT_EQ(2u, changed.size());
    EXPECT_EQ(1, std::count(changed.begin(), changed.end(), "glUniform4fv"));
}

TEST_F(GlslUniformCache, IntegersTruncateTowardZero)
{
    const int id = FastPropertyName::GetID("_CacheInt");
    ShaderPropertySheet sheet(kMemShader);
    const auto intValue = [&] {
        for (size_t i = 0; i < program->GetValueSlots().size(); ++i)
            if (program->GetValueSlots()[i].nameId == id)
                return int32_t(program->GetValueCache()[program->GetValueSlots()[i].cacheOffset]);
        return int32_t(-99);
    };
    sheet.SetFloat(id, 0, 2.9f);
    ApplyAndDraw(sheet);
    EXPECT_EQ(2, intValue());
    sheet.SetFloat(id, 0, -2.9f);
    ApplyAndDraw(sheet);
    EXPECT_EQ(-2, intValue());
}

TEST_F(GlslUniformCache, ALaterVariantCatchesUpOnItsFirstDraw)
{
    ShaderPropertySheet sheet(kMemShader);
    const int color = FastPropertyName::GetID("_CacheColor");
    sheet.SetVector(color, {1, 1, 1, 1}, 0);
    ApplyAndDraw(sheet);
    // Variant for size 4 is built and receives every value.
    EXPECT_EQ(4u, ApplyAndDraw(sheet, 4).size());
    ASSERT_EQ(2u, program->GetVariantCount());
    // Back on the first variant a colour change is uploaded at once ...
    sheet.SetVector(color, {2, 2, 2, 2}, 0);
    std::vector<std::string> first = ApplyAndDraw(sheet, 0);
    EXPECT_EQ(1, std::count(first.begin(), first.end(), "glUniform4fv"));
    // ... unchanged draws with it upload only the array ...
    EXPECT_EQ((std::vector<std::string>{"glUniform1fv"}), ApplyAndDraw(sheet, 0));
    // ... and the second variant gets the colour on its next draw, much later.
    std::vector<std::string> second = ApplyAndDraw(sheet, 4);
    EXPECT_EQ(1, std::count(second.begin(), second.end(), "glUniform4fv"));
}

TEST_F(GlslUniformCache, AnEmptyProgramHasNoVariantAndCallsNothing)
{
    GpuProgramCreateInfo emptyInfo;
    GlslGpuProgramGLES empty(*device, "", 0, emptyInfo);
    EXPECT_TRUE(empty.IsSupported());
    EXPECT_EQ(0u, empty.GetVariantCount());
    GL().ClearCalls();
    const uint8_t stream[4] = {0xFF, 0xFF, 0, 0};
    empty.ApplyGpuProgramParameters(counter, GpuProgramParamTable(), stream, true);
    empty.PrepareForDraw(counter, 0);
    EXPECT_TRUE(GL().calls.empty());
}
