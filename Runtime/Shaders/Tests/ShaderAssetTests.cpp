/*
 * Takes Shader objects through loading, fallback, recheck and destruction, and checks the runtime
 * form, the support flag, the shadow caster and the last set pass after a step. A test either
 * reads a stream form and awakes the shader, or installs a hand-made runtime form with
 * SetGloamtexShader. Fallbacks and rechecks are queued first and take effect in
 * ProcessPendingShaderChanges, so the expectations come after that call. The default runtime form
 * belongs to the error shader: the first fixture runs without one, the later two load one through
 * the builtin resource manager. The last set pass is global state that outlives a test.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/SerializedFileWriter.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Runtime/LastSetPass.h"
#include "Runtime/Shaders/Serialized/SerializedShader.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedAsyncReadManager.h"
#include "Tests/Support/ShaderStreamForms.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// Carries the declared name, not the object name, and ends in a newline because CountLines
// compares whole strings.
const char* const kUnsupported = "Unsupported: 'Test/Declared' - Setting to default shader.\n";

// Reads a stream form with the declared name "Test/Declared" into the shader.
void ReadDeclared(Shader& shader)
{
    SerializedShader parsed;
    parsed.m_Name = "Test/Declared";
    // The object name "Asset" differs from the declared name on purpose, so a test can tell which
    // of the two GetName returns.
    const dynamic_array<uint8_t> bytes = WriteShaderStream("Asset", parsed, {});
    MemoryCacheReader source(bytes);
    StreamReadTransfer transfer(kNoTransferInstructionFlags, kMemTest);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    shader.TransferStreamRead(transfer);
    transfer.GetCachedReader().End();
}

// Counts exact matches: each comparison adds 0 or 1, and a line that merely contains the text adds
// nothing.
int CountLines(const LogCapture& log, const std::string& text)
{
    int count = 0;
    for (const LogCapture::ConsoleLine& line : log.GetConsoleLines())
        count += line.text == text;
    return count;
}

// Owns one shader for the length of a test. It is held by reference, so the destructor has to free
// it explicitly.
class ShaderAssetTest : public testing::Test
{
protected:
    ShaderAssetTest() : shader(*MakeShaderObject()) {}
    ~ShaderAssetTest() override
    {
        DestroyAndFreeObject(&shader);
        // Runs the queue once more after the destroy, so that changes a test left pending do not
        // carry over into the next one.
        Shader::ProcessPendingShaderChanges();
        gLastSetPassShaderID = 0;
    }

    Shader& shader;
};

// No error shader exists here, so the default runtime form is null.
TEST_F(ShaderAssetTest, AnUnsupportedShaderWarnsKeepsItsNameAndRebuildsOnReload)
{
    // The null results further down depend on this, so the test stops here if an error shader is
    // present.
    ASSERT_EQ(GetDefaultGloamtexShader(), nullptr);
    ReadDeclared(shader);
    LogCapture log;
    shader.AwakeAfterLoad(kAwakeAfterLoad);
    // Two messages give four lines, since each is split into a prefix and its text. The size is
    // asserted because the lines are indexed next.
    ASSERT_EQ(log.GetConsoleLines().size(), 4u) << "the build's message, then the asset's";
    EXPECT_EQ(log.GetConsoleLines()[0].text, "ERROR: Shader ");
    EXPECT_EQ(log.GetConsoleLines()[1].text,
              "Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)");
    EXPECT_EQ(log.GetConsoleLines()[2].text, "WARNING: Shader ");
    EXPECT_EQ(log.GetConsoleLines()[3].text, kUnsupported);
    EXPECT_TRUE(log.GetEntries().empty()) << "console lines only";
    // The declared name survives although the parsed form it came from is gone.
    EXPECT_STREQ(shader.GetName(), "Test/Declared");
    EXPECT_FALSE(shader.IsSupported());
    EXPECT_EQ(shader.GetParsedForm(), nullptr) << "released after the build";
    EXPECT_TRUE(shader.GetCompiledProgramData().empty());

    // The queries see no sub-shaders while the default is null.
    int passIndex = -1;
    EXPECT_EQ(shader.GetActiveSubShaderIndex(), 0);
    EXPECT_EQ(shader.FindSubShaderWithTagValue(gTagLightMode, gTagVertex), -1);
    EXPECT_EQ(shader.GetShadowCasterPassForSubShader(0, &passIndex), nullptr);
    EXPECT_EQ(passIndex, 0);

    // A reload: a fresh parsed form is read, and the next awake builds again.
    shader.PrepareAfterLoad();
    ReadDeclared(shader);
    ASSERT_NE(shader.GetParsedForm(), nullptr);
    shader.AwakeAfterLoad(kAwakeAfterLoad);
    // The same capture spans both builds, so the count is cumulative: one line from the first
    // awake and one from the second.
    EXPECT_EQ(CountLines(log, kUnsupported), 2);
    EXPECT_EQ(shader.GetParsedForm(), nullptr);
    // The second build released its parsed form and no new one was read, so this awake has nothing
    // to build from.
    shader.AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(CountLines(log, kUnsupported), 2) << "nothing due: no third build";
}

TEST_F(ShaderAssetTest, ShadowCasterPassesAndTagLookups)
{
    const int shadowCaster = gTagShadowCaster;
    GloamtexPass* caster = MakePass(shadowCaster);
    // Each inner list is one sub-shader. The caster is pass 1 of sub-shader 2, which gives the
    // shader-wide pass and the index 1 expected below.
    GloamtexShader* runtime = MakeRuntimeShader({{MakePass(gTagVertex)}, {MakePass()}, {MakePass(), caster}});
    // The field is non-zero, yet the sub-shader counts as casting no shadows, because the low byte
    // decides. Its lookup therefore gives null and does not use the shader-wide pass.
    runtime->m_SubShaders[0]->m_CastsShadows = 0x100;  // low byte 0
    // The tag is set on the sub-shader itself. Sub-shader 0 has a pass made with the same tag, but
    // the lookup skips it and returns 1.
    runtime->m_SubShaders[1]->m_Tags[gTagLightMode] = gTagVertex;
    runtime->m_SubShaders[2]->m_ShadowCasterPassIndex = 1;
    shader.SetGloamtexShader(runtime);
    EXPECT_TRUE(shader.IsSupported());
    EXPECT_EQ(shader.GetShadowCasterPass(), caster);
    EXPECT_EQ(shader.GetShadowCasterPassIndex(), 1);

    int passIndex = -1;
    EXPECT_EQ(shader.GetShadowCasterPassForSubShader(0, &passIndex), nullptr);
    EXPECT_EQ(passIndex, 0);
    EXPECT_EQ(shader.GetShadowCasterPassForSubShader(1, &passIndex), caster) << "-1: the shader-wide pass";
    EXPECT_EQ(passIndex, 1);
    EXPECT_EQ(shader.GetShadowCasterPassForSubShader(2, &passIndex), caster);
    // Index 3 is one past the last of the three sub-shaders and gives null.
    EXPECT_EQ(shader.GetShadowCasterPassForSubShader(3, &passIndex), nullptr);
    EXPECT_EQ(shader.FindSubShaderWithTagValue(gTagLightMode, gTagVertex), 1);
    // This value was given to a pass and to no sub-shader, so the search finds nothing.
    EXPECT_EQ(shader.FindSubShaderWithTagValue(gTagLightMode, shadowCaster), -1);
}

TEST_F(ShaderAssetTest, ADoubleFallbackSwitchesOnceAndARecheckWithoutSubShadersFallsBackInTheSameStep)
{
    shader.SetGloamtexShader(MakeRuntimeShader({{MakePass()}}));
    // A shader queued twice and a null entry must both be harmless when the queue is processed.
    Shader::QueueFallbackToDefault(&shader);
    Shader::QueueFallbackToDefault(&shader);
    Shader::QueueFallbackToDefault(nullptr);
    gLastSetPassShaderID = shader.GetInstanceID();
    // Any value other than -1 would do: the change to -1 shows that replacing the runtime form
    // invalidated the state.
    gLastSetPassState = 7;
    Shader::ProcessPendingShaderChanges();
    // The default form is null in this fixture, so falling back leaves the shader without
    // sub-shaders and without a shadow caster.
    EXPECT_FALSE(shader.IsSupported());
    EXPECT_EQ(gLastSetPassState, -1);
    EXPECT_EQ(shader.GetShadowCasterPass(), nullptr);

    // A use pass is never supported: the only sub-shader goes, then the shader.
    GloamtexPass* usePass = MakePass();
    usePass->m_Kind = kGloamtexPassUse;
    Shader* other = MakeShaderObject("Other");
    other->SetGloamtexShader(MakeRuntimeShader({{usePass}, {MakePass(gTagShadowCaster)}}));
    // Turns the second sub-shader's pass into a use pass as well, so the recheck has nothing to
    // keep. Its shadow caster tag gives the shader a caster to lose.
    other->GetGloamtexShader()->m_SubShaders[1]->m_Passes[0]->m_Kind = kGloamtexPassUse;
    ASSERT_NE(other->GetShadowCasterPass(), nullptr);
    Shader::QueueSubShaderRecheck(other);
    // One call both drops the sub-shaders and falls back; the fallback does not wait for another
    // round of processing.
    Shader::ProcessPendingShaderChanges();
    EXPECT_FALSE(other->IsSupported());
    EXPECT_EQ(other->GetShadowCasterPass(), nullptr);
    // The fixture frees just its own shader, so this one is destroyed here.
    DestroyAndFreeObject(other);
}

TEST_F(ShaderAssetTest, ARecheckKeepsTheSupportedSubShadersAndRefreshesTheShadowCaster)
{
    GloamtexPass* usedCaster = MakePass(gTagShadowCaster);
    usedCaster->m_Kind = kGloamtexPassUse;
    GloamtexPass* caster = MakeRunnablePass(gTagShadowCaster);
    shader.SetGloamtexShader(MakeRuntimeShader({{usedCaster}, {MakeRunnablePass(), caster}}));
    // Before the recheck the first tagged pass wins, even though it is a use pass.
    EXPECT_EQ(shader.GetShadowCasterPass(), usedCaster);
    Shader::QueueSubShaderRecheck(&shader);
    Shader::ProcessPendingShaderChanges();
    EXPECT_TRUE(shader.IsSupported());
    // The use pass takes sub-shader 0 with it, and the runnable one moves into its place. The
    // shadow caster must be looked up again, or it would still refer to the removed pass; its
    // index goes from 0 to 1.
    ASSERT_EQ(shader.GetGloamtexShader()->m_SubShaders.size(), 1u);
    EXPECT_EQ(shader.GetShadowCasterPass(), caster);
    EXPECT_EQ(shader.GetShadowCasterPassIndex(), 1);
}

TEST_F(ShaderAssetTest, RebuildingOrDestroyingTheLastSetPassShaderInvalidatesItsState)
{
    shader.SetGloamtexShader(MakeRuntimeShader({{MakePass()}}));
    // Makes this shader the last one set, which is the condition for its rebuild to reset the
    // state.
    gLastSetPassShaderID = shader.GetInstanceID();
    gLastSetPassState = 3;
    LogCapture log;
    shader.CreateRuntimeShader();
    EXPECT_EQ(gLastSetPassState, -1) << "rebuilt";

    // Destruction is tried on a second shader, because the fixture destroys its own one later.
    Shader* other = MakeShaderObject();
    other->SetGloamtexShader(MakeRuntimeShader({{MakePass()}}));
    gLastSetPassShaderID = other->GetInstanceID();
    gLastSetPassState = 4;
    DestroyAndFreeObject(other);
    EXPECT_EQ(gLastSetPassState, -1) << "destroyed";
}

using ErrorShaderTest = BuiltinErrorShaderTest;

TEST_F(ErrorShaderTest, TheErrorShaderLoadsOnceAndAgainAfterItWasDestroyed)
{
    LogCapture log;
    // This query reports an error shader that is already loaded and does not load one itself;
    // GetErrorShader does.
    EXPECT_EQ(Shader::GetLoadedErrorShader(), nullptr);
    Shader* errorShader = Shader::GetErrorShader();
    ASSERT_NE(errorShader, nullptr);
    EXPECT_EQ(Shader::GetErrorShader(), errorShader);
    EXPECT_EQ(Shader::GetLoadedErrorShader(), errorShader);
    // Compares the two pointers and nothing more. The test with an error shader that builds
    // asserts that the form is not null.
    EXPECT_EQ(GetDefaultGloamtexShader(), errorShader->GetGloamtexShader());
    EXPECT_EQ(Shader::GetClearShader(), nullptr) << "not in the file";
    EXPECT_TRUE(log.HasMessage("The resource Internal-Clear.shader could not be loaded from the resource file!"));

    // Kept as a number, since the pointer must not be used once the resource is unloaded.
    const int firstID = errorShader->GetInstanceID();
    GetBuiltinResourceManager()->UnloadResource(Shader::s_ClassTypeRecord, "Internal-ErrorShader.shader");
    EXPECT_EQ(Shader::GetLoadedErrorShader(), nullptr);
    Shader* reloaded = Shader::GetErrorShader();
    ASSERT_NE(reloaded, nullptr);
    // The reloaded object takes the old instance ID, so references by ID resolve to it again.
    EXPECT_EQ(reloaded->GetInstanceID(), firstID);
    EXPECT_EQ(Object::FindLiveObject(firstID), reloaded);
    // The largest 32-bit signed value, so no int LOD lies above it.
    EXPECT_EQ(Shader::GetGlobalMaximumLOD(), 2147483647);
}

// An error shader that builds: one sub-shader of two grab passes, which need no programs.
class BuildingErrorShaderTest : public BuiltinErrorShaderTest
{
protected:
    // The capability is global, so it is put back to 0 for the tests that follow.
    ~BuildingErrorShaderTest() override { GetGraphicsCaps().npotSupportRT = 0; }
    void FillErrorShader(Shader& shader) override
    {
        SerializedPass grab;
        grab.m_Type = kSerializedPassGrab;
        SerializedSubShader subShader;
        // push_back stores copies, so one local pass serves for both.
        subShader.m_Passes.push_back(grab);
        subShader.m_Passes.push_back(grab);
        shader.GetParsedForm()->m_SubShaders.push_back(subShader);
    }
};

// Shaders that fell back before the error shader was destroyed and loaded
// again keep the default form: they stay unsupported and none of them frees it.
TEST_F(BuildingErrorShaderTest, AReloadedErrorShaderKeepsTheDefaultFormOfTheShadersThatFellBack)
{
    LogCapture log;
    // Set before the first load, so that it is in place when the error shader is built.
    GetGraphicsCaps().npotSupportRT = 2;
    Shader* errorShader = Shader::GetErrorShader();
    ASSERT_NE(errorShader, nullptr);
    GloamtexShader* defaultForm = GetDefaultGloamtexShader();
    ASSERT_NE(defaultForm, nullptr);
    ASSERT_EQ(errorShader->GetGloamtexShader(), defaultForm);
    // Two shaders share the form, so that the second can be checked after the first has been
    // destroyed.
    Shader* fallenBack[2] = {};
    for (Shader*& shader : fallenBack)
    {
        shader = MakeShaderObject();
        ReadDeclared(*shader);
        // The declared form has no sub-shaders, so the build fails and the shader takes the
        // default form by pointer, not as a copy.
        shader->AwakeAfterLoad(kAwakeAfterLoad);
        ASSERT_EQ(shader->GetGloamtexShader(), defaultForm);
    }

    GetBuiltinResourceManager()->UnloadResource(Shader::s_ClassTypeRecord, "Internal-ErrorShader.shader");
    Shader* reloaded = Shader::GetErrorShader();
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(GetDefaultGloamtexShader(), defaultForm);
    // The reloaded error shader adopts the existing form. A new one would leave the fallen back
    // shaders with a form that is no longer the default.
    EXPECT_EQ(reloaded->GetGloamtexShader(), defaultForm);
    for (Shader* shader : fallenBack)
    {
        EXPECT_FALSE(shader->IsSupported());
        EXPECT_EQ(shader->GetGloamtexShader(), defaultForm);
        DestroyAndFreeObject(shader);
    }
    EXPECT_EQ(GetDefaultGloamtexShader(), defaultForm) << "still alive for the next fallback";
}
} // namespace
