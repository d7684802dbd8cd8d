// Internal calls of time, random numbers, math, curves, gradients and rect offsets.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Math/Rotations.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/Tests/BindingTestSupport.h"
#include "Runtime/Scripting/Tests/ScriptingObjectTestSupport.h"
#include "Runtime/Scripting/Tests/ScriptingTestClasses.h"
#include "Runtime/Utilities/Random.h"
#include "Tests/Support/LogCapture.h"

namespace scripting_test
{
namespace
{
using orrery::ClassOf;

// Filled and read by the bindings through a pointer, so the four words must keep this order and
// width.
struct RandomState
{
    uint32_t x, y, z, w;
};

// Random calls draw from one generator shared by the process. The fixture copies it before each
// test and puts it back afterwards, so seeding and drawing here cannot change what other tests
// see.
class MathBindingsTest : public ScriptingObjectTest
{
protected:
    void SetUp() override
    {
        ScriptingObjectTest::SetUp();
        saved = GetGlobalRand();
    }
    void TearDown() override
    {
        // Assigns through the reference, restoring the shared generator itself, before the base
        // class tears down.
        GetGlobalRand() = saved;
        ScriptingObjectTest::TearDown();
    }

    // Gives a wrapper with no native object behind it. Curves, gradients and offsets need their
    // Init call before use and Cleanup at the end. One test below leaves Init out on purpose.
    template<typename T>
    static ScriptingObjectPtr NewWrapper()
    {
        return ScriptingObjectNew(ClassOf<T>());
    }

