// Pass application: state values resolved into device descriptors (with
// their clamps), state keys and the state cache, passes bound to undeclared
// properties, stencil face groups, the order of the device calls, state
// overrides, grab and use passes, and the shader time values.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/PropertyValueLookup.h"
#include "Runtime/Shaders/Runtime/ShaderTimeValues.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"

namespace
{
// A recording device with a GLES renderer whose programs read vertex channels 0 to 2.
class PassTestDevice : public RecordingGfxDevice
{
public:
    // The base and this class write to the same vector, so the lines added here fall in order
    // among those of the base.
    explicit PassTestDevice(std::vector<std::string>& log) : RecordingGfxDevice(log), m_Calls(log)
    {
        SetRenderer(kGfxRendererOpenGLES3x);
    }
    GpuProgram* CreateGpuProgram(int type, const uint8_t* data, size_t size, GpuProgramCreateInfo& info) override
    {
        // Bits 0, 1 and 2 give 1 + 2 + 4 = 7, the value ApplyPass is expected to return for these
        // programs.
        info.vertexInputMask = 7;
        return RecordingGfxDevice::CreateGpuProgram(type, data, size, info);
    }
    void StoreStencilRef(int stencilRef) override
    {
        // Logged in the form of the other lines, an operation with its arguments in parentheses,
        // so Count and Operations can handle it.
        m_Calls.push_back("StoreStencilRef(" + std::to_string(stencilRef) + ")");
        RecordingGfxDevice::StoreStencilRef(stencilRef);
    }

private:
    // Not owned: the vector has to outlive the device.
    std::vector<std::string>& m_Calls;
};

// A state value read from a property: the ID names it, and the float beside it is only the
// constant part.
BoundStateValue Bound(const char* property)
{
    return {0.0f, FastPropertyName::GetID(property)};
}

class PassApplicationTest : public testing::Test
{
protected:
    // The defaults sheet plays the part of the shader's declared properties. A state value bound
    // to a name outside these two counts as undeclared once CollectStateProperties has been given
    // this sheet.
    PassApplicationTest() : defaults(kMemShader), material(kMemShader)
    {
        CreateGlobalPassApplyContext();
        defaults.SetFloat(FastPropertyName::GetID("_SrcBlend"), 0, 1.0f);
        defaults.SetFloat(FastPropertyName::GetID("_Ref"), 0, 0.0f);
    }
    // The body runs before the members are destroyed, so the passes and the context go while the
    // device and the log still exist.
    ~PassApplicationTest() override
    {
        for (GloamtexPass* pass : passes)
            pass->Release();
        DestroyGlobalPassApplyContext();
    }

    // The fixture holds the pass and releases it in its destructor. The vector stores pointers, so
    // a reference returned earlier stays valid when a later call makes the vector grow.
    GloamtexPass& NewPass()
    {
        passes.push_back(MakeRunnablePass());
        return *passes.back();
    }

    // Lines of the log that start with the operation.
    int Count(const char* operation) const
    {
        int count = 0;
        // With a start position of 0, rfind can match only at the beginning, which makes this a
        // prefix test: "CreateDepthState" counts "CreateDepthState(...)" but not a line that has
        // it further on.
        for (const std::string& line : log)
            count += line.rfind(operation, 0) == 0 ? 1 : 0;
        return count;
    }

    // The operations of the log, without their arguments.
    std::vector<std::string> Operations() const
    {
        std::vector<std::string> operations;
        // A line without a parenthesis is kept whole, since find then returns npos.
        for (const std::string& line : log)
            operations.push_back(line.substr(0, line.find('(')));
        return operations;
    }

    // Applies with the material as the local sheet and the global context behind it. Key 0 selects
    // the state objects that do not depend on property values.
    int Apply(GloamtexPass& pass, int key = 0, GloamtexSubProgram* (*out)[kShaderStageCount] = nullptr,
              const DeviceStateOverride* stateOverride = nullptr)
    {
        return pass.ApplyPass(key, &material, *gGlobalPassApplyContext, nullptr, nullptr, out, stateOverride);
    }

