// Selection over the stages of a pass: a failing variant excluded for the
// whole pass, the retry, its removal, the unsupported pass and the queued
// re-check of the shader, which then falls back.

#include <gtest/gtest.h>

#include "Runtime/Shaders/Runtime/GloamtexPassState.h"
#include "Runtime/Shaders/Runtime/GloamtexSubProgram.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/Shaders/Tests/ProgramTestDevice.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Builds a set for one stage in which all variants share the same keywords. The caller receives a
// reference of its own and has to release it once the set has been given to a pass state.
GloamtexProgramSet* StageSet(int stage, std::initializer_list<const char*> codes, const ShaderKeywordSet& keywords)
{
    GloamtexProgramSet* set = FENRA_NEW(GloamtexProgramSet, kMemShader)(stage);
    for (const char* code : codes)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        // Exactly four bytes are copied, without a terminator, so each code must have at least
        // four characters. "good" and "fail" both fit.
        bytes.assign(reinterpret_cast<const uint8_t*>(code), reinterpret_cast<const uint8_t*>(code) + 4);
        set->AddSubProgram(FENRA_NEW(GloamtexSubProgram, kMemShader)("Test", 0, bytes, nullptr, keywords));
    }
    return set;
}

// A pass whose vertex stage has one variant with the given code and whose fragment stage one that works.
GloamtexPass* PassWithVertexCode(const char* code, const ShaderKeywordSet& vertexKeywords)
{
    GloamtexPass* pass = MakePass();
    GloamtexProgramSet* vertex = StageSet(1, {code}, vertexKeywords);
    ShaderKeywordSet fragmentKeywords;
    // The fragment variant gets a keyword of its own, so that removing the vertex variant's
    // keyword set from every stage does not take this one with it.
    fragmentKeywords.Enable(ShaderKeywordRegistry::Register("PASS_FRAGMENT_ONLY"));
    GloamtexProgramSet* fragment = StageSet(2, {"good"}, fragmentKeywords);
    pass->m_State.SetProgramSet(1, vertex);
    pass->m_State.SetProgramSet(2, fragment);
    // The state holds the sets by now. Releasing them earlier would give up the last reference
    // before the state had taken its own.
    vertex->Release();
    fragment->Release();
    return pass;
}

class PassSelectionTest : public testing::Test
{
protected:
    PassSelectionTest() : shader(*MakeShaderObject("Test/Selection")) {}
    ~PassSelectionTest() override
    {
        DestroyAndFreeObject(&shader);
        // A test can end with a re-check still queued. Running the queue here keeps that from
        // spilling over into the next test.
        Shader::ProcessPendingShaderChanges();
    }

    // Declared first, so the test device is in place before the shader is made and goes away after
    // the destructor body has destroyed it.
    ProgramTestDevice device;
    Shader& shader;
    GloamtexSubProgram* selected[kShaderStageCount] = {};
};
}  // namespace

TEST_F(PassSelectionTest, WorkingVariantsAreSelectedPerStage)
{
    GloamtexPass* pass = PassWithVertexCode("good", ShaderKeywordSet());
    shader.SetGloamtexShader(MakeRuntimeShader({{pass}}));
    pass->m_State.SelectPrograms(&shader, ShaderKeywordSet(), selected);
    ASSERT_NE(nullptr, selected[1]);
    ASSERT_NE(nullptr, selected[2]);
    EXPECT_EQ(nullptr, selected[0]);
    EXPECT_TRUE(selected[1]->HasUsableGpuProgram());
    // A successful selection must not ask for a re-check, and running the queue would expose one
    // as a shader that lost its support.
    Shader::ProcessPendingShaderChanges();
    EXPECT_TRUE(shader.IsSupported()) << "nothing queued";
}

TEST_F(PassSelectionTest, ALoneFailingVariantMakesThePassUnsupportedAndQueuesARecheck)
{
    const ShaderKeywordSet none;
    GloamtexPass* pass = PassWithVertexCode("fail", none);
    shader.SetGloamtexShader(MakeRuntimeShader({{pass}}));
    ShaderKeywordSet wanted;
    // No variant has this keyword, so the vertex variant without keywords is the one tried. The
    // requested set and the variant's own set are therefore two different sets, and both are
    // expected to be marked as failed below.
    wanted.Enable(ShaderKeywordRegistry::Register("PASS_WANTED"));

    pass->m_State.SelectPrograms(&shader, wanted, selected);
    for (GloamtexSubProgram* program : selected)
        EXPECT_EQ(nullptr, program) << "no error shader exists here, so every stage has none";
    EXPECT_TRUE(pass->m_State.IsUnsupported());
    EXPECT_EQ(0u, pass->m_State.GetProgramSet(1)->GetSubProgramCount()) << "the failed variant is removed";
    EXPECT_EQ(1u, pass->m_State.GetProgramSet(2)->GetSubProgramCount()) << "the other keyword set stays";
    EXPECT_TRUE(pass->m_State.IsFailed(wanted));
    EXPECT_TRUE(pass->m_State.IsFailed(none));
    EXPECT_TRUE(pass->m_State.GetProgramSet(2)->IsFailed(wanted)) << "failed for every stage of the pass";

    LogCapture log;
    // The selection itself just marks the pass and queues the work. The shader loses its support
    // when the queue is run, not before.
    Shader::ProcessPendingShaderChanges();
    EXPECT_FALSE(shader.IsSupported()) << "the re-check removed its only sub-shader";
}

