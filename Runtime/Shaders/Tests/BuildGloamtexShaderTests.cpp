// The runtime shader built from a parsed form: fallback names, UsePass
// entries, the shadow-caster offsets, blend targets, property defaults,
// the stencil reference's property, the dependency list, dropped passes and
// the message of a shader without a usable sub-shader.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Shaders/Materials/ScriptMapper.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/Runtime/BuildGloamtexShader.h"
#include "Runtime/Shaders/Serialized/SerializedShader.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Shaders/Tests/ProgramTestDevice.h"
#include "Runtime/Shaders/Tests/ScopedColorSpace.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Frees with the kMemShader label, the one Referenced allocates its runtime shaders with; a plain
// delete would bypass the label.
struct ShaderDeleter
{
    void operator()(GloamtexShader* shader) const { FENRA_DELETE(shader, kMemShader); }
};
using RuntimeShaderPtr = std::unique_ptr<GloamtexShader, ShaderDeleter>;

int Tag(const char* name)
{
    return TagNameRegistry::Register(core::string(name));
}

// Sets only the property id and leaves the constant at its default, so a build that reads the
// property and one that reads the constant can be told apart.
SerializedShaderFloatValue BoundTo(const char* property)
{
    SerializedShaderFloatValue value;
    value.name.index = FastPropertyName::GetID(property);
    return value;
}

// A normal pass with one vertex and one fragment variant (per stage, `variants` of them).
SerializedPass NormalPass(const char* name, const char* lightMode = nullptr, int variants = 1)
{
    SerializedPass pass;
    pass.m_Type = kSerializedPassNormal;
    pass.m_State.m_Name = name;
    // Bits 1 and 2 match the two stages filled below. The mask is separate from the variant lists,
    // which lets a test clear it and get a pass that has variants but no usable stage.
    pass.m_ProgramMask = (1u << 1) | (1u << 2);
    for (int stage : {1, 2})
        for (int i = 0; i < variants; ++i)
            pass.m_Programs[stage].m_SubPrograms.push_back(SerializedSubProgram());
    // Without a light mode the tag is absent, not empty, so a build sees a pass that never named
    // one.
    if (lightMode != nullptr)
        pass.m_State.m_Tags.tags[gTagLightMode] = Tag(lightMode);
    return pass;
}

SerializedPass UsePass(const char* useName)
{
    SerializedPass pass;
    pass.m_Type = kSerializedPassUse;
    pass.m_UseName = useName;
    return pass;
}

// The elements of an initializer list are const, so each pass is copied in; a test can put one
// pass into several shaders and change its own copy afterwards.
SerializedSubShader SubShader(std::initializer_list<SerializedPass> passes)
{
    SerializedSubShader subShader;
    for (const SerializedPass& pass : passes)
        subShader.m_Passes.push_back(pass);
    return subShader;
}

SerializedShader Parsed(const char* name, std::initializer_list<SerializedSubShader> subShaders)
{
    SerializedShader parsed;
    parsed.m_Name = name;
    for (const SerializedSubShader& subShader : subShaders)
        parsed.m_SubShaders.push_back(subShader);
    return parsed;
}

// Owns what a build needs around it: a fake device, the shader object being built, the shaders it
// may refer to and the dependency list. The runtime shaders a test builds are locals of its body,
// so they are released before the destructor frees the shaders whose passes they may share.
class BuildShaderTest : public testing::Test
{
protected:
    // The device is declared before the shader reference, so it already exists when the shader
    // object is made.
    BuildShaderTest() : shader(*MakeShaderObject("Test/Build")) { CreateGlobalPassApplyContext(); }
    ~BuildShaderTest() override
    {
        for (Shader* other : others)
            DestroyAndFreeObject(other);
        DestroyAndFreeObject(&shader);
        // Goes last, so the pass context is still there while the shader objects are destroyed.
        DestroyGlobalPassApplyContext();
    }

    // Takes the parsed form by value, so a test can alter its own copy and build again. With baked
    // true the dependency list is used as the test filled it; with false the build fills the list
    // itself.
    RuntimeShaderPtr Build(SerializedShader parsed, bool baked = true)
    {
        return RuntimeShaderPtr(BuildGloamtexShader(parsed, dependencies, baked, &shader));
    }