    // Declared before the device, which keeps a reference to it: members are built in this order
    // and destroyed in reverse.
    std::vector<std::string> log;
    PassTestDevice device{log};
    ShaderPropertySheet defaults;
    ShaderPropertySheet material;
    // Filled by CollectStateProperties and then read by ComputeStateKey, so the two must be called
    // in that order.
    dynamic_array<int32_t> shaderStateIDs{kMemShader};
    std::vector<GloamtexPass*> passes;
};
}  // namespace

// Factors end up between 0 and 10: 5.7 is cut to 5, 12 comes down to 10 and -3 goes up to 0. NaN
// and 1e20 are there because converting them straight to an integer is undefined in C++, so they
// need handling before the cast.
TEST_F(PassApplicationTest, BoundFactorsAreTruncatedThenClamped)
{
    struct Case
    {
        float value;
        uint8_t factor;
    };
    const Case cases[] = {{5.7f, 5},
                          {12.0f, 10},
                          {-3.0f, 0},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {1e20f, 10},
                          {-1e20f, 0}};
    GloamtexPass& pass = NewPass();
    pass.m_State.m_Values.blend[0][kBlendSrcColor] = Bound("_SrcBlend");
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.value);
        // The one pass is reused; only the sheet changes, and the descriptor is built anew from it
        // on each call.
        material.SetFloat(FastPropertyName::GetID("_SrcBlend"), 0, test.value);
        EXPECT_EQ(test.factor, pass.m_State.BuildBlendState(&material, nullptr).targets[0].srcColor);
    }
    pass.m_State.m_Values.stencilRef = Bound("_Ref");
    material.SetFloat(FastPropertyName::GetID("_Ref"), 0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(0, pass.m_State.ResolveStencilRef(&material, nullptr));
    // The stencil reference is not held to the range of the factors: 3e9 lies above 2147483647 and
    // stops at that largest int32_t, while NaN gives 0 as it does for the factors.
    material.SetFloat(FastPropertyName::GetID("_Ref"), 0, 3e9f);
    EXPECT_EQ(std::numeric_limits<int32_t>::max(), pass.m_State.ResolveStencilRef(&material, nullptr));
}

TEST_F(PassApplicationTest, DefaultValuesGiveTheDefaultDescriptors)
{
    const GloamtexPassState& state = NewPass().m_State;
    // Null sheets are enough here because no value of a new pass is bound to a property.
    const GfxBlendState blend = state.BuildBlendState(nullptr, nullptr);
    EXPECT_EQ(15, blend.targets[0].writeMask);
    EXPECT_EQ(1, blend.targets[0].srcColor);
    EXPECT_EQ(0, blend.targets[0].dstColor);
    const GfxDepthState depth = state.BuildDepthState(nullptr, nullptr);
    EXPECT_EQ(1, depth.depthWrite);
    EXPECT_EQ(2, depth.depthFunc);
    const GfxRasterState raster = state.BuildRasterState(nullptr, nullptr);
    EXPECT_EQ(2, raster.cullMode);
    EXPECT_EQ(1, raster.depthClip);
    const GfxStencilState stencil = state.BuildStencilState(nullptr, nullptr);
    // Stencil is off because every group still has its default values; compare 8, "always", on
    // both faces is part of those.
    EXPECT_EQ(0, stencil.enabled);
    EXPECT_EQ(255, stencil.readMask);
    EXPECT_EQ(8, stencil.front.compare);
    EXPECT_EQ(8, stencil.back.compare);
}

