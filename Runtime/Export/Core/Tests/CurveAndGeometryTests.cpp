/*
 * Exercises rays, planes and ranges as plain values, then curves, gradients and measure delegates
 * as managed objects. The geometry test runs without a fixture; the others use ManagedApiTest
 * because they allocate managed objects and catch managed exceptions through RaisedMessage.
 * MeasureHost, registered from the tables here, supplies the static method behind the delegates.
 * Its two users each register the assembly before asking for the class, so either test can run
 * alone. Curves and gradients own a native pointer, which Finalize must release once.
 */
#include <gtest/gtest.h>

#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Geometry.h"
#include "Runtime/Export/Core/InternalHelpers.h"
#include "Runtime/Export/Core/LayoutMeasure.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"

namespace export_test
{
namespace
{
using FenraEngine::Keyframe;
using FenraEngine::Plane;
using FenraEngine::Ray;
using FenraEngine::Vector3;

TEST(GeometryTest, RaysAndPlanes)
{
    // A zero direction cannot be normalised; it stays zero, so GetPoint returns the origin at
    // every distance.
    const Ray still(Vector3(1, 2, 3), Vector3(0, 0, 0));
    EXPECT_TRUE(still.get_direction() == Vector3(0, 0, 0));
    EXPECT_TRUE(still.GetPoint(100.0f) == Vector3(1, 2, 3));
    // The direction (0, 5, 0) is stored as (0, 1, 0), so a distance of 2 ends at y = 2 and not at
    // y = 10.
    EXPECT_TRUE(Ray(Vector3(), Vector3(0, 5, 0)).GetPoint(2.0f) == Vector3(0, 2, 0));

    // Three points on one line span no plane: the cross product of the edges is zero, and so are
    // the normal and the distance.
    const Plane collinear(Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(2, 2, 2));
    EXPECT_TRUE(collinear.m_Normal == Vector3(0, 0, 0));
    EXPECT_EQ(collinear.m_Distance, 0.0f);

    // The normal (0, 2, 0) is scaled to unit length first. The distance is then minus the dot
    // product of normal and point: -(1 * 1) = -1.
    const Plane ground(Vector3(0, 2, 0), Vector3(0, 1, 0));  // y = 1
    EXPECT_EQ(ground.m_Distance, -1.0f);
    struct Case
    {
        Ray ray;
        bool hit;
        float enter;
    };
    // The first ray falls from y = 5 to y = 1, hence 4. A ray pointing away still reports its
    // signed distance, -4, although it returns false.
    for (const Case& c : {Case{Ray(Vector3(0, 5, 0), Vector3(0, -1, 0)), true, 4.0f},
                          Case{Ray(Vector3(0, 5, 0), Vector3(1, 0, 0)), false, 0.0f},    // parallel
                          Case{Ray(Vector3(0, 1, 0), Vector3(0, -1, 0)), false, 0.0f},   // on the plane
                          Case{Ray(Vector3(0, 5, 0), Vector3(0, 1, 0)), false, -4.0f}})  // away
    {
        // The starting 99 matches no expected distance, so a Raycast that left enter unwritten on
        // a miss would fail.
        float enter = 99.0f;
        EXPECT_EQ(ground.Raycast(c.ray, &enter), c.hit);
        EXPECT_EQ(enter, c.enter);
    }
    // A negative length is not clamped, so the end lies before the start.
    EXPECT_LT((FenraEngine::RangeInt{5, -3}.get_end()), 5);
}

class HandleManagedTest : public ManagedApiTest
{
};

TEST_F(HandleManagedTest, CurvesEvaluateSortAndRefuseDuplicateTimes)
{
    // New and Construct are separate steps; the curve is used only after its managed constructor
    // has run.
    auto* empty = orrery::New<FenraEngine::AnimationCurve>();
    empty->Construct();
    EXPECT_EQ(empty->Evaluate(3.0f), 0.0f);
    EXPECT_EQ(empty->get_keys()->GetLength(), 0);

    // The line runs from (0, 0) to (2, 4), so time 1 gives 2. Times outside the keys hold the
    // nearest key's value: 0 before, 4 after.
    auto* line = FenraEngine::AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(line->Evaluate(1.0f), 2.0f);
    EXPECT_EQ(line->Evaluate(-1.0f), 0.0f);
    EXPECT_EQ(line->Evaluate(3.0f), 4.0f);
    // Time 2 is already taken, so the key is refused with -1 and the count stays 2. A key at -1
    // sorts to the front, and AddKey returns its new index, 0.
    EXPECT_EQ(line->AddKey(Keyframe(2.0f, 9.0f)), -1);
    EXPECT_EQ(line->get_keys()->GetLength(), 2);
    EXPECT_EQ(line->AddKey(Keyframe(-1.0f, 1.0f)), 0);

    auto* keys = orrery::ArrayOf<Keyframe>::New(3);
    (*keys)[0] = Keyframe(3.0f, 1.0f);
    (*keys)[1] = Keyframe(1.0f, 2.0f);
    (*keys)[2] = Keyframe(2.0f, 3.0f);
    auto* sorted = orrery::New<FenraEngine::AnimationCurve>();
    sorted->Construct(keys);
    orrery::ArrayOf<Keyframe>* back = sorted->get_keys();
    ASSERT_EQ(back->GetLength(), 3);
    EXPECT_EQ((*back)[0].get_time(), 1.0f);
    EXPECT_EQ((*back)[2].get_time(), 3.0f);

    // Finalize clears m_Ptr after releasing the native curve, which makes the second call a no-op
    // instead of a double release.
    for (FenraEngine::AnimationCurve* curve : {empty, line, sorted})
    {
        curve->Finalize();
        EXPECT_EQ(curve->m_Ptr, nullptr);
        curve->Finalize();  // released once
    }
    // The line was finalized above, so its pointer is null and use must raise. Comparing
    // rfind(text, 0) with 0 is a prefix test.
    EXPECT_EQ(RaisedMessage([&] { line->Evaluate(0.0f); }).rfind("NullReferenceException", 0), 0u);
}

TEST_F(HandleManagedTest, GradientsClampTheirTimeAndKeepTheirKeys)
{
    using FenraEngine::Color;
    auto* gradient = orrery::New<FenraEngine::Gradient>();
    gradient->Construct();
    auto* colors = orrery::ArrayOf<FenraEngine::GradientColorKey>::New(2);
    (*colors)[0] = {Color(1, 0, 0, 0.5f), 0.0f};
    (*colors)[1] = {Color(0, 0, 1, 1), 1.0f};
    auto* alphas = orrery::ArrayOf<FenraEngine::GradientAlphaKey>::New(1);
    (*alphas)[0] = {1.0f, 0.0f};
    gradient->SetKeys(colors, alphas);
    // Time -1 is clamped to 0, so both samples read the first key's red.
    const Color before = gradient->Evaluate(-1.0f);
    const Color start = gradient->Evaluate(0.0f);
    EXPECT_EQ(before.r, start.r);
    EXPECT_EQ(before.b, start.b);
    EXPECT_EQ(start.r, 1.0f);
    orrery::ArrayOf<FenraEngine::GradientColorKey>* back = gradient->get_colorKeys();
    ASSERT_EQ(back->GetLength(), 2);
    EXPECT_EQ((*back)[0].color.a, 1.0f) << "colour keys come back opaque";
    gradient->Finalize();
    EXPECT_EQ(gradient->m_Ptr, nullptr);
    gradient->Finalize();
}

class MeasureHost : public orrery::Object
{
public:
    // Doubling the width and adding one to the height makes swapped arguments visible in the
    // result.
    static FenraEngine::CSSLayout::MeasuredSize Measure(void*, float width, FenraEngine::CSSLayout::CSSMeasureMode,
                                                        float height, FenraEngine::CSSLayout::CSSMeasureMode)
    {
        return {width * 2.0f, height + 1.0f};
    }
};
const orrery::MethodDefinition kMeasureHostMethods[] = {ORRERY_METHOD(MeasureHost, Measure)};
// The parent is stored as a function to call, so this constant table can exist before the runtime
// has created a class.
const orrery::ClassDefinition kTestClasses[] = {
    {.namespaceName = "ExportTests", .name = "MeasureHost", ORRERY_CLASS(MeasureHost),
     .parent = &orrery::ClassOf<orrery::Object>, .methods = kMeasureHostMethods},
};
const orrery::AssemblyDefinition kTestAssembly{"ExportTests", kTestClasses};

TEST_F(HandleManagedTest, MeasureInvokeWritesOnlyForALiveMeasureFunction)
{
    using namespace FenraEngine::CSSLayout;
    EXPECT_NE(GetCoreScriptingClasses()->nativeCSSNodeMeasureInvoke, nullptr) << "found by name";
    int node = 0;
    float result[2] = {-1.0f, -1.0f};
    Native::CSSNodeMeasureInvoke(&node, 10.0f, CSSMeasureMode::Exactly, 3.0f, CSSMeasureMode::AtMost, result);
    EXPECT_EQ(result[0], -1.0f) << "no function: nothing written";

    // The comma expression turns the registration into an initializer, so the static runs it once
    // even if the test body is repeated.
    static const bool s_Registered = (orrery::RegisterAssembly(kTestAssembly), true);
    (void)s_Registered;
    // The 5 is the parameter count: the node, then a size and a mode for each of width and height.
    const orrery::Method* method = orrery_api_find_method(orrery::ClassOf<MeasureHost>(), "Measure", 5);
    ASSERT_NE(method, nullptr);
    orrery::Delegate* function = orrery::Delegate::Create(orrery::ClassOf<MeasureFunction>(), nullptr, method);
    // A weak handle does not keep the delegate alive, so it must stay reachable until the invoke
    // below.
    const uint32_t handle = orrery_api_make_weak_handle(function, false);
    Native::GetMeasureFunctions()->Add(&node, handle);
    Native::CSSNodeMeasureInvoke(&node, 10.0f, CSSMeasureMode::Exactly, 3.0f, CSSMeasureMode::AtMost, result);
    // Measure received 10 and 3: 10 * 2 = 20 and 3 + 1 = 4.
    EXPECT_EQ(result[0], 20.0f);
    EXPECT_EQ(result[1], 4.0f);

    // Another delegate class under the node is not a measure function.
    int other = 0;
    float untouched[2] = {-1.0f, -1.0f};
    // This handle leads to a string, so the lookup finds an entry but no callable function, and
    // the buffer keeps its -1.
    const uint32_t stranger = orrery_api_make_weak_handle(orrery::String::New("no delegate"), false);
    Native::GetMeasureFunctions()->Add(&other, stranger);
    Native::CSSNodeMeasureInvoke(&other, 1.0f, CSSMeasureMode::Undefined, 1.0f, CSSMeasureMode::Undefined, untouched);
    EXPECT_EQ(untouched[0], -1.0f);
    orrery_api_release_handle(handle);
    orrery_api_release_handle(stranger);
}

TEST_F(HandleManagedTest, DelegateHelpersGoThroughTheMethodObject)
{
    using namespace FenraEngineInternal;
    static const bool s_Registered = (orrery::RegisterAssembly(kTestAssembly), true);
    (void)s_Registered;
    const orrery::Method* method = orrery_api_find_method(orrery::ClassOf<MeasureHost>(), "Measure", 5);
    auto* type = static_cast<orrery::ReflectionType*>(orrery_api_reflection_type_of(
        orrery_api_type_of_class(orrery::ClassOf<FenraEngine::CSSLayout::MeasureFunction>())));
    // The delegate class comes from the reflection type at run time, so the result is checked for
    // its exact class as well as its method.
    orrery::Delegate* made = DelegateFactory::CreateDelegate(type, orrery::MethodInfo::Of(method));
    EXPECT_EQ(made->GetClass(), orrery::ClassOf<FenraEngine::CSSLayout::MeasureFunction>());
    EXPECT_EQ(DelegateExtensions::GetMethodInfo(made)->GetMethod(), method);
    auto* target = orrery::New<MeasureHost>();
    EXPECT_EQ(MethodInfoExtensions::CreateDelegate(orrery::MethodInfo::Of(method), type, target)->GetTarget(), target);
    EXPECT_EQ(RaisedMessage([] { DelegateExtensions::GetMethodInfo(nullptr); }).rfind("NullReferenceException", 0), 0u);
}
}
}
