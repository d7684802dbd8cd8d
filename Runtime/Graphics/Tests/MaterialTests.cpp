/*
 * Builds shaders and materials in memory and checks how a material keeps two stores of values in
 * step: the saved properties, which are serialized, and the built state, a reference-counted
 * object that snapshots can share. Setters write the built state and, for names the shader
 * declares, the saved values too; setting the shader rebuilds the first from the second. Changing
 * a keyword or a value the render state reads marks the built state dirty until an acquire
 * refreshes it. The fixture destroys whatever its tests put in its list, while the collector test
 * at the end does its own registration and cleanup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/UnloadUnusedAssets.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Runtime/PassRenderState.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/Shaders/Tests/ScopedColorSpace.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
// Properties are looked up by integer id, and the same name gives the same id, so tests can ask
// for it again wherever they need it.
int Id(const char* name)
{
    return FastPropertyName::GetID(name);
}

// A recording device that runs GLES programs.
class GLESRecordingDevice : public RecordingGfxDevice
{
public:
    explicit GLESRecordingDevice(std::vector<std::string>& log) : RecordingGfxDevice(log)
    {
        // Set in the constructor so that the renderer is already right when a test creates its
        // first program.
        SetRenderer(kGfxRendererOpenGLES3x);
    }
};

// Materials of a shader "Test/Lit" declaring "_Glossiness" (0.5), the colour
// "_Color" (white) and the texture "_MainTex"; the shader's state reads
// "_SrcBlend".
class MaterialTest : public testing::Test
{
protected:
    MaterialTest() : shader(MakeLitShader("Test/Lit")) {}
    // Frees what the test left in the list; after a test that called DestroyObjects itself the
    // list is empty and nothing is freed twice.
    ~MaterialTest() override { DestroyObjects(); }

    // Destroys the recorded objects in the order they were added, the fixture's shader first. An
    // object in the list must not be destroyed by a test directly, or it would be freed again
    // here. Clearing the list makes a second call harmless.
    void DestroyObjects()
    {
        for (Object* object : m_Objects)
            DestroyAndFreeObject(object);
        m_Objects.clear();
        Shader::ProcessPendingShaderChanges();
    }

    // Makes a shader with one subshader of two passes and hands it a runtime shader with default
    // values. The shader object joins the list; the runtime shader and its default sheet are given
    // over and are not freed by the tests.
    Shader* MakeLitShader(const char* name)
    {
        Shader* made = MakeShaderObject(name);
        m_Objects.push_back(made);
        GloamtexShader* runtime = MakeRuntimeShader({{MakePass(), MakePass()}});
        // Listed as read by the state but left out of the defaults below, so writing "_SrcBlend"
        // dirties a material's state although the shader declares no such property.
        runtime->m_StatePropertyIDs.push_back(Id("_SrcBlend"));
        auto* defaults = FENRA_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
        defaults->SetFloat(Id("_Glossiness"), 0, 0.5f);
        defaults->SetVector(Id("_Color"), Vector4f(1, 1, 1, 1), kShaderPropertyIsColor);
        defaults->AddTextureProperty(TexturePropertyName(Id("_MainTex")), nullptr);
        runtime->m_DefaultProperties = defaults;
        made->SetGloamtexShader(runtime);
        // Differs from the 2000 a material without a shader reports, so a test can see which of
        // the two a queue came from.
        runtime->m_RenderQueue = 2450;
        return made;
    }

    // Creates a material and records it for destruction. A null shader is accepted and gives a
    // material without a built state.
    Material* Make(Shader* of)
    {
        Material* material = Material::CreateMaterial(of, 0);
        m_Objects.push_back(material);
        return material;
    }
    Material* Make() { return Make(shader); }
    // Takes over materials made in other ways, such as copies, instances and objects produced for
    // reading, so that the fixture frees them as well.
    Material* Keep(Material* material)
    {
        m_Objects.push_back(material);
        return material;
    }

    // Before the shader, which joins it.
    std::vector<Object*> m_Objects;
    Shader* shader;
};

// Built state -----------------------------------------------------------------------

TEST_F(MaterialTest, TwoAcquiresWithoutAChangeHandOutTheSameStateWithTwoMoreReferences)
{
    // Creating the material already builds its state, which it holds with one reference of its
    // own.
    Material* material = Make();
    SharedMaterialData* first = material->AcquireSharedMaterialData();
    SharedMaterialData* second = material->AcquireSharedMaterialData();
    EXPECT_EQ(first, second);
    // One reference is the material's and two belong to the acquires.
    EXPECT_EQ(first->GetRefCount(), 3);
    EXPECT_TRUE(first->IsBuilt());
    EXPECT_EQ(first->shader, shader);
    EXPECT_EQ(first->ownerMaterialID, material->GetInstanceID());
    // Each acquire must be matched by a release, otherwise the state outlives its material.
    first->Release();
    second->Release();
}

TEST_F(MaterialTest, AWriteAfterSharingGoesToACopyAndTheSnapshotKeepsTheOldValue)
{
    Material* material = Make();
    // Raises the count to 2. That is what makes the next write go to a copy: a state with another
    // holder must not change underneath it.
    SharedMaterialData* snapshot = material->AcquireSharedMaterialData();
    material->SetFloat(Id("_Glossiness"), 0.9f);
    EXPECT_NE(material->GetSharedMaterialData(), snapshot);
    EXPECT_EQ(snapshot->GetRefCount(), 1) << "the material let go of it";
    const ShaderPropertySheet& old = snapshot->properties;
    EXPECT_FLOAT_EQ(old.GetFloat(old.FindFloatIndex(Id("_Glossiness"))), 0.5f);
    EXPECT_FLOAT_EQ(material->GetFloat(Id("_Glossiness")), 0.9f);
    snapshot->Release();

    // The sole holder writes in place.
    const SharedMaterialData* own = material->GetSharedMaterialData();
    // With the snapshot released the count is back to 1, so no copy is needed and the address
    // stays the same.
    material->SetFloat(Id("_Glossiness"), 0.1f);
    EXPECT_EQ(material->GetSharedMaterialData(), own);

    // The instancing switch reaches the built state at once, a snapshot keeping the old flag.
    snapshot = material->AcquireSharedMaterialData();
    // The flag is changed on a fresh copy because the snapshot shares the state again, and the
    // copy counts as built without another acquire.
    material->SetEnableInstancingVariants(true);
    EXPECT_TRUE(material->GetSharedMaterialData()->HasFlag(SharedMaterialData::kInstancingVariantsEnabled));
    EXPECT_FALSE(snapshot->HasFlag(SharedMaterialData::kInstancingVariantsEnabled));
    EXPECT_TRUE(material->GetSharedMaterialData()->IsBuilt());
    snapshot->Release();
    material->SetEnableInstancingVariants(false);
    EXPECT_FALSE(material->GetSharedMaterialData()->HasFlag(SharedMaterialData::kInstancingVariantsEnabled));
}

TEST_F(MaterialTest, AKeywordChangeLeavesTheStateNotReadyUntilAnAcquireRefreshesIt)
{
    Material* material = Make();
    // The Try form does no work: it hands out a state that is ready and returns null for one that
    // is not.
    SharedMaterialData* ready = material->TryAcquireSharedMaterialData();
    ASSERT_NE(ready, nullptr);
    ready->Release();

    // Keywords select other programs, so the state stays in place but is marked dirty.
    material->EnableKeyword(core::string("TEST_KEYWORD"));
    EXPECT_EQ(material->TryAcquireSharedMaterialData(), nullptr);
    EXPECT_TRUE(material->GetSharedMaterialData()->HasFlag(SharedMaterialData::kPassStateDirty));
    // The full acquire may do the refresh, and the Try form would succeed again after it.
    SharedMaterialData* refreshed = material->AcquireSharedMaterialData();
    EXPECT_FALSE(refreshed->HasFlag(SharedMaterialData::kPassStateDirty));
    refreshed->Release();

    // A write to a property the state reads makes it dirty; one it does not read leaves it clean.
    material->SetFloat(Id("_Glossiness"), 1.0f);
    EXPECT_FALSE(material->GetSharedMaterialData()->HasFlag(SharedMaterialData::kPassStateDirty));
    // The value 5 itself does not matter; the write counts because the id is in the shader's list
    // of state properties.
    material->SetFloat(Id("_SrcBlend"), 5.0f);
    EXPECT_TRUE(material->GetSharedMaterialData()->HasFlag(SharedMaterialData::kPassStateDirty));
}

TEST_F(MaterialTest, ACopyOfABuiltStateKeepsItsKeyFlagsSheetTagsAndOwner)
{
    // Filled by hand without a material, with a different value in each field, so that a field the
    // copy constructor left out would show up.
    SharedMaterialData source(kMemMaterial);
    source.properties.SetFloat(Id("_Glossiness"), 0, 0.25f);
    source.stateKey = 0x1234;
    source.shadowCasterHash = 0x99;
    source.ownerMaterialID = -42;
    source.SetFlag(SharedMaterialData::kBuilt, true);
    source.SetFlag(SharedMaterialData::kInstancingVariantsEnabled, true);
    source.SetTag(7, 9);
    source.disabledPasses.push_back(11);
    source.keywords.Enable(40);

    SharedMaterialData copy(source);
    // The count is not copied: the new object starts with the one reference of whoever made it.
    EXPECT_EQ(copy.GetRefCount(), 1);
    EXPECT_EQ(copy.GetFlags(), SharedMaterialData::kBuilt | SharedMaterialData::kInstancingVariantsEnabled);
    EXPECT_EQ(copy.stateKey, 0x1234u);
    EXPECT_EQ(copy.shadowCasterHash, 0x99u);
    EXPECT_EQ(copy.ownerMaterialID, -42);
    EXPECT_EQ(copy.properties.GetFloat(copy.properties.FindFloatIndex(Id("_Glossiness"))), 0.25f);
    EXPECT_EQ(copy.GetTag(7), 9);
    ASSERT_EQ(copy.disabledPasses.size(), 1u);
    EXPECT_TRUE(copy.keywords.IsEnabled(40));

    // Tags stay sorted with one pair per tag; a value of 0 removes one.
    copy.SetTag(3, 1);
    // Tag 7 was 9 in the copied list, so this replaces its value; the list then has two entries,
    // (3, 1) and (7, 2).
    copy.SetTag(7, 2);
    ASSERT_EQ(copy.GetTags().size(), 2u);
    EXPECT_EQ(copy.GetTags()[0], SharedMaterialData::TagPair(3, 1));
    EXPECT_EQ(copy.GetTag(7), 2);
    copy.SetTag(3, 0);
    EXPECT_EQ(copy.GetTag(3), 0);
    // The edits above went to the copy's own list.
    EXPECT_EQ(source.GetTag(7), 9);
}

// Properties ------------------------------------------------------------------------------

TEST_F(MaterialTest, AnUndeclaredFloatLivesInTheBuiltSheetOnlyUntilTheShaderIsSetAgain)
{
    Material* material = Make();
    const int undeclared = Id("_NotInTheShader");
    material->SetFloat(undeclared, 3.0f);
    EXPECT_TRUE(material->HasProperty(undeclared));
    EXPECT_FLOAT_EQ(material->GetFloat(undeclared), 3.0f);
    // The saved properties take only declared names, which is why this value cannot be restored
    // later.
    EXPECT_EQ(material->GetSavedProperties().m_Floats.count(undeclared), 0u);

    // A declared one reaches the saved properties too.
    material->SetFloat(Id("_Glossiness"), 0.75f);
    EXPECT_FLOAT_EQ(material->GetSavedProperties().m_Floats.at(Id("_Glossiness")), 0.75f);

    // Even setting the same shader rebuilds the sheet from the shader's defaults and the saved
    // values, and the undeclared float is in neither.
    material->SetShader(shader);
    EXPECT_FALSE(material->HasProperty(undeclared));
    EXPECT_FLOAT_EQ(material->GetFloat(Id("_Glossiness")), 0.75f) << "saved values survive a shader change";
}

TEST_F(MaterialTest, AColourRoundTripsInGammaWhileTheSheetHoldsItLinear)
{
    // Switches the colour space for the length of this test and puts the old one back when it goes
    // out of scope.
    ScopedColorSpace linear(kLinearColorSpace);
    Material* material = Make();
    material->SetColor(Id("_Color"), ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    const ColorRGBAf read = material->GetColor(Id("_Color"));
    EXPECT_NEAR(read.r, 0.5f, 1e-5f);
    EXPECT_NEAR(read.b, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(read.a, 1.0f);
    const ShaderPropertySheet& sheet = material->GetSharedMaterialData()->properties;
    const int offset = sheet.FindVectorOffset(Id("_Color"));
    // The offset is used to address raw bytes below, so a negative result has to end the test
    // here.
    ASSERT_GE(offset, 0);
    float stored[4];
    // The sheet keeps its values as packed bytes, so the four floats are copied out instead of
    // read through a cast pointer.
    std::memcpy(stored, sheet.GetValueBytes() + offset, sizeof(stored));
    // The sRGB curve takes 0.5 to ((0.5 + 0.055) / 1.055) ^ 2.4, about 0.214.
    EXPECT_NEAR(stored[0], 0.214f, 0.001f);
    // Alpha is coverage, not colour, and is stored as given.
    EXPECT_FLOAT_EQ(stored[3], 1.0f);
    // The saved colour stays in gamma, so the stored material does not depend on the colour space
    // in use.
    EXPECT_EQ(material->GetSavedProperties().m_Colors.at(Id("_Color")), ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));

    // One component: alpha is never converted.
    material->SetColorComponent(Id("_Color"), 3, 0.25f);
    EXPECT_FLOAT_EQ(material->GetColor(Id("_Color")).a, 0.25f);
    // Changing alpha must not convert the other three components a second time; red still reads
    // back as 0.5.
    EXPECT_NEAR(material->GetColor(Id("_Color")).r, 0.5f, 1e-5f);
    EXPECT_EQ(material->GetSavedProperties().m_Colors.at(Id("_Color")).a, 0.25f);
}

TEST_F(MaterialTest, MissingPropertiesAreReportedOnlyForASupportedShader)
{
    const int missing = Id("_Missing");
    struct Case
    {
        const char* what;
        Shader* of;
        bool reported;
    };
    // Given no runtime shader, which is what makes it unsupported here.
    Shader* unsupported = MakeShaderObject("Test/Unsupported");
    m_Objects.push_back(unsupported);
    const Case cases[] = {{"supported", shader, true}, {"unsupported", unsupported, false}, {"none", nullptr, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Material* material = Make(c.of);
        // A new capture for each case, so a message from the supported shader cannot count for the
        // two that must stay silent.
        LogCapture log("Material doesn't have");
        // The getters return the same neutral values in all three cases: 0, transparent black, no
        // texture, and a scale of 1 so that coordinates pass through unchanged.
        EXPECT_EQ(material->GetFloat(missing), 0.0f);
        EXPECT_EQ(material->GetColor(missing), ColorRGBAf(0, 0, 0, 0));
        EXPECT_EQ(material->GetTexture(missing), nullptr);
        EXPECT_EQ(material->GetTextureScaleAndOffset(Id("_Missing")).x, 1.0f);
        EXPECT_EQ(log.HasMessage("Material doesn't have a float or range property '_Missing'"), c.reported);
        EXPECT_EQ(log.HasMessage("Material doesn't have a color property '_Missing'"), c.reported);
        EXPECT_EQ(log.HasMessage("Material doesn't have a texture property '_Missing'"), c.reported);
    }
}

TEST_F(MaterialTest, TextureScaleAndOffsetDefaultToIdentityAndFollowTheWriters)
{
    Material* material = Make();
    const int mainTex = Id("_MainTex");
    // The vector holds the scale in x and y and the offset in z and w, so identity is (1, 1, 0,
    // 0).
    const Vector4f unassigned = material->GetTextureScaleAndOffset(mainTex);
    EXPECT_EQ(unassigned.x, 1.0f);
    EXPECT_EQ(unassigned.y, 1.0f);
    EXPECT_EQ(unassigned.z, 0.0f);
    EXPECT_EQ(unassigned.w, 0.0f);
    EXPECT_EQ(material->GetTexture(mainTex), nullptr);

    material->SetTextureScaleAndOffset(mainTex, Vector2f(2, 3), Vector2f(0.5f, 0.25f));
    // Component 3 is w, the vertical offset: it replaces the 0.25 just written and leaves the
    // other three alone.
    material->SetTextureScaleOffsetComponent(mainTex, 3, 0.75f);
    const Vector4f written = material->GetTextureScaleAndOffset(mainTex);
    EXPECT_EQ(written.x, 2.0f);
    EXPECT_EQ(written.w, 0.75f);
    // Both writers reach the saved texture entry too, where scale and offset are separate pairs.
    const FenraTexEnv& saved = material->GetSavedProperties().m_TexEnvs.at(mainTex);
    EXPECT_EQ(saved.m_Scale.y, 3.0f);
    EXPECT_EQ(saved.m_Offset.y, 0.75f);
}

// Keywords, queue, shader change ----------------------------------------------------------------

TEST_F(MaterialTest, KeywordsAreSavedSortedAndListedInTheSameOrder)
{
    Material* material = Make();
    // Enabled in reverse order and one of them twice, so the result shows both the sorting and
    // that a repeated keyword is kept once.
    material->EnableKeyword(core::string("TEST_B"));
    material->EnableKeyword(core::string("TEST_A"));
    material->EnableKeyword(core::string("TEST_A"));
    EXPECT_EQ(material->GetShaderKeywordsText(), "TEST_A TEST_B");
    dynamic_array<core::string> names(kMemTest);
    material->GetShaderKeywords(names);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "TEST_A");
    EXPECT_EQ(names[1], "TEST_B");
    EXPECT_TRUE(material->IsKeywordEnabled(core::string("TEST_B")));
    material->DisableKeyword(core::string("TEST_B"));
    EXPECT_EQ(material->GetShaderKeywordsText(), "TEST_A");
    EXPECT_FALSE(material->IsKeywordEnabled(core::string("TEST_B")));
}

TEST_F(MaterialTest, SettingTheShaderResetsTheQueueAndTheRenderTypeTag)
{
    Material* material = Make();
    // Without a custom queue the material reports the one of its shader.
    EXPECT_EQ(material->GetActualRenderQueue(), 2450);
    material->SetCustomRenderQueue(3000);
    EXPECT_EQ(material->GetActualRenderQueue(), 3000);
    // The tag is set so that its removal by the shader change can be seen.
    material->SetOverrideTag(gTagRenderType, TagNameRegistry::Register(core::string("Opaque")));
    EXPECT_NE(material->GetSharedMaterialData()->GetTag(gTagRenderType), 0);

    material->SetShader(MakeLitShader("Test/Other"));
    // -1 means that no custom queue is set and the shader's own value applies again.
    EXPECT_EQ(material->GetCustomRenderQueue(), -1);
    EXPECT_EQ(material->GetSharedMaterialData()->GetTag(gTagRenderType), 0);
}

TEST_F(MaterialTest, WithoutARuntimeShaderThereAreNoPassesTheGeometryQueueAndNothingToApply)
{
    // No shader and no error shader: nothing runs, and nothing is built.
    Material* material = Make(nullptr);
    PassApplyContext context;
    EXPECT_EQ(material->GetPassCount(), 0);
    // 2000 is the geometry queue, used when there is no shader to ask.
    EXPECT_EQ(material->GetActualRenderQueue(), 2000);
    // SetPass returns -1 when nothing was applied, and does so here without building a state
    // first.
    EXPECT_EQ(material->SetPass(0, context, 0, true), -1);
    EXPECT_FALSE(material->GetSharedMaterialData()->IsBuilt());

    // Indices outside the runtime shader are refused with a message.
    Material* lit = Make();
    EXPECT_EQ(lit->GetPassCount(), 2);
    // The pairs are one past the last pass, a negative pass, and a second subshader where the
    // shader has one. Each must give exactly one message.
    for (auto [pass, subShader] : {std::pair(2, 0), std::pair(-1, 0), std::pair(0, 1)})
    {
        LogCapture log("Trying to access pass");
        EXPECT_EQ(lit->SetPass(pass, context, subShader, true), -1);
        EXPECT_EQ(log.GetEntries().size(), 1u) << pass << " " << subShader;
    }
    LogCapture quiet("Trying to access pass");
    // The return value is not looked at; what counts is that a valid index logs nothing and leaves
    // the context as it was.
    lit->SetPass(1, context, 0, true);
    EXPECT_TRUE(quiet.GetEntries().empty());
    EXPECT_TRUE(context.keywords.IsEmpty()) << "the caller's keywords are restored";
}

TEST_F(MaterialTest, EqualStateValuesGiveOneKeyAndAPassAppliesWithTheMaterialsKeywordsAndKey)
{
    // Declared before the device, which writes its calls into this list and so must be destroyed
    // first.
    std::vector<std::string> calls;
    // Local to the test body, so it is gone before the fixture's destructor runs. That is why the
    // test destroys its objects itself at the end.
    GLESRecordingDevice device(calls);
    CreateGlobalPassApplyContext();
    // A pass whose source blend factor is bound to "_SrcBlend" (declared, 1).
    Shader* blended = MakeShaderObject("Test/Blended");
    m_Objects.push_back(blended);
    GloamtexPass* pass = MakeRunnablePass();
    // Pairs a constant with a property id; the id makes the blend factor follow the material's
    // "_SrcBlend".
    pass->m_State.m_Values.blend[0][kBlendSrcColor] = {0.0f, Id("_SrcBlend")};
    GloamtexShader* runtime = MakeRuntimeShader({{pass}});
    auto* defaults = FENRA_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    defaults->SetFloat(Id("_SrcBlend"), 0, 1.0f);
    defaults->SetFloat(Id("_Glossiness"), 0, 0.5f);
    runtime->m_DefaultProperties = defaults;
    // Fills the runtime shader's list of state properties from the pass, so that "_SrcBlend" is
    // found without being named by hand. The defaults must be ready before this call.
    pass->m_State.CollectStateProperties(defaults, runtime->m_StatePropertyIDs);
    blended->SetGloamtexShader(runtime);

    Material* first = Make(blended);
    Material* second = Make(blended);
    // The two materials now differ only in a value that no pass state uses.
    second->SetFloat(Id("_Glossiness"), 0.9f);
    // The key identifies a set of resolved state values, so materials whose values agree can share
    // device state objects.
    const uint32_t key = first->GetSharedMaterialData()->stateKey;
    EXPECT_NE(key, 0u);
    EXPECT_EQ(second->GetSharedMaterialData()->stateKey, key) << "a value the state does not read";
    EXPECT_EQ(pass->m_State.GetStateCache().size(), 1u) << "one state set for both";

    // Moves the source blend from 1 to 5. The key changes only with the refresh in the acquire
    // below.
    first->SetFloat(Id("_SrcBlend"), 5.0f);
    SharedMaterialData* refreshed = first->AcquireSharedMaterialData();
    EXPECT_NE(refreshed->stateKey, key);
    EXPECT_NE(pass->m_State.FindStateObjects(static_cast<int>(refreshed->stateKey)), nullptr);
    // A copy of the state keeps its key and sheet.
    SharedMaterialData copy(*refreshed);
    EXPECT_EQ(copy.stateKey, refreshed->stateKey);
    EXPECT_TRUE(copy.IsBuilt());
    refreshed->Release();

    // Leaves the state dirty on purpose: SetPass has to refresh it, as the flag check further down
    // confirms.
    first->EnableKeyword(core::string("TEST_A"));
    PassApplyContext context;
    // Drops the calls made while the objects were set up, so what is found afterwards came from
    // SetPass.
    calls.clear();
    EXPECT_NE(first->SetPass(0, context, 0, true), -1) << "the vertex program's inputs";
    EXPECT_TRUE(context.keywords.IsEmpty()) << "the material's keywords were added for the pass only";
    EXPECT_FALSE(first->GetSharedMaterialData()->HasFlag(SharedMaterialData::kPassStateDirty));
    // rfind from position 0 matches at the start of the string only, so the recorded arguments do
    // not matter.
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                            [](const std::string& call) { return call.rfind("SetBlendState", 0) == 0; }));
    // Undoes CreateGlobalPassApplyContext while the device still exists, so that the next test
    // finds no context left over.
    DestroyGlobalPassApplyContext();
    // The programs go with the device that made them.
    DestroyObjects();
}

// Creation, instances, copies -------------------------------------------------------------------

TEST_F(MaterialTest, CreatingAMaterialNamesItAfterTheShaderAndSavesEveryDefault)
{
    Material* material = Make();
    EXPECT_STREQ(material->GetName(), "Test/Lit");
    EXPECT_EQ(material->GetShader(), shader);
    const FenraPropertySheet& saved = material->GetSavedProperties();
    // "_SrcBlend" is read by the state but not declared, so "_Glossiness" is the one float saved.
    ASSERT_EQ(saved.m_Floats.size(), 1u);
    EXPECT_FLOAT_EQ(saved.m_Floats.at(Id("_Glossiness")), 0.5f);
    ASSERT_EQ(saved.m_Colors.size(), 1u) << "the texture's derived vectors are not saved";
    EXPECT_EQ(saved.m_Colors.at(Id("_Color")), ColorRGBAf(1, 1, 1, 1));
    // The texture is saved although none is assigned, with its scale of 1.
    ASSERT_EQ(saved.m_TexEnvs.size(), 1u);
    EXPECT_EQ(saved.m_TexEnvs.at(Id("_MainTex")).m_Scale.x, 1.0f);
    EXPECT_EQ(material->GetLightmapFlags(), 4u);
}

TEST_F(MaterialTest, ARendererGetsItsInstanceOnceNamedAfterTheSource)
{
    Material* source = Make();
    source->SetName("Rock");
    source->SetFloat(Id("_Glossiness"), 0.2f);
    source->EnableKeyword(core::string("TEST_A"));
    source->SetCustomRenderQueue(2100);
    // A plain material serves as the renderer, as the call needs an object with an instance ID of
    // its own.
    Material* renderer = Make(nullptr);

    LogCapture log("Instantiating material");
    // Makes a copy because the source does not belong to this renderer. The fixture has to keep
    // it, since nothing else here would free it.
    Material* instance = Keep(Material::GetInstantiatedMaterial(source, *renderer, 0));
    ASSERT_NE(instance, source);
    EXPECT_STREQ(instance->GetName(), "Rock (Instance)");
    EXPECT_EQ(instance->GetOwnerRendererID(), renderer->GetInstanceID());
    // The owner ID recorded in the instance lets a second request recognise it and return the same
    // object instead of an instance of an instance.
    EXPECT_EQ(Material::GetInstantiatedMaterial(instance, *renderer, 0), instance);
    EXPECT_TRUE(log.GetEntries().empty()) << "the player is in play mode";

    EXPECT_FLOAT_EQ(instance->GetFloat(Id("_Glossiness")), 0.2f);
    EXPECT_EQ(instance->GetShaderKeywordsText(), "TEST_A");
    EXPECT_EQ(instance->GetActualRenderQueue(), 2100);
    // The built state must name the instance as its owner; an ID carried over from the source
    // would point at the wrong material.
    EXPECT_EQ(instance->GetSharedMaterialData()->ownerMaterialID, instance->GetInstanceID());
    EXPECT_NE(instance->GetSharedMaterialData(), source->GetSharedMaterialData());
    // A write to the instance must not reach the source, which keeps 0.2.
    instance->SetFloat(Id("_Glossiness"), 0.6f);
    EXPECT_FLOAT_EQ(source->GetFloat(Id("_Glossiness")), 0.2f);
}

TEST_F(MaterialTest, CopiesTakeTheSourcesPropertiesAndSettings)
{
    Material* source = Make();
    source->SetFloat(Id("_Glossiness"), 0.3f);
    // Writes to the built sheet only, so it shows which of the two ways of copying takes that
    // sheet and which starts from the saved values.
    source->SetBuiltVector(Id("_BuiltOnly"), Vector4f(1, 2, 3, 4));
    source->EnableKeyword(core::string("TEST_B"));

    // Makes a new material from the saved data and builds its state anew, with the source's
    // shader.
    Material* copy = Keep(Material::CreateMaterialCopy(*source, 0));
    EXPECT_EQ(copy->GetShader(), shader);
    EXPECT_FLOAT_EQ(copy->GetFloat(Id("_Glossiness")), 0.3f);
    EXPECT_FALSE(copy->HasProperty(Id("_BuiltOnly"))) << "built from the saved values";
    EXPECT_EQ(copy->GetShaderKeywordsText(), "TEST_B");

    Material* other = Make(MakeLitShader("Test/Second"));
    // Copies into an existing material, this time including the built sheet.
    other->CopyPropertiesFromMaterial(*source);
    EXPECT_TRUE(other->HasProperty(Id("_BuiltOnly"))) << "the built sheet is copied";
    EXPECT_FLOAT_EQ(other->GetSavedProperties().m_Floats.at(Id("_Glossiness")), 0.3f);
    // The copied state has to be refreshed by an acquire before it can be handed out.
    EXPECT_TRUE(other->GetSharedMaterialData()->HasFlag(SharedMaterialData::kPassStateDirty));
    EXPECT_TRUE(other->IsKeywordEnabled(core::string("TEST_B")));
}

TEST_F(MaterialTest, TheChecksumFollowsTheSavedDataOnly)
{
    Material* material = Make();
    const uint32_t initial = material->ComputeCRC();
    // Neither this vector nor the undeclared float below reaches the saved properties, so the
    // checksum must stay the same.
    material->SetBuiltVector(Id("_Glossiness2"), Vector4f(1, 1, 1, 1));
    material->SetFloat(Id("_Undeclared"), 2.0f);
    EXPECT_EQ(material->ComputeCRC(), initial);
    // The shader declares this one, so it is saved and counts.
    material->SetFloat(Id("_Glossiness"), 0.125f);
    const uint32_t changed = material->ComputeCRC();
    EXPECT_NE(changed, initial);
    // Keywords are part of the saved data as well.
    material->EnableKeyword(core::string("TEST_A"));
    EXPECT_NE(material->ComputeCRC(), changed);
}

TEST_F(MaterialTest, ReplacingAShaderMovesTheStatesBuiltForItAndClearingUnbuilds)
{
    Material* material = Make();
    Material* other = Make(MakeLitShader("Test/Kept"));
    // Holds a second reference, so the replacement has to give the material its own state before
    // changing it.
    SharedMaterialData* snapshot = material->AcquireSharedMaterialData();
    // Goes over the built states of the whole process and changes those that record this shader;
    // the material of the other shader must be left out.
    Material::ReplaceShaderInBuiltStates(shader);
    EXPECT_NE(material->GetSharedMaterialData(), snapshot) << "unshared first";
    EXPECT_EQ(material->GetSharedMaterialData()->shader, nullptr) << "no error shader is loaded";
    EXPECT_EQ(snapshot->shader, shader) << "the snapshot is left alone";
    EXPECT_NE(other->GetSharedMaterialData()->shader, nullptr);
    snapshot->Release();

    // The next use rebuilds a state that records no shader.
    SharedMaterialData* rebuilt = material->AcquireSharedMaterialData();
    // The material itself still refers to its shader; only the built state had lost it, so an
    // acquire can restore it.
    EXPECT_EQ(rebuilt->shader, shader);
    rebuilt->Release();

    EXPECT_GT(material->GetRuntimeMemorySize(), 152u);
    // Drops the built sheets but not the saved values, so the materials can be built again later.
    Material::ClearBuiltPropertiesOfAllMaterials();
    EXPECT_FALSE(material->GetSharedMaterialData()->IsBuilt());
    EXPECT_TRUE(material->GetSharedMaterialData()->properties.IsEmpty());
    // The built state is what this size counts, so it falls to 0 with it.
    EXPECT_EQ(material->GetRuntimeMemorySize(), 0u);
}

TEST_F(MaterialTest, TheProcessWideMaterialsAreMadeOnceHiddenAndForgottenAtClassCleanup)
{
    // Without a script mapper the standard material falls back to the error shader, here none.
    Material* standard = Material::GetStandardMaterial();
    // The pointer goes into the object list next, and a null there would fail at cleanup.
    ASSERT_NE(standard, nullptr);
    // Nothing here releases the shared materials, so the fixture has to take them like its own.
    m_Objects.push_back(standard);
    EXPECT_EQ(Material::GetStandardMaterial(), standard);
    EXPECT_EQ(Material::GetDefaultRendererMaterial(), standard);
    EXPECT_EQ(standard->GetHideFlags(), Material::kHiddenMaterialFlags);
    Material* stencil = Material::GetStencilWriteMaterial();
    m_Objects.push_back(stencil);
    EXPECT_NE(stencil, standard);

    // The fallback material comes with the engine's graphics start.
    Material::InitializeClass();
    // InitializeClass only registers a callback; the material is made when the graphics start
    // event fires.
    EXPECT_EQ(Material::GetFallbackMaterial(), nullptr);
    GlobalCallbacks::Get().initializedEngineGraphics.Invoke();
    Material* fallback = Material::GetFallbackMaterial();
    ASSERT_NE(fallback, nullptr);
    m_Objects.push_back(fallback);
    // An ID of 0 means no shader, as no error shader is loaded to use instead.
    EXPECT_EQ(fallback->GetShaderInstanceID(), 0);
    // Forgets the pointer and takes the callback off again. The material object still exists and
    // is freed by the fixture.
    Material::CleanupClass();
    EXPECT_EQ(Material::GetFallbackMaterial(), nullptr);
    EXPECT_EQ(GlobalCallbacks::Get().initializedEngineGraphics.GetCount(), 0u);
}

// The stored form -----------------------------------------------------------------------------------

TEST_F(MaterialTest, AMaterialRoundTripsInTheStreamAndThroughItsTypeTree)
{
    // Changes each kind of saved data away from its default, so that a field lost on the way
    // cannot pass unnoticed.
    Material* material = Make();
    material->SetFloat(Id("_Glossiness"), 0.625f);
    material->SetColor(Id("_Color"), ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    material->SetTextureScaleAndOffset(Id("_MainTex"), Vector2f(4, 4), Vector2f(0.5f, 0));
    material->EnableKeyword(core::string("TEST_B"));
    material->SetCustomRenderQueue(3100);
    material->SetEnableInstancingVariants(true);
    // Registering a known name returns its existing id, so this is the same tag that
    // gTagRenderType names in the check below.
    material->SetOverrideTag(TagNameRegistry::Register(core::string("RenderType")),
                             TagNameRegistry::Register(core::string("Opaque")));
    const StoredForm stored = StoreObject(*material);

    // The first round reads the bytes directly and must consume all of them; the second goes
    // through the stored type tree, as for data of another layout.
    for (bool converting : {false, true})
    {
        SCOPED_TRACE(converting);
        // Produces an empty material without CreateMaterial, so no defaults can hide a value that
        // was not read.
        Material* read = Keep(static_cast<Material*>(Object::ProduceObject(
            Material::s_ClassTypeRecord, &Material::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault)));
        if (converting)
            ConvertingReadObject(stored, *read);
        else
            EXPECT_EQ(StreamReadObject(stored, *read), stored.bytes.size());
        // Reading fills the saved data; this call then builds the state from it, which the getters
        // below depend on.
        read->AwakeAfterLoad(kAwakeAfterLoad);
        EXPECT_EQ(read->GetShader(), shader);
        EXPECT_STREQ(read->GetName(), "Test/Lit");
        EXPECT_FLOAT_EQ(read->GetFloat(Id("_Glossiness")), 0.625f);
        EXPECT_EQ(read->GetColor(Id("_Color")), ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
        EXPECT_EQ(read->GetTextureScaleAndOffset(Id("_MainTex")).x, 4.0f);
        EXPECT_TRUE(read->IsKeywordEnabled(core::string("TEST_B")));
        EXPECT_EQ(read->GetActualRenderQueue(), 3100);
        EXPECT_TRUE(read->GetEnableInstancingVariants());
        EXPECT_TRUE(read->GetSharedMaterialData()->HasFlag(SharedMaterialData::kInstancingVariantsEnabled));
        EXPECT_EQ(read->GetSharedMaterialData()->GetTag(gTagRenderType),
                  TagNameRegistry::Register(core::string("Opaque")));
        // Written back, the same bytes.
        const StoredForm again = StoreObject(*read);
        // With both ends given, std::equal also fails on different lengths.
        EXPECT_TRUE(std::equal(again.bytes.begin(), again.bytes.end(), stored.bytes.begin(), stored.bytes.end()));
    }
    EXPECT_EQ(stored.tree.Root().TypeName(), std::string("Material"));
}

TEST_F(MaterialTest, StoredTagsAndDisabledPassesBecomeTagIdsAndAreWrittenAsNames)
{
    Material* material = Make();
    material->SetOverrideTag(TagNameRegistry::Register(core::string("RenderType")),
                             TagNameRegistry::Register(core::string("Opaque")));
    // Only the material holds its state again once the reference is released.
    SharedMaterialData* own = material->AcquireSharedMaterialData();
    // Written straight into the shared state. With the acquired reference the count is 2 here, so
    // the release below is needed before the material is its sole holder again.
    own->disabledPasses.push_back(TagNameRegistry::Register(core::string("TestDisabledPass")));
    own->Release();
    // Has no shader and no tags of its own, so what is found after reading came from the stream.
    Material* read = Make(nullptr);
    StoredForm stored = StoreObject(*material);
    StreamReadObject(stored, *read);
    const SharedMaterialData& state = *read->GetSharedMaterialData();
    ASSERT_EQ(state.GetTags().size(), 1u);
    EXPECT_EQ(state.GetTags()[0],
              SharedMaterialData::TagPair(gTagRenderType, TagNameRegistry::Register(core::string("Opaque"))));
    ASSERT_EQ(state.disabledPasses.size(), 1u);
    // Ids belong to the running process, so the stream holds names, and reading turns them back
    // into ids.
    EXPECT_EQ(TagNameRegistry::GetName(state.disabledPasses[0]), "TestDisabledPass");

    // The pair is stored as its two strings: "RenderType", then "Opaque".
    const std::string bytes(stored.bytes.begin(), stored.bytes.end());
    const size_t name = bytes.find("RenderType");
    ASSERT_NE(name, std::string::npos);
    // "RenderType" has 10 characters, padded to 12 for alignment; the 4-byte length of the next
    // string follows, so "Opaque" starts 16 bytes after the name.
    EXPECT_EQ(bytes.find("Opaque"), name + 12 + 4) << "aligned name, then the value's length";

    // A material without a built state stores them empty.
    Material* bare = Keep(static_cast<Material*>(Object::ProduceObject(
        Material::s_ClassTypeRecord, &Material::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault)));
    // Equal sizes mean that the tag and pass lists were written as empty in both and not left out.
    EXPECT_EQ(StoreObject(*bare).bytes.size(), StoreObject(*Make(nullptr)).bytes.size());
}

TEST_F(MaterialTest, TheReferenceRemapVisitsTheShaderThenTheSavedTextures)
{
    Material* material = Make();
    // A made-up ID that no object has; the remap works on the numbers and does not load anything.
    material->GetSavedProperties().m_TexEnvs[Id("_MainTex")].m_Texture.instanceID = -1234;
    // Records the ids in the order they are visited and replaces the texture's, leaving the
    // shader's as it is.
    struct Recorder : GenerateIDFunctor
    {
        int GenerateInstanceID(int instanceID, uint32_t) override
        {
            seen.push_back(instanceID);
            return instanceID == -1234 ? -5678 : instanceID;
        }
        std::vector<int> seen;
    } recorder;
    PPtrRemapTransfer remap(kNoTransferInstructionFlags, true);
    remap.SetGenerateIDFunctor(&recorder);
    material->TransferPPtrRemap(remap);
    // One visit for the shader and one for the texture; a null or repeated reference would change
    // the count.
    ASSERT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen[0], shader->GetInstanceID());
    EXPECT_EQ(recorder.seen[1], -1234);
    // The replacement is written back into the saved entry, not just reported.
    EXPECT_EQ(material->GetSavedProperties().m_TexEnvs.at(Id("_MainTex")).m_Texture.instanceID, -5678);
}
} // namespace

namespace
{
// Runs the collector over live objects, with a hidden material as the only thing holding on to a
// shader and a texture.
TEST(MaterialCollectorTest, AKeptMaterialKeepsItsShaderAndSavedTexturesLoaded)
{
    // Outside the fixture nothing has set up the class registry. The classes have to be registered
    // before their runtime indices are assigned and before any object is made.
    RegisterAllClasses();
    GetClassTypeRegistry().AssignRuntimeTypeIndices();
    Material::InitializeClass();
    // Keeps ids instead of pointers, because the collector may free the objects and a lookup by ID
    // then returns null.
    const int used = MakeShaderObject("Test/Used")->GetInstanceID();
    const int unused = MakeShaderObject("Test/Unused")->GetInstanceID();
    Object* texture = Object::ProduceObject(Texture2D::s_ClassTypeRecord, &Texture2D::s_ClassTypeRecord, 0,
                                            kMemBaseObject, kCreateObjectDefault);
    // Hide flag 32 keeps an asset loaded.
    Material* material = Material::CreateMaterial(static_cast<Shader*>(Object::FindLiveObject(used)), 32);
    // The texture is entered in the saved properties only, so the collector has to follow those
    // and not just the built state.
    material->GetSavedProperties().m_TexEnvs[Id("_MainTex")].m_Texture.instanceID = texture->GetInstanceID();
    const int ids[] = {material->GetInstanceID(), used, texture->GetInstanceID()};

    GarbageCollectUnusedAssets(false);
    for (int id : ids)
        EXPECT_NE(Object::FindLiveObject(id), nullptr) << id;
    // Shows that the collection really ran: the shader nobody refers to is gone.
    EXPECT_EQ(Object::FindLiveObject(unused), nullptr);
    // There is no fixture list here, so the three survivors are destroyed by hand.
    for (int id : ids)
        DestroyAndFreeObject(Object::FindLiveObject(id));
    Material::CleanupClass();
}
} // namespace