    // A shader whose first sub-shader holds runnable passes of the names, in the dependency list.
    Shader* Referenced(const char* name, std::initializer_list<const char*> passNames)
    {
        Shader* other = MakeShaderObject(name);
        others.push_back(other);
        GloamtexSubShader* subShader = FENRA_NEW(GloamtexSubShader, kMemShader)();
        for (const char* passName : passNames)
        {
            // Starts with one reference, held by the sub-shader it is put into. The UsePass test
            // counts from there.
            GloamtexPass* pass = MakeRunnablePass();
            pass->m_Name = passName;
            subShader->m_Passes.push_back(pass);
        }
        GloamtexShader* runtime = FENRA_NEW(GloamtexShader, kMemShader)();
        runtime->m_SubShaders.push_back(subShader);
        other->SetGloamtexShader(runtime);
        // Being in this list is what lets a baked build find the shader by name.
        dependencies.push_back(PPtr<Shader>(other));
        return other;
    }

    ProgramTestDevice device;
    Shader& shader;
    std::vector<Shader*> others;
    dynamic_array<PPtr<Shader>> dependencies{kMemTest};
};
}  // namespace

// A fallback equal to the shader's own name is cleared without a lookup. A dependency whose shader
// is missing keeps its name in the runtime list and is reported in the log, and the build still
// succeeds.
TEST_F(BuildShaderTest, NamesDependenciesAndAFallbackNamingItself)
{
    LogCapture log;
    SerializedShader parsed = Parsed("Test/Self", {SubShader({NormalPass("P")})});
    parsed.m_FallbackName = "Test/Self";
    parsed.m_CustomEditorName = "Editor";
    parsed.m_Dependencies.push_back({core::string("BaseMap"), core::string("Test/Missing")});
    RuntimeShaderPtr runtime = Build(parsed);
    EXPECT_TRUE(runtime->m_FallbackName.empty());
    EXPECT_EQ("Test/Self", runtime->m_Name);
    EXPECT_EQ("Editor", runtime->m_CustomEditorName);
    ASSERT_EQ(1u, runtime->m_DependencyNames.size());
    EXPECT_EQ("BaseMap", runtime->m_DependencyNames[0].first);
    EXPECT_EQ(std::string::npos, log.GetConsoleText().find("fallback")) << "no fallback looked up";
    EXPECT_NE(std::string::npos,
              log.GetConsoleText().find("Shader 'Test/Self': dependency 'BaseMap' shader 'Test/Missing' not found"));

    // The own name is only a prefix of this one, so it must be kept: the comparison covers the
    // whole string.
    parsed.m_FallbackName = "Test/Selfish";
    EXPECT_EQ("Test/Selfish", Build(parsed)->m_FallbackName);
}