    // A full copy, not a reference, so draws made during the test do not alter it.
    Rand saved;
};

// Time ---------------------------------------------------------------------------------

TEST_F(MathBindingsTest, TimeReadsTheManagerAndItsSettersKeepTheirLimits)
{
    // Declared before the manager and so destroyed after it: the virtual clock covers the
    // manager's whole life.
    ScopedVirtualClock clock(10.0);
    ScopedManager<TimeManager> time(kTimeManagerSlot);
    time->SetTimeScale(2.0f);
    EXPECT_EQ(CallInternal<float()>("FenraEngine.Time::get_timeScale()"), 2.0f);
    // The binding answers in float, so the manager's time is narrowed the same way to allow an
    // exact comparison.
    EXPECT_EQ(CallInternal<float()>("FenraEngine.Time::get_time()"), static_cast<float>(time->GetCurTime()));
    EXPECT_EQ(CallInternal<int32_t()>("FenraEngine.Time::get_frameCount()"), time->GetFrameCount());

    LogCapture log;
    // 150 is above the limit of 100. The setter logs and keeps the old scale of 2, it does not
    // clamp to 100.
    CallInternal<void(float)>("FenraEngine.Time::set_timeScale(System.Single)", 150.0f);
    EXPECT_TRUE(log.HasMessage("Time.timeScale is out of range. Needs to be between 0 and 100."));
    EXPECT_EQ(time->GetTimeScale(), 2.0f);

    // Unlike the scale, a step that is too small is accepted and raised to the minimum: 0 becomes
    // 0.0001.
    CallInternal<void(float)>("FenraEngine.Time::set_fixedDeltaTime(System.Single)", 0.0f);
    EXPECT_EQ(CallInternal<float()>("FenraEngine.Time::get_fixedDeltaTime()"), 0.0001f);
}

TEST_F(MathBindingsTest, TimeWithoutAManagerAnswersZero)
{
    // A manager left in the slot would make the checks below meaningless, so the test stops here
    // if there is one.
    ASSERT_EQ(GetTimeManagerPtr(), nullptr);
    EXPECT_EQ(CallInternal<float()>("FenraEngine.Time::get_deltaTime()"), 0.0f);
    // There is nothing to compare: the call only has to return without a manager to write to.
    CallInternal<void(float)>("FenraEngine.Time::set_timeScale(System.Single)", 1.0f);
}

// Random -----------------------------------------------------------------------------------

TEST_F(MathBindingsTest, RandomSeedZeroGivesTheKnownStateAndTheStateRoundTrips)
{
    // Each word follows from the one before as 1812433253 * previous + 1, starting with the seed.
    // From 0 this gives 0, 1, 1812433254, and then the product spelled out below.
    CallInternal<void(int32_t)>("FenraEngine.Random::InitState(System.Int32)", 0);
    RandomState state{};
    CallInternal<void(RandomState*)>("FenraEngine.Random::INTERNAL_get_state(FenraEngine.Random/State&)", &state);
    EXPECT_EQ(state.x, 0u);
    EXPECT_EQ(state.y, 1u);
    EXPECT_EQ(state.z, 1812433254u);
    // Unsigned arithmetic wraps at 32 bits, which is the intended result here and not an overflow
    // error.
    EXPECT_EQ(state.w, 1812433253u * 1812433254u + 1u);

    // Drawn after the state was read, so setting that state back has to produce this same value
    // again.
    const float first = CallInternal<float()>("FenraEngine.Random::get_value()");
    CallInternal<void(const RandomState*)>("FenraEngine.Random::INTERNAL_set_state(FenraEngine.Random/State&)", &state);
    EXPECT_EQ(CallInternal<float()>("FenraEngine.Random::get_value()"), first) << "the set state draws the same again";
}

TEST_F(MathBindingsTest, RandomRangesFollowTheirBounds)
{
    constexpr const char* kRangeInt = "FenraEngine.Random::RandomRangeInt(System.Int32,System.Int32)";
    // A fixed seed makes the draws below, and the length of the search further down, the same on
    // every run.
    GetGlobalRand().Seed(7);
    const Rand before = GetGlobalRand();
    EXPECT_EQ((CallInternal<int32_t(int32_t, int32_t)>(kRangeInt, 5, 5)), 5);
    EXPECT_EQ(GetGlobalRand().w, before.w) << "equal bounds draw nothing";

    // The first bound is included and the second is not, whichever is larger. From 5 to 0 the
    // results are 1 to 5, from -3 to 2 they are -3 to 1.
    for (int i = 0; i < 200; ++i)
    {
        const int32_t down = CallInternal<int32_t(int32_t, int32_t)>(kRangeInt, 5, 0);
        EXPECT_TRUE(down >= 1 && down <= 5) << down;
        const int32_t up = CallInternal<int32_t(int32_t, int32_t)>(kRangeInt, -3, 2);
        EXPECT_TRUE(up >= -3 && up < 2) << up;
    }

    // A draw of t = 1 (all 23 low bits set) gives min.
    Rand probe = GetGlobalRand();
    // probe is a copy that runs one draw ahead. While its draw does not match, the shared
    // generator takes the same draw and follows. When the loop ends, the matching draw is still
    // unused in the shared generator, so the Range call below gets it. With 23 bits to match, this
    // takes millions of steps on average.
    while ((probe.Get() & 0x7FFFFFu) != 0x7FFFFFu)
        GetGlobalRand().Get();
    // t weighs the minimum: 2 * 1 + 4 * 0 = 2. An implementation that weighed the maximum would
    // give 4 here.
    EXPECT_EQ((CallInternal<float(float, float)>("FenraEngine.Random::Range(System.Single,System.Single)", 2.0f, 4.0f)),
              2.0f);
}

// Quaternion, Matrix4x4, Bounds, Mathf ---------------------------------------------------------

TEST_F(MathBindingsTest, QuaternionCallsComputeTheirResultsInTheBinding)
{
    // A zero axis has no direction to turn about, and the call answers identity for it.
    Quaternionf result;
    const Vector3f zero(0.0f, 0.0f, 0.0f);
    // This name carries its parameter list, while the same binding is called without it a few
    // lines down. Both forms have to find the same function.
    CallInternal<void(float, const Vector3f*, Quaternionf*)>(
        "FenraEngine.Quaternion::INTERNAL_CALL_AngleAxis(System.Single,FenraEngine.Vector3&,FenraEngine.Quaternion&)",
        90.0f, &zero, &result);
    EXPECT_EQ(result, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
    // The axis has length 2 on purpose. It is normalised first, so y is the sine of 45 degrees,
    // about 0.707, and not twice that.
    const Vector3f up(0.0f, 2.0f, 0.0f);
    CallInternal<void(float, const Vector3f*, Quaternionf*)>("FenraEngine.Quaternion::INTERNAL_CALL_AngleAxis", 90.0f,
                                                             &up, &result);
    EXPECT_NEAR(result.y, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(result.w, std::sqrt(0.5f), 1e-6f);

    const Quaternionf a(0.0f, 0.0f, 0.0f, 1.0f);
    // A quarter turn about Y, as a unit quaternion.
    const Quaternionf b(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f));
    Quaternionf atOne;
    Quaternionf beyond;
    using Blend = void(const Quaternionf*, const Quaternionf*, float, Quaternionf*);
    CallInternal<Blend>("FenraEngine.Quaternion::INTERNAL_CALL_Lerp", &a, &b, 1.0f, &atOne);
    CallInternal<Blend>("FenraEngine.Quaternion::INTERNAL_CALL_Lerp", &a, &b, 1.5f, &beyond);
    EXPECT_EQ(beyond, atOne) << "t is clamped to 1";
    // The same rotation as b with the opposite sign. Its dot product with a is about -0.707, so
    // the blend must flip one side. Without that the result would be -b, and the dot product with
    // b -1 instead of 1.
    const Quaternionf negated = -b;
    CallInternal<Blend>("FenraEngine.Quaternion::INTERNAL_CALL_Lerp", &a, &negated, 1.0f, &result);
    EXPECT_NEAR(Dot(result, b), 1.0f, 1e-6f) << "the shorter arc";

    // Squared length 8. The call only negates x, y and z, which equals the true inverse for unit
    // quaternions alone, so callers have to pass one.
    const Quaternionf long_(0.0f, 0.0f, 2.0f, 2.0f);
    CallInternal<void(const Quaternionf*, Quaternionf*)>("FenraEngine.Quaternion::INTERNAL_CALL_Inverse", &long_,
                                                         &result);
    EXPECT_EQ(result, Quaternionf(0.0f, 0.0f, -2.0f, 2.0f)) << "not normalised";

    LogCapture log;
    const Vector3f forward = zero;
    // Filled with ones so that the identity checked below must have been written by the call and
    // was not simply left over.
    result = Quaternionf(1.0f, 1.0f, 1.0f, 1.0f);
    CallInternal<void(const Vector3f*, const Vector3f*, Quaternionf*)>(
        "FenraEngine.Quaternion::INTERNAL_CALL_LookRotation", &forward, &up, &result);
    EXPECT_EQ(result, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(log.HasMessage("Look rotation viewing vector is zero"));
    // Forward and up lie on one line, so their cross product is zero and gives no right axis. The
    // call has to find another one and still turn Z onto Y.
    const Vector3f alongUp(0.0f, 3.0f, 0.0f);
    CallInternal<void(const Vector3f*, const Vector3f*, Quaternionf*)>(
        "FenraEngine.Quaternion::INTERNAL_CALL_LookRotation", &alongUp, &up, &result);
    const Vector3f turned = RotateVectorByQuat(result, Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(turned.y, 1.0f, 1e-5f) << "a parallel up still turns the forward axis onto the direction";

    const Vector3f euler(0.3f, -1.1f, 2.0f);
    CallInternal<void(const Vector3f*, Quaternionf*)>("FenraEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad",
                                                      &euler, &result);
    Vector3f back;
    // Three times the length but the same rotation. The angles only come back unchanged if the
    // binding normalises before it converts.
    const Quaternionf scaled = result * 3.0f;
    CallInternal<void(const Quaternionf*, Vector3f*)>("FenraEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad",
                                                      &scaled, &back);
    EXPECT_TRUE(CompareApproximately(back, euler, 1e-5f)) << "normalised before the conversion";
}

TEST_F(MathBindingsTest, BoundsContainTheirFacesAndMatricesAreBuiltFromTRS)
{
    // Centre and half size, so the box runs from 0 to 2 in x, -1 to 3 in y and -2 to 4 in z.
    const AABB bounds(Vector3f(1.0f, 1.0f, 1.0f), Vector3f(1.0f, 2.0f, 3.0f));
    using Contains = int32_t(const AABB*, const Vector3f*);
    // A corner that mixes the upper x, the lower y and the upper z, so limits on both sides are
    // shown to be inclusive. The next point is past the upper z by 0.001.
    const Vector3f onFace(2.0f, -1.0f, 4.0f);
    const Vector3f outside(2.0f, -1.0f, 4.001f);
    EXPECT_EQ(CallInternal<Contains>("FenraEngine.Bounds::INTERNAL_CALL_Internal_Contains", &bounds, &onFace), 1);
    EXPECT_EQ(CallInternal<Contains>("FenraEngine.Bounds::INTERNAL_CALL_Internal_Contains", &bounds, &outside), 0);

    const Vector3f position(1.0f, 2.0f, 3.0f);
    const Quaternionf rotation = EulerToQuaternion(Vector3f(0.0f, 1.0f, 0.0f));
    const Vector3f scale(2.0f, 2.0f, 2.0f);
    Matrix4x4f trs;
    CallInternal<void(const Vector3f*, const Quaternionf*, const Vector3f*, Matrix4x4f*)>(
        "FenraEngine.Matrix4x4::INTERNAL_CALL_TRS", &position, &rotation, &scale, &trs);
    // Built from the same inputs by the matrix class itself, so the values are compared exactly
    // and not within a tolerance.
    Matrix4x4f expected;
    expected.SetTRS(position, rotation, scale);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(trs.m_Data[i], expected.m_Data[i]) << i;
}

TEST_F(MathBindingsTest, GammaBranchesAndPerlinSymmetry)
{
    using Gamma = float(float);
    const char* kGamma = "FenraEngine.Mathf::GammaToLinearSpace(System.Single)";
    // 0.04045 is where the linear part ends, and the limit itself still belongs to it. The next
    // three inputs take the curve, the end point 1 and the range above 1.
    EXPECT_EQ(CallInternal<Gamma>(kGamma, 0.04045f), 0.04045f / 12.92f);
    EXPECT_EQ(CallInternal<Gamma>(kGamma, 0.5f), std::pow((0.5f + 0.055f) / 1.055f, 2.4f));
    EXPECT_EQ(CallInternal<Gamma>(kGamma, 1.0f), 1.0f);
    // Above 1 a plain power of 2.2 is used, about 4.59 for 2. Carrying the curve on would give
    // about 4.95.
    EXPECT_EQ(CallInternal<Gamma>(kGamma, 2.0f), std::pow(2.0f, 2.2f));

    using Noise = float(float, float);
    const char* kNoise = "FenraEngine.Mathf::PerlinNoise(System.Single,System.Single)";
    // The sign of x makes no difference, so the noise is mirrored at x = 0.
    EXPECT_EQ(CallInternal<Noise>(kNoise, 3.7f, 1.25f), CallInternal<Noise>(kNoise, -3.7f, 1.25f));
    // Shifts and scales the raw noise: -0.69 becomes 0, 0.793 becomes 1, and a raw 0 ends up near
    // 0.465.
    EXPECT_EQ(CallInternal<Noise>(kNoise, 3.7f, 1.25f), (PerlinNoise(3.7f, 1.25f) + 0.69f) / 1.483f);
}

// AnimationCurve, Gradient, RectOffset ------------------------------------------------------------

TEST_F(MathBindingsTest, CurvesSortTheirKeysAndRefuseADuplicateTime)
{
    ScriptingObjectPtr curve = NewWrapper<EngineAnimationCurve>();
    // The element size is given by hand and must match the native Keyframe, because the keys are
    // copied in as raw bytes below.
    auto* keys = static_cast<ScriptingArrayPtr>(ScriptingArrayNew(ClassOf<EngineKeyframe>(), sizeof(Keyframe), 3));
    // Deliberately out of order, with times 2, 0 and 1, so that the order read back must come from
    // the curve.
    const Keyframe stored[3] = {Keyframe(2.0f, 20.0f), Keyframe(0.0f, 0.0f), Keyframe(1.0f, 10.0f)};
    std::memcpy(ScriptingArrayElementAddress(keys, 0, sizeof(Keyframe)), stored, sizeof(stored));
    CallInternal<void(ScriptingObjectPtr, ScriptingArrayPtr)>("FenraEngine.AnimationCurve::Init", curve, keys);

    ScriptingArrayPtr copy = CallInternal<ScriptingArrayPtr(ScriptingObjectPtr)>("FenraEngine.AnimationCurve::GetKeys()", curve);
    ASSERT_EQ(ScriptingArrayLength(copy), 3);
    const auto* sorted = static_cast<const Keyframe*>(ScriptingArrayElementAddress(copy, 0, sizeof(Keyframe)));
    EXPECT_EQ(sorted[0].time, 0.0f);
    EXPECT_EQ(sorted[2].time, 2.0f);
    // The elements alone do not show the array's type. It has to be a one-dimensional array of the
    // script's key class for a script to use it.
    EXPECT_EQ(ScriptingObjectGetClass(copy), ScriptingArrayClassOf(ClassOf<EngineKeyframe>(), 1));

    using AddKey = int32_t(ScriptingObjectPtr, const Keyframe*);
    // The curve already has a key at time 1, so this one is refused with -1. The next key then
    // gets index 3, which also proves the refused one was not stored, as the index would otherwise
    // be 4.
    const Keyframe duplicate(1.0f, 99.0f);
    const Keyframe later(3.0f, 30.0f);
    EXPECT_EQ(CallInternal<AddKey>("FenraEngine.AnimationCurve::INTERNAL_CALL_AddKey_Internal", curve, &duplicate), -1);
    EXPECT_EQ(CallInternal<AddKey>("FenraEngine.AnimationCurve::INTERNAL_CALL_AddKey_Internal", curve, &later), 3);
    EXPECT_EQ((CallInternal<float(ScriptingObjectPtr, float)>("FenraEngine.AnimationCurve::Evaluate", curve, 5.0f)), 30.0f)
        << "clamped after the last key";
    // Ends the native curve that Init created. The wrapper itself belongs to the scripting side.
    CallInternal<void(ScriptingObjectPtr)>("FenraEngine.AnimationCurve::Cleanup", curve);

    ScriptingObjectPtr empty = NewWrapper<EngineAnimationCurve>();
    // A null key array is valid and gives a curve without keys, which reads back as an array of
    // length 0.
    CallInternal<void(ScriptingObjectPtr, ScriptingArrayPtr)>("FenraEngine.AnimationCurve::Init", empty, nullptr);
    EXPECT_EQ(ScriptingArrayLength(CallInternal<ScriptingArrayPtr(ScriptingObjectPtr)>("FenraEngine.AnimationCurve::GetKeys", empty)), 0);
    CallInternal<void(ScriptingObjectPtr)>("FenraEngine.AnimationCurve::Cleanup", empty);
}

TEST_F(MathBindingsTest, NativeBackedClassesWithoutTheirObjectRaiseGetRef)
{
    // Init is left out for all three wrappers here, so none has a native object and the getters
    // must raise instead of following a null pointer.
    ScriptingObjectPtr curve = NewWrapper<EngineAnimationCurve>();
    EXPECT_EQ(RaisedMessage([&] { CallInternal<float(ScriptingObjectPtr, float)>("FenraEngine.AnimationCurve::Evaluate", curve, 0.0f); }),
              "NullReferenceException: GetRef");
    ScriptingObjectPtr gradient = NewWrapper<EngineGradient>();
    EXPECT_EQ(RaisedMessage([&] { CallInternal<ScriptingArrayPtr(ScriptingObjectPtr)>("FenraEngine.Gradient::get_colorKeys", gradient); }),
              "NullReferenceException: GetRef");
    // Cleanup is the exception: with no native object there is nothing to release, so it must not
    // raise.
    EXPECT_EQ(RaisedMessage([&] { CallInternal<void(ScriptingObjectPtr)>("FenraEngine.Gradient::Cleanup", gradient); }), "none");
    ScriptingObjectPtr offset = NewWrapper<EngineRectOffset>();
    EXPECT_EQ(RaisedMessage([&] { CallInternal<int32_t(ScriptingObjectPtr)>("FenraEngine.RectOffset::get_left", offset); }),
              "NullReferenceException: GetRef");
}

TEST_F(MathBindingsTest, GradientKeysAreCheckedBeforeTheyAreStored)
{
    ScriptingObjectPtr gradient = NewWrapper<EngineGradient>();
    CallInternal<void(ScriptingObjectPtr)>("FenraEngine.Gradient::Init", gradient);
    // A direct view of the native gradient, used to look behind the bindings. It is valid until
    // Cleanup, and it shows later changes because SetKeys writes into the same object.
    const auto& native = *static_cast<const Gradient*>(ScriptingObjectGetCachedPtr(gradient));
    EXPECT_EQ(native.m_NumColorKeys, 2);

    // Makes count keys of one colour at times 0, 0.125, 0.25 and so on, so 9 keys end exactly at
    // 1. The alpha of 0.1 is there to be recognised if it were ever read back.
    auto colorKeys = [](int count, float red) {
        ScriptingArrayPtr keys = ScriptingArrayNew(ClassOf<EngineGradientColorKey>(), sizeof(GradientColorKey), count);
        auto* entries = static_cast<GradientColorKey*>(ScriptingArrayElementAddress(keys, 0, sizeof(GradientColorKey)));
        for (int i = 0; i < count; ++i)
            entries[i] = GradientColorKey{ColorRGBAf(red, 0.5f, 0.25f, 0.1f), static_cast<float>(i) / 8.0f};
        return keys;
    };
    ScriptingArrayPtr alphaKeys = ScriptingArrayNew(ClassOf<EngineGradientColorKey>(), sizeof(GradientAlphaKey), 2);
    using SetKeys = void(ScriptingObjectPtr, ScriptingArrayPtr, ScriptingArrayPtr);
    {
        LogCapture log;
        CallInternal<SetKeys>("FenraEngine.Gradient::SetKeys", gradient, colorKeys(9, 0.0f), alphaKeys);
        EXPECT_TRUE(log.HasMessage("Max number of color keys is 8 (given 9)"));
        // The colour keys are valid this time and only the alpha array is missing. Both arrays
        // must therefore be checked before either is stored.
        CallInternal<SetKeys>("FenraEngine.Gradient::SetKeys", gradient, colorKeys(3, 0.0f), nullptr);
        EXPECT_TRUE(log.HasMessage("SetKeys: Invalid input AlphaKey array"));
        EXPECT_EQ(native.m_NumColorKeys, 2) << "nothing stored";
        // The refused keys have red 0, so a red of 1 shows that the default colour survived both
        // attempts.
        EXPECT_EQ(native.m_Keys[0].r, 1.0f);
    }
    CallInternal<SetKeys>("FenraEngine.Gradient::SetKeys", gradient, colorKeys(3, 0.75f), alphaKeys);
    ScriptingArrayPtr read = CallInternal<ScriptingArrayPtr(ScriptingObjectPtr)>("FenraEngine.Gradient::get_colorKeys", gradient);
    ASSERT_EQ(ScriptingArrayLength(read), 3);
    const auto* keys = static_cast<const GradientColorKey*>(ScriptingArrayElementAddress(read, 0, sizeof(GradientColorKey)));
    EXPECT_EQ(keys[1].color.r, 0.75f);
    EXPECT_EQ(keys[1].color.a, 1.0f) << "colour keys read back with alpha 1";
    // Times are held as 16-bit fractions. 0.125 * 65535 is 8191.875, which no whole number
    // matches, so the time read back is compared with the stored one and not with 0.125.
    EXPECT_EQ(keys[1].time, static_cast<float>(native.m_ColorTimes[1]) / 65535.0f);

    ColorRGBAf color;
    CallInternal<void(ScriptingObjectPtr, float, ColorRGBAf*)>("FenraEngine.Gradient::INTERNAL_CALL_Evaluate", gradient,
                                                               -3.0f, &color);
    EXPECT_EQ(color.r, 0.75f) << "the time is clamped to 0";
    // Releases the native gradient, so the reference native must not be used after this.
    CallInternal<void(ScriptingObjectPtr)>("FenraEngine.Gradient::Cleanup", gradient);
}

TEST_F(MathBindingsTest, RectOffsetsStartZeroAndSumTheirSides)
{
    ScriptingObjectPtr offset = NewWrapper<EngineRectOffset>();
    // Creates the native offset, which starts with its sides at zero. Without it the getters
    // raise, as shown in the test for missing objects.
    CallInternal<void(ScriptingObjectPtr)>("FenraEngine.RectOffset::Init", offset);
    using Get = int32_t(ScriptingObjectPtr);
    using Set = void(ScriptingObjectPtr, int32_t);
    EXPECT_EQ(CallInternal<Get>("FenraEngine.RectOffset::get_bottom", offset), 0);
    CallInternal<Set>("FenraEngine.RectOffset::set_left", offset, 3);
    CallInternal<Set>("FenraEngine.RectOffset::set_right", offset, 4);
    // Negative sides are kept as they are and count in the sum: -2 + 7 = 5 vertically, beside 3 +
    // 4 = 7 horizontally.
    CallInternal<Set>("FenraEngine.RectOffset::set_top", offset, -2);
    CallInternal<Set>("FenraEngine.RectOffset::set_bottom", offset, 7);
    EXPECT_EQ(CallInternal<Get>("FenraEngine.RectOffset::get_horizontal", offset), 7);
    EXPECT_EQ(CallInternal<Get>("FenraEngine.RectOffset::get_vertical", offset), 5);
    EXPECT_EQ(CallInternal<Get>("FenraEngine.RectOffset::get_top", offset), -2);
    CallInternal<void(ScriptingObjectPtr)>("FenraEngine.RectOffset::Cleanup", offset);
}
}
}