// Which group a face reads depends on the cull mode and on whether the both-faces group still has
// its defaults. Stencil is enabled as soon as one group in use differs from its defaults.
TEST_F(PassApplicationTest, StencilFaceGroupsFollowTheCullMode)
{
    GloamtexPassState& state = NewPass().m_State;
    EXPECT_EQ(0, state.BuildStencilState(nullptr, nullptr).enabled) << "all groups default";

    // Compare 3 in place of the default 8 is a single change, yet it enables stencil. With cull
    // mode 2 the front face reads this group and the back face stays with its own, untouched one.
    state.m_Values.stencil[kStencilBothFaces][kStencilCompare] = BoundStateValue::Constant(3.0f);
    state.m_Values.cullMode = BoundStateValue::Constant(2.0f);
    GfxStencilState stencil = state.BuildStencilState(nullptr, nullptr);
    EXPECT_EQ(1, stencil.enabled);
    EXPECT_EQ(3, stencil.front.compare) << "front faces take the both-faces group";
    EXPECT_EQ(8, stencil.back.compare) << "the default back group keeps compare always";
    EXPECT_EQ(0, stencil.back.pass);

    // With cull mode 0 the changed both-faces group serves the two faces, so the back compare goes
    // from 8 to 3.
    state.m_Values.cullMode = BoundStateValue::Constant(0.0f);
    stencil = state.BuildStencilState(nullptr, nullptr);
    EXPECT_EQ(3, stencil.front.compare);
    EXPECT_EQ(3, stencil.back.compare);

    // Compare 8 returns the both-faces group to its defaults, so each face now reads its own
    // group. Only the back one is changed, and its pass operation 9 is held to 7.
    state.m_Values.stencil[kStencilBothFaces][kStencilCompare] = BoundStateValue::Constant(8.0f);
    state.m_Values.stencil[kStencilBackFaces][kStencilPass] = BoundStateValue::Constant(9.0f);
    stencil = state.BuildStencilState(nullptr, nullptr);
    EXPECT_EQ(1, stencil.enabled);
    EXPECT_EQ(8, stencil.front.compare);
    EXPECT_EQ(7, stencil.back.pass) << "operations are clamped to 7";
}

// The key is computed from the values of the collected properties alone, so sheets that agree on
// those share one set of state objects whatever else they hold.
TEST_F(PassApplicationTest, EqualStateValuesShareOneStateSet)
{
    GloamtexPass& pass = NewPass();
    pass.m_State.m_Values.blend[0][kBlendSrcColor] = Bound("_SrcBlend");
    pass.m_State.CollectStateProperties(&defaults, shaderStateIDs);
    // One ID, because a single state value is bound. It is in the defaults sheet, so the pass does
    // not count as using an undeclared property.
    ASSERT_EQ(1u, shaderStateIDs.size());
    EXPECT_FALSE(pass.m_State.UsesUndeclaredProperty());

    const int srcBlend = FastPropertyName::GetID("_SrcBlend");
    const int color = FastPropertyName::GetID("_Color");
    ShaderPropertySheet first(kMemShader);
    first.SetFloat(srcBlend, 0, 5.0f);
    // The two sheets agree on the blend factor and differ only in the colour, red against green.
    first.SetVector(color, Vector4f(1, 0, 0, 1), 0);
    ShaderPropertySheet second(kMemShader);
    second.SetFloat(srcBlend, 0, 5.0f);
    second.SetVector(color, Vector4f(0, 1, 0, 1), 0);
    const ShaderPropertySheet* global = &gGlobalPassApplyContext->properties;
    const int firstKey = ComputeStateKey(shaderStateIDs, &first, global);
    const int secondKey = ComputeStateKey(shaderStateIDs, &second, global);
    EXPECT_EQ(firstKey, secondKey) << "a colour no state value reads does not change the key";
    // EnsureStateObjects returns true when it had to make the objects and false when the cache
    // already holds the key. The second call therefore adds nothing, and the cache stays at one
    // entry.
    EXPECT_TRUE(pass.m_State.EnsureStateObjects(firstKey, &first, global));
    EXPECT_FALSE(pass.m_State.EnsureStateObjects(secondKey, &second, global));
    EXPECT_EQ(1u, pass.m_State.GetStateCache().size());

    second.SetFloat(srcBlend, 0, 6.0f);
    EXPECT_NE(firstKey, ComputeStateKey(shaderStateIDs, &second, global));
    // Without collected properties the key is 0 whatever the sheet holds, so a pass made only of
    // constants uses the key-0 objects.
    EXPECT_EQ(0, ComputeStateKey(dynamic_array<int32_t>(kMemShader), &first, global));
}