// "A/B/pass" means pass "pass" of shader "A/B", since shader names may hold slashes themselves.
// Every pass with that name is taken, here two of the three, and taken by reference and not
// copied. A sub-shader in which one UsePass finds nothing is dropped as a whole.
TEST_F(BuildShaderTest, UsePassesSplitAtTheLastSlashAndDropTheirSubShaderWhenEmpty)
{
    Shader* used = Referenced("A/B", {"pass", "other", "pass"});
    GloamtexPass* first = used->GetGloamtexShader()->m_SubShaders[0]->m_Passes[0];
    RuntimeShaderPtr runtime = Build(Parsed("Test/Use", {SubShader({UsePass("A/B/pass")})}));
    ASSERT_EQ(1u, runtime->m_SubShaders.size());
    ASSERT_EQ(2u, runtime->m_SubShaders[0]->m_Passes.size()) << "every pass of that name";
    EXPECT_EQ(first, runtime->m_SubShaders[0]->m_Passes[0]) << "shared";
    // One reference from the sub-shader of "A/B" and one from the sub-shader just built;
    // destroying the built shader must give back only its own.
    EXPECT_EQ(2, first->m_RefCount);
    runtime.reset();
    EXPECT_EQ(1, first->m_RefCount);

    struct Case
    {
        std::initializer_list<const char*> useNames;
        const char* why;
    };
    const Case dropped[] = {
        {{"pass"}, "no slash"},
        {{"/A/B"}, "the only slash leads"},
        {{"A/B/missing"}, "no pass of that name"},
        {{"Nobody/pass"}, "no such shader"},
        {{"A/B/pass", "pass"}, "the second finds nothing"},
    };
    // Each case is followed by a sub-shader with an ordinary pass, so the build still succeeds and
    // the test can see that only the first sub-shader went away. In the last case the first name
    // is found and raises the count to 2 before the second one fails, so a count of 1 proves that
    // the drop released it.
    for (const Case& test : dropped)
    {
        SCOPED_TRACE(test.why);
        SerializedSubShader subShader;
        for (const char* useName : test.useNames)
            subShader.m_Passes.push_back(UsePass(useName));
        RuntimeShaderPtr built = Build(Parsed("Test/Use", {subShader, SubShader({NormalPass("Own")})}));
        ASSERT_EQ(1u, built->m_SubShaders.size());
        EXPECT_EQ("Own", built->m_SubShaders[0]->m_Passes[0]->m_Name);
        EXPECT_EQ(1, first->m_RefCount) << "the dropped sub-shader released what it took";
    }
}

// For a shadow caster, constant offsets of 1 and 1 are replaced by zero. Binding just one of them
// to a property is enough to keep the other's constant, and a pass with another light mode keeps
// both.
TEST_F(BuildShaderTest, ShadowCasterOffsetsOfOneBecomeZeroUnlessBound)
{
    SerializedPass constant = NormalPass("Caster", "ShadowCaster");
    constant.m_State.offsetUnits.val = 1.0f;
    constant.m_State.offsetFactor.val = 1.0f;
    // Copied before the factor is bound, so its units are still the constant 1, and the expected
    // 1.0 shows that the reset was skipped.
    SerializedPass bound = constant;
    bound.m_State.offsetFactor = BoundTo("_Factor");
    SerializedPass other = NormalPass("Other", "ForwardBase");
    other.m_State.offsetUnits.val = 1.0f;
    other.m_State.offsetFactor.val = 1.0f;
    struct Case
    {
        SerializedPass pass;
        float units;
        int factorID;
    };
    // A propertyID of -1 marks a value that is bound to no property.
    const Case cases[] = {{constant, 0.0f, -1}, {bound, 1.0f, FastPropertyName::GetID("_Factor")}, {other, 1.0f, -1}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.pass.m_State.m_Name.c_str());
        RuntimeShaderPtr runtime = Build(Parsed("Test/Offsets", {SubShader({test.pass})}));
        const PassStateValues& values = runtime->m_SubShaders[0]->m_Passes[0]->m_State.m_Values;
        EXPECT_EQ(test.units, values.offsetUnits.value);
        EXPECT_EQ(test.factorID, values.offsetFactor.propertyID);
    }
}

// Target 3 is given its own blend and write mask. With separate blending they arrive as 5 and 3;
// without it they are ignored and the target shows 1 and 15. Target 0 is read either way.
TEST_F(BuildShaderTest, OnlyTargetZeroBlendsWithoutSeparateBlending)
{
    for (bool separate : {false, true})
    {
        SCOPED_TRACE(separate);
        SerializedPass pass = NormalPass("Blend");
        pass.m_State.rtSeparateBlend = separate;
        pass.m_State.rtBlend[0].destBlend.val = 10.0f;
        pass.m_State.rtBlend[3].srcBlend.val = 5.0f;
        pass.m_State.rtBlend[3].colMask.val = 3.0f;
        // Set in both rounds, so the pass's own flag is the only thing that differs between them.
        GetGraphicsCaps().hasBlendPerMRT = true;
        RuntimeShaderPtr runtime = Build(Parsed("Test/Blend", {SubShader({pass})}));
        const PassStateValues& values = runtime->m_SubShaders[0]->m_Passes[0]->m_State.m_Values;
        EXPECT_EQ(separate, values.separateBlend != 0);
        EXPECT_EQ(10.0f, values.blend[0][kBlendDstColor].value);
        EXPECT_EQ(separate ? 5.0f : 1.0f, values.blend[3][kBlendSrcColor].value);
        EXPECT_EQ(separate ? 3.0f : 15.0f, values.blend[3][kBlendWriteMask].value);
        GetGraphicsCaps().hasBlendPerMRT = false;
    }
}

