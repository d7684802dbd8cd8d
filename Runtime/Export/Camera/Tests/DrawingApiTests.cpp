// FenraEngine.GL, Graphics, Gizmos, RenderSettings, Display and CullingGroup
// over their internal calls: the refused modes and materials, the constants,
// the render settings while absent and present, the display list and the
// delivery and disposal of culling groups.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/GI/CullingGroup.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "artifacts/generated/common/runtime/DisplayQueryService.h"

namespace export_test
{
namespace
{
using FenraEngine::Color;
using FenraEngine::Vector3;

// The fixture adds no setup or teardown to ManagedApiTest, so the render settings, the display
// service and the culling manager that a test installs are taken out again in that test's own
// body.
class DrawingApiTest : public ManagedApiTest
{
};

TEST_F(DrawingApiTest, GLBeginRefusesModesThreeAndSixAndGraphicsAndGizmosAnswerTheirConstants)
{
    // The number is part of the expected text, so mode 3 has to end in "GL.Begin: 3" and mode 6 in
    // "GL.Begin: 6"; a fixed message would fail one of them.
    for (int mode : {3, 6})
        EXPECT_EQ(RaisedMessage([mode] { FenraEngine::GL::Begin(mode); }),
                  "ArgumentException: Invalid mode for GL.Begin: " + std::to_string(mode));
    EXPECT_EQ(FenraEngine::Graphics::get_kMaxDrawMeshInstanceCount(), 1023);
    // Red goes in and opaque white comes out: the getter answers a constant whatever was set.
    // DrawLine returns nothing to compare, so its line just exercises the call.
    FenraEngine::Gizmos::set_color(Color(1, 0, 0, 1));
    const Color gizmo = FenraEngine::Gizmos::get_color();
    EXPECT_EQ((std::vector<float>{gizmo.r, gizmo.g, gizmo.b, gizmo.a}), (std::vector<float>{1, 1, 1, 1}));
    FenraEngine::Gizmos::DrawLine(Vector3(0, 0, 0), Vector3(1, 1, 1));
}

TEST_F(DrawingApiTest, BlitWithANullOrDestroyedMaterialRaises)
{
    EXPECT_EQ(RaisedMessage([] { FenraEngine::Graphics::Blit(nullptr, nullptr, nullptr, 0); }),
              "ArgumentException: material is null");
    ::Shader* shader = MakeShaderObject("Test/Blit");
    // The shader gets one runtime pass before a material is built on it, so that the material is a
    // properly constructed one and the later refusal comes from its destruction alone.
    shader->SetGloamtexShader(MakeRuntimeShader({{MakePass()}}));
    auto* material = orrery::New<FenraEngine::Material>();
    material->Construct(reinterpret_cast<FenraEngine::Shader*>(GetOrCreateScriptingObject(shader)));
    // The managed reference stays non-null after this, and Blit still has to answer as it does for
    // nullptr. A bare pointer comparison in Blit would let the destroyed material through.
    FenraEngine::Object::DestroyImmediate(material);
    DestroyAndFreeObject(shader);
    EXPECT_EQ(RaisedMessage([material] { FenraEngine::Graphics::Blit(nullptr, nullptr, material, 0); }),
              "ArgumentException: material is null");
}

TEST_F(DrawingApiTest, RenderSettingsReadZeroWhileAbsentAndStoreWhenPresent)
{
    using FenraEngine::RenderSettings;
    // With no settings object set, the setter has to return quietly and the getter answers zero in
    // the channels read, alpha included, rather than opaque black.
    RenderSettings::set_fogColor(Color(1, 0, 0, 1));
    EXPECT_EQ(RenderSettings::get_fogColor().r, 0.0f) << "no scene settings: nothing stored";
    EXPECT_EQ(RenderSettings::get_ambientLight().a, 0.0f);

    ::RenderSettings settings;
    // From here the static properties work on this local object, which is why the fog density can
    // be read back from the native side as well.
    SetRenderSettings(&settings);
    RenderSettings::set_fogColor(Color(0.25f, 0.5f, 0.75f, 1));
    RenderSettings::set_fogDensity(0.5f);
    RenderSettings::set_ambientLight(Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(RenderSettings::get_fogColor().b, 0.75f);
    EXPECT_EQ(settings.GetFogDensity(), 0.5f);
    EXPECT_EQ(RenderSettings::get_ambientLight().g, 0.2f);
    // The settings live on this test's stack, so the global pointer has to be cleared before the
    // function returns; otherwise it would point at a dead object in later tests.
    SetRenderSettings(nullptr);
}

// A platform with the mouse over no display: it records the position it is asked about.
class MouseOverNoDisplay final : public DisplayQueryService
{
public:
    // Stores the arguments before handing over to the base class, whose answer is returned
    // unchanged. The test can thus see the converted coordinates even though no display is found.
    int RelativeMouseAt(float x, float y, float* relativeX, float* relativeY) override
    {
        asked[0] = x;
        asked[1] = y;
        return DisplayQueryService::RelativeMouseAt(x, y, relativeX, relativeY);
    }

    float asked[2] = {};
};

TEST_F(DrawingApiTest, TheDisplayListKeepsItsPlaceholderUntilScreensAreListed)
{
    using FenraEngine::Display;
    Display::Statics& statics = Display::GetStatics();
    // The length is asserted, not merely expected, before the entries are used. The placeholder is
    // recognised by its null native handle.
    ASSERT_EQ(statics.displays->GetLength(), 1);
    EXPECT_EQ(statics.main->nativeDisplay, nullptr);
    Display::RecreateDisplayList(orrery::ArrayOf<void*>::New(0));
    EXPECT_EQ(statics.displays->GetLength(), 1) << "an empty list keeps the placeholder";
    EXPECT_EQ(statics.main->nativeDisplay, nullptr);
    // A null array is an error, unlike an empty one. rfind with position 0 can match only at the
    // start, so this checks the exception's type and leaves the rest of the message open.
    EXPECT_EQ(RaisedMessage([] { Display::RecreateDisplayList(nullptr); }).rfind("NullReferenceException", 0), 0u);

    auto* handles = orrery::ArrayOf<void*>::New(2);
    // The integers are never read: their addresses serve as two distinct non-null handles, enough
    // to show that the order is kept and that the first handle becomes the main display.
    int screens[2];
    (*handles)[0] = &screens[0];
    (*handles)[1] = &screens[1];
    Display::RecreateDisplayList(handles);
    ASSERT_EQ(statics.displays->GetLength(), 2);
    EXPECT_EQ(statics.main->nativeDisplay, &screens[0]);
    EXPECT_EQ((*statics.displays)[1]->nativeDisplay, &screens[1]);
    EXPECT_EQ(statics.main->get_systemWidth(), 0) << "no platform answers: 0";

    MouseOverNoDisplay platform;
    ServiceRegistry::Install<DisplayQueryService>(platform);
    const Vector3 relative = Display::RelativeMouseAt(Vector3(12.9f, -3.7f, 5.0f));
    // The fractions are cut toward zero: 12.9 becomes 12 and -3.7 becomes -3, where rounding down
    // would give -4. The z of 5 does not come back either, as the result is all zeros.
    EXPECT_EQ((std::vector<float>{platform.asked[0], platform.asked[1]}), (std::vector<float>{12, -3}));
    EXPECT_EQ((std::vector<float>{relative.x, relative.y, relative.z}), (std::vector<float>{0, 0, 0}));
    // A position no pixel has (a touch far off the screen, not a number) is cut to the integer range.
    Display::RelativeMouseAt(Vector3(1.7e38f, -std::numeric_limits<float>::infinity(), 0.0f));
    // A float cannot hold 2147483647 exactly, so both the literal and the recorded value round to
    // 2147483648 and compare equal.
    EXPECT_EQ((std::vector<float>{platform.asked[0], platform.asked[1]}), (std::vector<float>{2147483647.0f, -2147483648.0f}));
    // A NaN becomes 0 in its own coordinate only; the 7 beside it passes through unchanged.
    Display::RelativeMouseAt(Vector3(std::numeric_limits<float>::quiet_NaN(), 7.0f, 0.0f));
    EXPECT_EQ((std::vector<float>{platform.asked[0], platform.asked[1]}), (std::vector<float>{0, 7}));
    // The registry was given a local object, so it has to be removed before that object goes out
    // of scope.
    ServiceRegistry::Uninstall<DisplayQueryService>(platform);
}

// Records the events a culling group delivers.
class CullingListener : public orrery::Object
{
public:
    // Keeps the index alone, which is enough to check how many events came and in which order. The
    // list is static, so the test clears it before it counts.
    void OnStateChanged(FenraEngine::CullingGroupEvent sphere) { s_Indices.push_back(sphere.m_Index); }
    static inline std::vector<int32_t> s_Indices;
};
const orrery::MethodDefinition kListenerMethods[] = {ORRERY_METHOD(CullingListener, OnStateChanged)};
const orrery::ClassDefinition kListenerClasses[] = {
    {.namespaceName = "ExportTests", .name = "CullingListener", ORRERY_CLASS(CullingListener),
     .parent = &orrery::ClassOf<orrery::Object>, .methods = kListenerMethods},
};
const orrery::AssemblyDefinition kListenerAssembly{"ExportTests.Culling", kListenerClasses};

// How many native culling groups the culling lists.
size_t ListedCullingGroups()
{
    return CullingGroupManager::Get()->GetGroups().size();
}

TEST_F(DrawingApiTest, CullingGroupsDeliverTheirEventsInOrderAndAnUndisposedOneIsFreedWithAnError)
{
    // The static initialiser runs once per process, so repeating the test does not register the
    // assembly a second time. The comma expression merely gives the flag a value.
    static const bool s_Registered = (orrery::RegisterAssembly(kListenerAssembly), true);
    (void)s_Registered;
    using FenraEngine::CullingGroup;
    auto* group = orrery::New<CullingGroup>();
    const FenraEngine::CullingGroupEvent events[2] = {{3, 0, 1, {}}, {7, 1, 0, {}}};
    // No callback is set yet, so two events go nowhere and the call must still return normally.
    // SendEvents takes a mutable pointer, hence the const_cast.
    CullingGroup::SendEvents(group, const_cast<FenraEngine::CullingGroupEvent*>(events), 2);
    auto* listener = orrery::New<CullingListener>();
    // The delegate binds the listener instance to the method found by its name and its parameter
    // count of 1; kListenerMethods has to list the method for that.
    group->onStateChanged = static_cast<CullingGroup::StateChanged*>(orrery::Delegate::Create(
        orrery::ClassOf<CullingGroup::StateChanged>(), listener,
        orrery_api_find_method(orrery::ClassOf<CullingListener>(), "OnStateChanged", 1)));
    CullingListener::s_Indices.clear();
    CullingGroup::SendEvents(group, const_cast<FenraEngine::CullingGroupEvent*>(events), 0);
    EXPECT_TRUE(CullingListener::s_Indices.empty()) << "count 0 delivers nothing";
    CullingGroup::SendEvents(group, const_cast<FenraEngine::CullingGroupEvent*>(events), 2);
    EXPECT_EQ(CullingListener::s_Indices, (std::vector<int32_t>{3, 7}));
    EXPECT_EQ(RaisedMessage([&] { CullingGroup::SendEvents(nullptr, nullptr, 1); }).rfind("NullReference", 0), 0u);

    // Not disposed: the finalizer logs, releases the native group and frees it.
    const bool madeManager = CullingGroupManager::Get() == nullptr;
    if (madeManager)
        CullingGroupManager::Create();
    // Counts are compared with this starting value, not with zero, because a manager that existed
    // before the test may already list groups.
    const size_t listedBefore = ListedCullingGroups();
    group->Construct();
    ASSERT_NE(group->nativeGroup, nullptr);
    EXPECT_EQ(ListedCullingGroups(), listedBefore + 1);
    {
        LogCapture log;
        // Called directly, so the outcome does not depend on when a garbage collection happens to
        // run.
        group->Finalize();
        ASSERT_EQ(log.GetEntries().size(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message,
                  "Culling group was not disposed. You have to call Dispose explicitly from the main thread. This "
                  "will likely result in a crash.");
    }
    EXPECT_EQ(group->nativeGroup, nullptr);
    EXPECT_EQ(ListedCullingGroups(), listedBefore);
    // Disposed: nothing left for the finalizer.
    group->Construct();
    group->Dispose();
    EXPECT_EQ(group->nativeGroup, nullptr);
    EXPECT_EQ(ListedCullingGroups(), listedBefore);
    // A second Dispose finds a null nativeGroup and must change nothing: the count stays at
    // listedBefore.
    group->Dispose();
    EXPECT_EQ(ListedCullingGroups(), listedBefore);
    // Destroys the manager only if this test created it, leaving one that was there before to its
    // owner.
    if (madeManager)
        CullingGroupManager::Destroy();
}
}
}