TEST_F(PassApplicationTest, AnUnknownKeyFallsBackToTheKeyZeroObjects)
{
    GloamtexPass& pass = NewPass();
    pass.m_State.m_Values.blend[0][kBlendSrcColor] = Bound("_SrcBlend");
    pass.m_State.CollectStateProperties(&defaults, shaderStateIDs);
    material.SetFloat(FastPropertyName::GetID("_SrcBlend"), 0, 5.0f);
    const int key = ComputeStateKey(shaderStateIDs, &material, &gGlobalPassApplyContext->properties);
    // The key-0 objects have to exist first, since FindStateObjects falls back to them for a key
    // it does not hold.
    ASSERT_TRUE(pass.m_State.EnsureStateObjects(0, nullptr, nullptr));
    ASSERT_TRUE(pass.m_State.EnsureStateObjects(key, &material, nullptr));
    EXPECT_EQ(key, pass.m_State.FindStateObjects(key)->key);
    // Nothing was made for key + 1, so the entry found is the one for key 0.
    EXPECT_EQ(0, pass.m_State.FindStateObjects(key + 1)->key);
}

// A property missing from the defaults is not part of the key, so equal keys would not prove equal
// state. Such a pass makes its objects at each application and leaves the cache empty.
TEST_F(PassApplicationTest, AnUndeclaredStatePropertyRebuildsTheObjectsAtEveryApplication)
{
    GloamtexPass& pass = NewPass();
    pass.m_State.m_Values.depthCompare = Bound("_NotDeclared");
    pass.m_State.CollectStateProperties(&defaults, shaderStateIDs);
    EXPECT_TRUE(pass.m_State.UsesUndeclaredProperty());
    Apply(pass);
    Apply(pass);
    EXPECT_EQ(2, Count("CreateDepthState"));
    EXPECT_TRUE(pass.m_State.GetStateCache().empty());

    GloamtexPass& declared = NewPass();
    declared.m_State.CollectStateProperties(&defaults, shaderStateIDs);
    // Cleared so that the two objects made for the first pass are not counted. Here the first
    // application makes the key-0 objects and the second finds them.
    log.clear();
    Apply(declared);
    Apply(declared);
    EXPECT_EQ(1, Count("CreateDepthState")) << "the key-0 objects, made once";
}