// Every default is 0.5, which makes a conversion visible: taken from gamma to linear space it
// becomes about 0.214. Colours are converted, plain vectors are not, and a vector is when it
// carries the gamma flag. A range lands among the floats, and a property of a type the build does
// not know is left out of the sheet.
TEST_F(BuildShaderTest, PropertyDefaultsByKindInALinearProject)
{
    ScopedColorSpace linear(kLinearColorSpace);
    SerializedShader parsed = Parsed("Test/Defaults", {SubShader({NormalPass("P")})});
    auto add = [&](const char* name, int type, uint32_t flags) {
        SerializedProperty property;
        property.m_Name = name;
        property.m_Type = type;
        property.m_Flags = flags;
        for (float& value : property.m_DefValue)
            value = 0.5f;
        property.m_DefTexture.m_DefaultName = "white";
        property.m_DefTexture.m_TexDim = 2;
        parsed.m_PropInfo.m_Props.push_back(property);
    };
    add("_Tint", kSerializedPropertyColor, 0);
    add("_Plain", kSerializedPropertyVector, 0);
    add("_GammaVector", kSerializedPropertyVector, SerializedProperty::kGammaFlag);
    add("_Amount", kSerializedPropertyRange, 0);
    add("_MainTex", kSerializedPropertyTexture, 0);
    add("_Unknown", 7, 0);
    RuntimeShaderPtr runtime = Build(parsed);
    const ShaderPropertySheet& defaults = *runtime->m_DefaultProperties;
    // Reads the first component of a stored vector. A missing property gives -1, which matches
    // none of the expected values, so absence cannot pass for a default.
    auto stored = [&](const char* name) {
        const int index = defaults.FindVectorIndex(FastPropertyName::GetID(name));
        float value = -1.0f;
        if (index >= 0)
            std::memcpy(&value, defaults.GetValueBytes() + ShaderPropertySheet::OffsetOf(defaults.GetDescriptor(index)),
                        sizeof(value));
        return value;
    };
    EXPECT_NEAR(0.214f, stored("_Tint"), 0.001f) << "a colour is stored linear";
    EXPECT_FLOAT_EQ(0.5f, stored("_Plain"));
    EXPECT_NEAR(0.214f, stored("_GammaVector"), 0.001f);
    EXPECT_FLOAT_EQ(0.5f, defaults.GetFloat(defaults.FindFloatIndex(FastPropertyName::GetID("_Amount"))));
    EXPECT_GE(defaults.FindPropertyOffset(FastPropertyName::GetID("_MainTex")), 0);
    EXPECT_FALSE(defaults.HasProperty(FastPropertyName::GetID("_Unknown")));
}

// A stencil reference bound to a shader property adds that property to the ids its pass uses,
// while a built-in one such as _Time is not added. Neither counts as a state property of the
// shader.
TEST_F(BuildShaderTest, TheStencilReferencesShaderPropertyJoinsThePassOnce)
{
    SerializedPass shaderProperty = NormalPass("Own");
    shaderProperty.m_State.stencilRef = BoundTo("_StencilRef");
    SerializedPass builtin = NormalPass("Builtin");
    builtin.m_State.stencilRef = BoundTo("_Time");
    RuntimeShaderPtr runtime = Build(Parsed("Test/Stencil", {SubShader({shaderProperty, builtin})}));
    const PropertyIdSet& own = runtime->m_SubShaders[0]->m_Passes[0]->m_UsedPropertyIDs;
    EXPECT_EQ(1u, own.count(FastPropertyName::GetID("_StencilRef")));
    const PropertyIdSet& builtins = runtime->m_SubShaders[0]->m_Passes[1]->m_UsedPropertyIDs;
    EXPECT_EQ(0u, builtins.count(FastPropertyName::GetID("_Time")));
    EXPECT_TRUE(runtime->m_StatePropertyIDs.empty()) << "the stencil reference is resolved per draw";
}