TEST_F(PassSelectionTest, AKeywordSetRefusedAtBuildTimeLosesEveryVariant)
{
    ShaderKeywordSet refused;
    refused.Enable(ShaderKeywordRegistry::Register("PASS_REFUSED"));
    GloamtexProgramSet* vertex = StageSet(1, {"good"}, refused);
    // A second variant of the same keywords, whose program the device refused before it was added.
    dynamic_array<uint8_t> failCode(kMemTempAlloc);
    failCode.assign(reinterpret_cast<const uint8_t*>("fail"), reinterpret_cast<const uint8_t*>("fail") + 4);
    GloamtexSubProgram* bad = FENRA_NEW(GloamtexSubProgram, kMemShader)("Test", 0, failCode, nullptr, refused);
    // The program has to fail before the variant is added, so that the set already knows of the
    // failure and the state can take it over in SetProgramSet, without any selection having run.
    bad->EnsureGpuProgram();
    vertex->AddSubProgram(bad);
    GloamtexProgramSet* fragment = StageSet(2, {"good"}, ShaderKeywordSet());

    GloamtexPassState state;
    state.SetProgramSet(1, vertex);
    state.SetProgramSet(2, fragment);
    vertex->Release();
    fragment->Release();
    EXPECT_TRUE(state.IsFailed(refused)) << "copied from the set";
    // A failed keyword set alone does not make the pass unsupported. That follows once
    // RemoveFailedVariants has left a stage with no variants.
    EXPECT_FALSE(state.IsUnsupported());
    state.RemoveFailedVariants();
    // Removal goes by keywords and not by program, so the working variant leaves along with the
    // refused one. The fragment variant has no keywords and stays.
    EXPECT_EQ(0u, state.GetProgramSet(1)->GetSubProgramCount());
    EXPECT_EQ(1u, state.GetProgramSet(2)->GetSubProgramCount());
    EXPECT_TRUE(state.IsUnsupported());

    GloamtexPassState empty;
    empty.SetProgramSet(1, nullptr);
    EXPECT_TRUE(empty.IsUnsupported()) << "a stage set without variants";
}

TEST_F(PassSelectionTest, ASelectionsStagesAreItsVariantsGpuProgramsAndTablesUntilAVariantIsRemoved)
{
    const ShaderKeywordSet none;
    // Two pass states use this vertex set. Whatever one of them removes from it disappears for the
    // other as well, which the second half of the test relies on.
    GloamtexProgramSet* shared = StageSet(1, {"good"}, none);
    GloamtexProgramSet* working = StageSet(2, {"good"}, none);
    GloamtexProgramSet* failing = StageSet(2, {"fail"}, none);
    GloamtexPassState first;
    first.SetProgramSet(1, shared);
    first.SetProgramSet(2, working);
    GloamtexPassState second;
    second.SetProgramSet(1, shared);
    second.SetProgramSet(2, failing);
    // Checks that the three arrays agree in each stage: where a program is present, its GPU
    // program and parameter table stand beside it, and where there is none, both of those are null
    // too.
    auto expectStagesOfVariants = [](const PassPrograms& stages, const char* when) {
        for (int stage = 0; stage < kShaderStageCount; ++stage)
        {
            const GloamtexSubProgram* program = stages.programs[stage];
            EXPECT_EQ(program != nullptr ? program->GetGpuProgram() : nullptr, stages.gpuPrograms[stage])
                << when << ", stage " << stage;
            EXPECT_EQ(program != nullptr ? &program->GetParams() : nullptr, stages.parameters[stage])
                << when << ", stage " << stage;
        }
    };

    PassPrograms unkept;
    const PassPrograms& selection = first.SelectPrograms(nullptr, none, unkept);
    ASSERT_NE(nullptr, selection.gpuPrograms[1]);
    expectStagesOfVariants(selection, "first selection");
    EXPECT_EQ(&selection, &first.SelectPrograms(nullptr, none, unkept)) << "the same keywords reuse the kept stages";

    // The other pass's failure removes the shared variant: its program is not handed out again.
    LogCapture log;
    // The failing fragment variant has the same empty keyword set as the shared vertex variant, so
    // excluding that set for the whole pass empties the shared set too. No shader is passed, so a
    // null one has to be accepted.
    second.SelectPrograms(nullptr, none, selected);
    ASSERT_EQ(0u, shared->GetSubProgramCount());
    // The keywords are the same as before, so a selection kept from the first call would still
    // point at the removed variant. The kept stages must be dropped when a set they came from has
    // changed.
    const PassPrograms& after = first.SelectPrograms(nullptr, none, unkept);
    EXPECT_EQ(nullptr, after.gpuPrograms[1]);
    EXPECT_EQ(nullptr, after.parameters[1]);
    expectStagesOfVariants(after, "after the removal");
    // These give up the references of the test. The two states keep theirs until they go out of
    // scope.
    shared->Release();
    working->Release();
    failing->Release();
}