TEST_F(PassApplicationTest, DeviceCallsComeInTheirOrder)
{
    GloamtexPass& pass = NewPass();
    pass.m_State.m_Values.stencilRef = Bound("_Ref");
    material.SetFloat(FastPropertyName::GetID("_Ref"), 0, 7.5f);
    // Making the state objects ahead and clearing the log keeps the Create lines for state out of
    // the sequence checked below.
    pass.m_State.EnsureStateObjects(0, nullptr, nullptr);
    log.clear();
    GloamtexSubProgram* programs[kShaderStageCount] = {};
    EXPECT_EQ(7, Apply(pass, 0, &programs)) << "the vertex program's inputs";
    EXPECT_NE(nullptr, programs[1]);
    EXPECT_NE(nullptr, programs[2]);
    std::vector<std::string> operations = Operations();
    // The programs are created during this first application. Their lines are removed because only
    // the order of the Set calls matters here.
    std::erase(operations, "CreateGpuProgram");
    EXPECT_EQ((std::vector<std::string>{"SetShadersThreadable", "SetBlendState", "SetDepthState", "SetRasterState",
                                        "SetStencilState"}),
              operations);
    // Five Set calls end the log, so the first of them is at size - 5. Its 18 digits read as
    // threes, one for each stage: program, table and values. The second and third groups are 111,
    // for stages 1 and 2, and the others stay 000.
    EXPECT_EQ("SetShadersThreadable(000111111000000000)", log[log.size() - 5]) << "programs, tables and values";
    // The reference is the last argument of SetStencilState; the sheet's 7.5 has been truncated to
    // 7.
    EXPECT_NE(std::string::npos, log.back().find(",7)")) << log.back();
    EXPECT_EQ(1, device.GetFrameStats().batches);

    log.clear();
    // With this flag off the stencil state is not set and only the reference is handed to the
    // device, still resolved to 7. The programs exist by now, so this log needs no filtering. The
    // context is made anew for each test, so the flag does not carry over.
    gGlobalPassApplyContext->applyStencil = false;
    Apply(pass);
    EXPECT_EQ((std::vector<std::string>{"SetShadersThreadable", "SetBlendState", "SetDepthState", "SetRasterState",
                                        "StoreStencilRef"}),
              Operations());
    EXPECT_EQ("StoreStencilRef(7)", log.back());
}

TEST_F(PassApplicationTest, AnOverrideReplacesTheObjectsItsMaskNames)
{
    GloamtexPass& pass = NewPass();
    pass.m_State.EnsureStateObjects(0, nullptr, nullptr);
    // The replacements start as copies of the pass's own descriptors with one field changed,
    // enough to tell their log lines apart from those of the pass.
    GfxBlendState blend = pass.m_State.BuildBlendState(nullptr, nullptr);
    blend.targets[0].dstColor = 7;
    GfxStencilState stencil = pass.m_State.BuildStencilState(nullptr, nullptr);
    stencil.enabled = 1;
    DeviceStateOverride replacement;
    replacement.blend = device.CreateBlendState(blend);
    replacement.stencil = device.CreateStencilState(stencil);
    // A depth object is supplied although the mask below leaves its bit out. It shows that the
    // mask decides, not whether an object is present.
    replacement.depth = device.CreateDepthState({0, 0});
    replacement.stencilRef = 3;
    replacement.mask = kOverrideBlend | kOverrideStencil;
    // The last three lines are the creations in their order: blend, stencil, depth. Cutting the
    // operation name leaves the arguments in parentheses, which a Set line for the same object
    // repeats.
    const std::string blendLine = log[log.size() - 3].substr(std::string("CreateBlendState").size());
    const std::string stencilLine = log[log.size() - 2].substr(std::string("CreateStencilState").size());
    const std::string depthLine = log[log.size() - 1].substr(std::string("CreateDepthState").size());
    log.clear();
    Apply(pass, 0, nullptr, &replacement);
    // The last four calls are blend, depth, raster and stencil, which is why stencil is at index
    // 3.
    const std::vector<std::string> applied(log.end() - 4, log.end());
    EXPECT_EQ("SetBlendState" + blendLine, applied[0]);
    EXPECT_NE("SetDepthState" + depthLine, applied[1]) << "the depth bit is not in the mask";
    // The Set line carries the reference after the descriptor, so the closing parenthesis is taken
    // off and ",3)" added: "(a,b)" becomes "(a,b,3)".
    EXPECT_EQ("SetStencilState" + stencilLine.substr(0, stencilLine.size() - 1) + ",3)", applied[3]);
}