// Follows the values of one pass into the runtime shader: bound render states become state
// property ids, the program id reaches both the state and its program sets, and the first state
// object is made during the build.
TEST_F(BuildShaderTest, StatePropertiesStageProgramsAndTheFirstStateObjects)
{
    // Two variants in each of two stages make four programs in all, but only the first of each
    // stage, two, may be created during the build. The count of 2 further down for stage 2 shows
    // that the other variant is still kept.
    SerializedPass pass = NormalPass("Bound", nullptr, 2);
    pass.m_State.rtBlend[0].srcBlend = BoundTo("_SrcBlend");
    pass.m_State.zTest = BoundTo("_ZTest");
    pass.m_State.gpuProgramID = 12;
    pass.m_HasInstancingVariant = true;
    SerializedShader parsed = Parsed("Test/State", {SubShader({pass})});
    SerializedProperty declared;
    declared.m_Name = "_SrcBlend";
    declared.m_Type = kSerializedPropertyFloat;
    // Only _SrcBlend is declared as a property; _ZTest is left out on purpose, so that the state
    // is marked as using an undeclared one.
    parsed.m_PropInfo.m_Props.push_back(declared);
    RuntimeShaderPtr runtime = Build(parsed);
    EXPECT_EQ(2, device.programsMade) << "the first variant of each stage, at once";
    const GloamtexPass& built = *runtime->m_SubShaders[0]->m_Passes[0];
    // Compares as a sequence, so the expected ids must stand in the order in which the runtime set
    // yields them.
    EXPECT_EQ((std::vector<int32_t>{FastPropertyName::GetID("_SrcBlend"), FastPropertyName::GetID("_ZTest")}),
              std::vector<int32_t>(runtime->m_StatePropertyIDs.begin(), runtime->m_StatePropertyIDs.end()));
    EXPECT_TRUE(built.m_State.UsesUndeclaredProperty()) << "_ZTest is not declared";
    ASSERT_EQ(1u, built.m_State.GetStateCache().size());
    EXPECT_EQ(0, built.m_State.GetStateCache()[0].key);
    EXPECT_EQ(12, built.m_State.m_GpuProgramID);
    EXPECT_EQ(12, built.m_State.GetProgramSet(1)->GetGpuProgramID());
    EXPECT_EQ(2u, built.m_State.GetProgramSet(2)->GetSubProgramCount());
    EXPECT_EQ(1, built.m_HasInstancingVariant);
    EXPECT_EQ("Bound", built.m_Name);
}

// Builds four passes on a device without deferred support and expects three, since the one with
// the Deferred light mode is skipped. The remaining passes keep their order, so index 2 is the lit
// pass.
TEST_F(BuildShaderTest, GrabDeferredAndLightingPasses)
{
    SerializedPass grab;
    grab.m_Type = kSerializedPassGrab;
    // A grab pass takes its name and tags from the pass itself, whereas NormalPass sets those of
    // m_State.
    grab.m_Name = "Grab";
    grab.m_TextureName = "_Behind";
    grab.m_Tags.tags[Tag("Purpose")] = Tag("Glass");
    SerializedPass unnamed;
    // No texture name is given, which the runtime pass reports as a grab texture id of -1.
    unnamed.m_Type = kSerializedPassGrab;
    SerializedPass lit = NormalPass("Lit");
    // The pass names no light mode; with lighting switched on, the build gives it the Vertex one.
    lit.m_State.lighting = true;
    GetGraphicsCaps().hasDeferred = false;
    GetGraphicsCaps().npotSupportRT = 2;
    RuntimeShaderPtr runtime =
        Build(Parsed("Test/Kinds", {SubShader({grab, unnamed, NormalPass("Deferred", "Deferred"), lit})}));
    const dynamic_array<GloamtexPass*>& passes = runtime->m_SubShaders[0]->m_Passes;
    ASSERT_EQ(3u, passes.size()) << "the deferred pass is left out";
    EXPECT_EQ(kGloamtexPassGrab, passes[0]->m_Kind);
    EXPECT_EQ("Grab", passes[0]->m_Name);
    EXPECT_EQ(FastPropertyName::GetID("_Behind"), passes[0]->m_GrabTextureName);
    EXPECT_EQ(Tag("Glass"), passes[0]->m_Tags.at(Tag("Purpose")));
    EXPECT_EQ(-1, passes[1]->m_GrabTextureName);
    EXPECT_EQ(gTagVertex, passes[2]->m_Tags.at(gTagLightMode));
    GetGraphicsCaps().npotSupportRT = 0;
}

