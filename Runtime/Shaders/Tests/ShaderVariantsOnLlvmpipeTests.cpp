// A GLSL program blob on llvmpipe, directly and from the render thread: read
// into a variant, which gets its GL program when it is first selected, with
// the uniforms the device reflects in its parameters and in the pass's
// property set.

#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Shaders/Runtime/CreateSubProgram.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Runtime/GloamtexProgramSet.h"
#include "Runtime/Shaders/Runtime/GloamtexSubProgram.h"
#include "Runtime/Shaders/Runtime/ProgramBlob.h"
#include "Runtime/Shaders/Runtime/ProgramBlobWriter.h"
#include "Runtime/Shaders/Serialized/SerializedSubProgram.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Tests/Support/GfxDeviceOnLlvmpipe.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// One text holds both stages, told apart by the VERTEX and FRAGMENT defines. Each stage declares
// one uniform and uses it in its output, because a GL linker may drop a uniform that has no effect
// and the device would then have nothing to reflect.
constexpr const char* kVariantPassText = "#version 300 es\n"
                                  "#ifdef VERTEX\n"
                                  "in vec4 in_POSITION0;\nuniform vec4 _VariantOffset;\n"
                                  "void main() { gl_Position = in_POSITION0 + _VariantOffset; }\n"
                                  "#endif\n"
                                  "#ifdef FRAGMENT\n"
                                  "precision highp float;\nuniform vec4 _VariantTint;\nout vec4 o;\n"
                                  "void main() { o = _VariantTint; }\n"
                                  "#endif\n";
}  // namespace

using ShaderVariantsThroughTheDevice = GfxDeviceOnLlvmpipe;

// Follows one variant from written blob to parsed sub-program to first selection, comparing its
// state before and after, since the GL program and the reflected uniforms are expected only from
// the selection on.
TEST_F(ShaderVariantsThroughTheDevice, AGlslBlobGetsItsProgramAtFirstSelection)
{
    LogCapture log;
    Shader* shader = MakeShaderObject("Test/Glsl");

    SerializedSubProgram written;
    written.m_GpuProgramType = kGlslES3ProgramType;
    // The code is copied by its string length, so the terminating zero is not part of the blob's
    // program text.
    written.m_ProgramCode.assign(reinterpret_cast<const uint8_t*>(kVariantPassText),
                                 reinterpret_cast<const uint8_t*>(kVariantPassText) + std::strlen(kVariantPassText));
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    WriteProgramBlob(written, kProgramBlobMultisampleVersion + 1, blob);
    SerializedSubProgram* parsed = ParseProgramBlob(blob.data(), blob.data() + blob.size());
    ASSERT_NE(nullptr, parsed);

    // Handed over by address and filled during selection, so it has to outlive the variant's use
    // further down.
    PropertyIdSet passProperties;
    GloamtexSubProgram* variant = CreateSubProgram(*parsed, &passProperties, *shader);
    // The parsed form goes before the variant is used, so the later checks also show that the
    // variant manages without it.
    FENRA_DELETE(parsed, kMemShader);
    ASSERT_NE(nullptr, variant);
    EXPECT_EQ(nullptr, variant->GetGpuProgram()) << "made when first selected";
    EXPECT_TRUE(passProperties.empty()) << "a GLSL blob lists no parameters";

    GloamtexProgramSet* set = FENRA_NEW(GloamtexProgramSet, kMemShader)(1);
    set->AddSubProgram(variant);
    int status = kSelectFine;
    EXPECT_EQ(variant, set->GetSubProgramForKeywords(ShaderKeywordSet(), nullptr, status));
    EXPECT_EQ(kSelectFine, status);
    ASSERT_NE(nullptr, variant->GetGpuProgram());
    EXPECT_TRUE(variant->GetGpuProgram()->IsSupported()) << log.GetConsoleText();
    EXPECT_EQ(1, variant->GetVertexInput()) << "the position";

    const int offset = FastPropertyName::GetID("_VariantOffset");
    const int tint = FastPropertyName::GetID("_VariantTint");
    // Compared as a whole set, so an additional property would fail the test just as a missing one
    // would.
    EXPECT_EQ((PropertyIdSet{offset, tint}), passProperties);
    int reflected = 0;
    // The or yields 0 or 1 for a record, so other reflected values do not disturb the sum.
    for (const ValueParamRecord& value : variant->GetParams().values)
        reflected += value.nameId == offset || value.nameId == tint;
    EXPECT_EQ(2, reflected);

    set->Release();
    DestroyAndFreeObject(shader);
    // The log is read after the set and the shader are gone, so errors logged while they are torn
    // down count too.
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
}