TEST_F(PassApplicationTest, GrabAndUsePassesReturnMinusOneWithAZeroedRecord)
{
    for (int kind : {kGloamtexPassGrab, kGloamtexPassUse})
    {
        GloamtexPass& pass = NewPass();
        pass.m_Kind = kind;
        GloamtexSubProgram* programs[kShaderStageCount];
        // The array is filled with non-null pointers that are never dereferenced, so the nulls
        // found afterwards must have been written by ApplyPass.
        std::fill(std::begin(programs), std::end(programs), reinterpret_cast<GloamtexSubProgram*>(&pass));
        EXPECT_EQ(-1, Apply(pass, 0, &programs));
        for (GloamtexSubProgram* program : programs)
            EXPECT_EQ(nullptr, program);
    }
    EXPECT_EQ(0, Count("SetBlendState"));
}

TEST_F(PassApplicationTest, BlendStatesNeedTheDeviceFeaturesTheyUse)
{
    // The caps are shared by the whole process, so they are copied here and put back at the end;
    // otherwise later tests would run with these features switched off.
    const GraphicsCaps saved = GetGraphicsCaps();
    struct Case
    {
        int colorOp;
        int alphaOp;
        bool separate;
        bool supported;
    };
    // With all four features off only the plain case passes. Either operation alone is enough to
    // fail, as {0, 4} shows for alpha, and {0, 0, true} fails through separate blending alone.
    const Case cases[] = {{0, 0, false, true},  {3, 0, false, false}, {0, 4, false, false}, {5, 0, false, false},
                          {21, 21, false, false}, {0, 0, true, false}, {0, 22, false, false}};
    GetGraphicsCaps().hasBlendMinMax = false;
    GetGraphicsCaps().hasBlendLogicOps = false;
    GetGraphicsCaps().hasBlendAdvanced = false;
    GetGraphicsCaps().hasBlendPerMRT = false;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.colorOp << " " << test.alphaOp << " " << test.separate);
        GloamtexPassState& state = NewPass().m_State;
        state.m_Values.blend[0][kBlendColorOp] = BoundStateValue::Constant(float(test.colorOp));
        state.m_Values.blend[0][kBlendAlphaOp] = BoundStateValue::Constant(float(test.alphaOp));
        state.m_Values.separateBlend = test.separate;
        EXPECT_EQ(test.supported, state.IsBlendSupported());
    }
    // Only this feature returns, and operation 21, refused in the loop above, is now accepted.
    GetGraphicsCaps().hasBlendAdvanced = true;
    GloamtexPassState& advanced = NewPass().m_State;
    advanced.m_Values.blend[0][kBlendColorOp] = BoundStateValue::Constant(21.0f);
    advanced.m_Values.blend[0][kBlendAlphaOp] = BoundStateValue::Constant(21.0f);
    EXPECT_TRUE(advanced.IsBlendSupported());
    GetGraphicsCaps() = saved;
}