// A refused shader yields a null pointer, and the parsed form decides whether the console says
// why. Both settings are tried on the same unusable shader.
TEST_F(BuildShaderTest, AShaderWithoutAUsableSubShaderIsRefusedWithItsMessage)
{
    SerializedPass noPrograms = NormalPass("Empty");
    // The variants stay in the pass, so it is the empty mask alone that makes it unusable.
    noPrograms.m_ProgramMask = 0;
    for (bool quiet : {false, true})
    {
        SCOPED_TRACE(quiet);
        SerializedShader parsed = Parsed("Test/Unsupported", {SubShader({noPrograms})});
        parsed.m_DisableNoSubshadersMessage = quiet;
        LogCapture log;
        EXPECT_EQ(nullptr, BuildGloamtexShaderChecked(parsed, dependencies, true, &shader));
        const std::vector<LogCapture::ConsoleLine> lines = log.GetConsoleLines();
        const auto at = std::find_if(lines.begin(), lines.end(),
                                     [](const auto& line) { return line.text == "ERROR: Shader "; });
        if (quiet)
        {
            EXPECT_EQ(lines.end(), at);
            continue;
        }
        ASSERT_NE(lines.end(), at);
        // The reason stands on the console line after the one with the prefix, so this makes sure
        // there is such a line before it is read.
        ASSERT_NE(lines.end(), at + 1);
        EXPECT_EQ("Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)", (at + 1)->text);
    }
    // Dereferencing the temporary pointer gives a modifiable lvalue, and the parsed form lives
    // until the end of the whole expression, past the call.
    RuntimeShaderPtr supported(
        BuildGloamtexShaderChecked(*std::make_unique<SerializedShader>(Parsed("Test/Fine", {SubShader({NormalPass("P")})})),
                                   dependencies, true, &shader));
    EXPECT_NE(nullptr, supported);
}

// With baked false the build finds shaders by name through the script mapper and writes the ones
// it used into the dependency list. The second build must replace what the first one left there.
TEST_F(BuildShaderTest, EachBuildCollectsItsOwnDependencies)
{
    ScopedManager<ScriptMapper> mapper(kScriptMapperSlot);
    Shader* fallback = Referenced("Test/Fallback", {"P"});
    Shader* other = Referenced("Test/Other", {"P"});
    for (Shader* registered : {fallback, other})
        mapper->GetShaders().Add(registered->GetInstanceID(), core::string(registered->GetName()));
    // Referenced has put both shaders into the list; it is emptied so that whatever is in it later
    // came from a build.
    dependencies.clear();

    SerializedShader first = Parsed("Test/Deps", {SubShader({NormalPass("P")})});
    first.m_FallbackName = "Test/Fallback";
    RuntimeShaderPtr built = Build(first, false);
    ASSERT_EQ(1u, dependencies.size());
    EXPECT_EQ(fallback->GetInstanceID(), dependencies[0].GetInstanceID());
    // One sub-shader is the shader's own and the other comes from the fallback.
    EXPECT_EQ(2u, built->m_SubShaders.size()) << "the fallback's sub-shader is cloned in";

    SerializedShader second = Parsed("Test/Deps", {SubShader({NormalPass("P")})});
    second.m_Dependencies.push_back({core::string("Other"), core::string("Test/Other")});
    Build(second, false);
    // An appending build would leave two entries here, the fallback of the first build among them.
    ASSERT_EQ(1u, dependencies.size()) << "collected anew";
    EXPECT_EQ(other->GetInstanceID(), dependencies[0].GetInstanceID());
}