// The same removal as in the test before, seen through the form of SelectPrograms that fills an
// array of variants.
TEST_F(PassSelectionTest, ARepeatedSelectionFollowsVariantsRemovedThroughASharedSet)
{
    const ShaderKeywordSet none;
    GloamtexProgramSet* shared = StageSet(1, {"good"}, none);
    GloamtexProgramSet* working = StageSet(2, {"good"}, none);
    GloamtexProgramSet* failing = StageSet(2, {"fail"}, none);
    GloamtexPassState first;
    first.SetProgramSet(1, shared);
    first.SetProgramSet(2, working);
    GloamtexPassState second;
    second.SetProgramSet(1, shared);
    second.SetProgramSet(2, failing);

    first.SelectPrograms(nullptr, none, selected);
    // Kept to compare addresses before the removal. It must not be dereferenced after the other
    // pass has removed the variant.
    GloamtexSubProgram* const vertex = selected[1];
    ASSERT_NE(nullptr, vertex);
    first.SelectPrograms(nullptr, none, selected);
    EXPECT_EQ(vertex, selected[1]) << "the same keywords select the same variants";

    // The other pass's failure removes the shared variant of those keywords.
    LogCapture log;
    second.SelectPrograms(nullptr, none, selected);
    ASSERT_EQ(0u, shared->GetSubProgramCount());
    first.SelectPrograms(nullptr, none, selected);
    EXPECT_EQ(nullptr, selected[1]) << "the removed variant is not handed out again";
    // The first pass has lost its vertex variant alone. Its fragment set is not shared, so that
    // stage still gives its variant.
    EXPECT_EQ(working->GetSubProgram(0), selected[2]);
    shared->Release();
    working->Release();
    failing->Release();
}

TEST_F(BuiltinErrorShaderTest, AFailedPassTakesTheErrorShadersPrograms)
{
    ProgramTestDevice device;
    LogCapture log;
    Shader* errorShader = Shader::GetErrorShader();
    ASSERT_NE(nullptr, errorShader);
    GloamtexPass* errorPass = PassWithVertexCode("good", ShaderKeywordSet());
    // The error shader is not made by this test, so its programs are put in here and taken out
    // again at the end.
    errorShader->SetGloamtexShader(MakeRuntimeShader({{errorPass}}));

    Shader& shader = *MakeShaderObject("Test/Failing");
    GloamtexPass* pass = PassWithVertexCode("fail", ShaderKeywordSet());
    shader.SetGloamtexShader(MakeRuntimeShader({{pass}}));
    GloamtexSubProgram* selected[kShaderStageCount] = {};
    pass->m_State.SelectPrograms(&shader, ShaderKeywordSet(), selected);
    // Both stages change over, although the fragment variant of the failing pass would have
    // worked: a pass does not mix its own programs with those of the error shader.
    for (int stage : {1, 2})
    {
        EXPECT_EQ(errorPass->m_State.GetProgramSet(stage)->GetSubProgram(0), selected[stage]) << stage;
        ASSERT_NE(nullptr, selected[stage]);
        // The test never selects from the error pass directly, so the GPU programs must have been
        // made while the failing pass was borrowing them.
        EXPECT_TRUE(selected[stage]->HasUsableGpuProgram()) << "made for the error shader";
    }
    Shader::ProcessPendingShaderChanges();
    // Borrowed programs do not count as support. The queued re-check still finds that the shader
    // has no working pass of its own.
    EXPECT_FALSE(shader.IsSupported());

    DestroyAndFreeObject(&shader);
    errorShader->SetGloamtexShader(nullptr);
}