TEST(ShaderTimeValues, TimeAndDeltasReachTheBuiltinVectors)
{
    // The name table has to be built before FindBuiltinVector can resolve the names used below.
    BuildBuiltinParamNames();
    FakeGfxDevice device;
    ScopedVirtualClock clock{100.0};
    ScopedManager<TimeManager> time{kTimeManagerSlot};
    // Returns a copy of the vector as it is at the call, so each check made after an update has to
    // ask again.
    auto builtin = [&](const char* name) {
        int index = 0;
        EXPECT_TRUE(FindBuiltinVector(name, &index));
        return device.GetBuiltinParamValues().vectors[index];
    };

    // Cleared first, so the flag checked below can only come from the update.
    device.GetBuiltinParamValues().changed = 0;
    UpdateShaderTimeValues(8.0f);
    // For a time t the vector holds t/20, t, 2t and 3t; with t = 8 that is 0.4, 8, 16 and 24.
    const Vector4f timeValue = builtin("_Time");
    EXPECT_FLOAT_EQ(0.4f, timeValue.x);
    EXPECT_FLOAT_EQ(8.0f, timeValue.y);
    EXPECT_FLOAT_EQ(16.0f, timeValue.z);
    EXPECT_FLOAT_EQ(24.0f, timeValue.w);
    // The first component uses t/8, here 1, and the last one t itself. The _PiTime check takes the
    // remainder of 8 by pi, about 1.717.
    EXPECT_FLOAT_EQ(std::sin(1.0f), builtin("_SinTime").x);
    EXPECT_FLOAT_EQ(std::cos(8.0f), builtin("_CosTime").w);
    EXPECT_FLOAT_EQ(std::fmod(8.0f, 3.1415927f), builtin("_PiTime").x);
    EXPECT_EQ(1, device.GetBuiltinParamValues().changed);

    time->ResetTime(true);
    for (double frame : {0.5, 0.5, 0.001})
    {
        PlatformHost::AdvanceVirtualClock(frame);
        time->Update();
    }
    // Makes sure the time manager really reports the short frame, so that the 0.005 below is known
    // to come from UpdateShaderTimeValues.
    ASSERT_NEAR(0.001f, time->GetDeltaTime(), 1e-6f);
    // A negative argument selects the manager's time since level load. The delta of 0.001 is
    // raised to 0.005, and its inverse follows the raised value: 1 / 0.005 = 200.
    UpdateShaderTimeValues(-1.0f);
    EXPECT_FLOAT_EQ(0.005f, builtin("fenra_DeltaTime").x);
    EXPECT_FLOAT_EQ(200.0f, builtin("fenra_DeltaTime").y);
    EXPECT_FLOAT_EQ(float(time->GetTimeSinceLevelLoad()), builtin("_Time").y);
}

TEST_F(PassApplicationTest, LookupsTakeBuiltinsThenTheLocalThenTheContextSheet)
{
    BuildBuiltinParamNames();
    int timeIndex = 0;
    ASSERT_TRUE(FindBuiltinVector("_Time", &timeIndex));
    // A built-in is addressed by its index combined with a tag, not by a FastPropertyName ID,
    // which is how a lookup tells the two apart.
    const int time = int(kBuiltinVectorTag | uint32_t(timeIndex));
    device.GetBuiltinParamValues().vectors[timeIndex] = Vector4f(1, 2, 3, 4);
    const int both = FastPropertyName::GetID("_InBoth");
    const int contextOnly = FastPropertyName::GetID("_InContext");
    // This sheet takes the place of the global context's. "_InBoth" is 1 in the material and 2
    // here, so the value found shows which sheet was asked first.
    ShaderPropertySheet context(kMemShader);
    material.SetFloat(both, 0, 1.0f);
    context.SetFloat(both, 0, 2.0f);
    context.SetFloat(contextOnly, 0, 3.0f);

    struct Case
    {
        int id;
        float value;
        int source;
    };
    // The last case has a name but no value anywhere. Its 0 equals that of the case without a
    // name, and only the source tells them apart.
    const Case cases[] = {{-1, 0.0f, kPropertyNoName},
                          {time, 1.0f, kPropertyFromBuiltins},
                          {both, 1.0f, kPropertyFromLocalSheet},
                          {contextOnly, 3.0f, kPropertyFromContextSheet},
                          {FastPropertyName::GetID("_Nowhere"), 0.0f, kPropertyDefault}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(FastPropertyName::GetName(test.id));
        const PropertyValueRef found = FindFloatValue(&material, &context, test.id);
        EXPECT_EQ(test.value, found.AsFloat());
        EXPECT_EQ(test.source, found.source);
    }
    // The result points at the stored vector, so its fourth component can be read. Null sheets do
    // no harm here because a built-in is found before either sheet is needed.
    EXPECT_EQ(4.0f, static_cast<const float*>(FindVectorValue(nullptr, nullptr, time).value)[3]) << "a whole vector";
    const PropertyValueRef matrix = FindMatrixValue(&material, &context, FastPropertyName::GetID("_Nowhere"));
    EXPECT_EQ(0, std::memcmp(matrix.value, Matrix4x4f::identity.m_Data, sizeof(Matrix4x4f))) << "identity";
    EXPECT_EQ(-1, matrix.index);
}

TEST_F(PassApplicationTest, TextureBindingsSkipEmptyEntriesAndMismatchedDimensions)
{
    const int id = FastPropertyName::GetID("_BoundTex");
    ShaderPropertySheet context(kMemShader);
    // The local entry has the right dimension but texture 0, so the search goes on to the context
    // sheet.
    material.SetTexture(id, 0, 2, 0);
    context.SetTexture(id, 71, 2, 0);
    EXPECT_EQ(kPropertyFromContextSheet, FindTextureValue(&material, &context, id).source)
        << "an entry without a texture does not count";
    EXPECT_EQ(71, FindTextureBinding(&material, &context, id, 2, false).texture);
    // A requested dimension of 1 accepts the 2 of the stored texture, whereas the 4 requested next
    // matches neither entry and ends at the default.
    EXPECT_EQ(71, FindTextureBinding(&material, &context, id, 1, false).texture) << "any dimension";
    const TextureBindingValue cube = FindTextureBinding(&material, &context, id, 4, false);
    EXPECT_EQ(kPropertyDefault, cube.source);
    EXPECT_EQ(0, cube.texture) << "no default cube texture registered";

    GpuProgramTextureRecord record;
    // The unit 3 and the sampler index 5 are copied into the record as given; the texture comes
    // from the binding.
    PrepareTextureBinding({71, 2, 0, kPropertyFromLocalSheet, 0}, 3, 5, false, record);
    EXPECT_EQ(3, record.unit);
    EXPECT_EQ(5, record.samplerIndex);
    EXPECT_EQ(71, record.texture);
    // Hides the fixture's log of device calls for the rest of the test. It must exist before the
    // next call, whose message it captures.
    LogCapture log;
    // The same record is used again with a multisampled sampler requested, so its texture has to
    // change from 71 to 0.
    PrepareTextureBinding({71, 2, 0, kPropertyFromLocalSheet, 0}, 3, 5, true, record);
    EXPECT_EQ(0, record.texture) << "the default texture instead";
    EXPECT_TRUE(log.HasMessage("A non-multisampled texture being bound to a multisampled sampler. Disabling in order "
                               "to avoid undefined behavior. Please enable the bindMS flag on the texture."));
}

TEST_F(PassApplicationTest, TheParameterHashFollowsWhatTheProgramsReadOfTheSheet)
{
    GloamtexPass& pass = NewPass();
    const int tint = FastPropertyName::GetID("_HashTint");
    // Only the stage 1 program reads the tint. The parameter is added and the list finalized
    // before the first hash is computed.
    pass.m_State.GetProgramSet(1)->GetSubProgram(0)->GetParams().AddVectorParam("_HashTint", 0, 0, kGpuValueFloat, 4,
                                                                                 -1, -1, nullptr);
    pass.m_State.GetProgramSet(1)->GetSubProgram(0)->GetParams().Finalize();
    material.SetVector(tint, Vector4f(1, 0, 0, 1), 0);
    const ShaderKeywordSet keywords;
    const int first = ComputePassParameterHash(pass, keywords, material);
    // The same input must give the same hash, or the comparisons below would prove nothing.
    EXPECT_EQ(first, ComputePassParameterHash(pass, keywords, material));
    // The sheet itself does change here; the hash stays because it covers only the values that the
    // pass's programs read.
    material.SetVector(FastPropertyName::GetID("_Unread"), Vector4f(1, 1, 1, 1), 0);
    EXPECT_EQ(first, ComputePassParameterHash(pass, keywords, material)) << "a property no program reads";
    material.SetVector(tint, Vector4f(0, 1, 0, 1), 0);
    EXPECT_NE(first, ComputePassParameterHash(pass, keywords, material));
}
