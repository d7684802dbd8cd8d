/*
 * Checks that managed code finds the native function behind an internal call by its name. The
 * first fixture registers three tiny functions, some under a bare name and one under a name with
 * its parameter list, and runs methods of the managed NativeCaller that call them; the returned
 * values tell which function was reached. The last part registers the engine's whole set of calls,
 * then looks up each name of a fixed table and makes sure that no call was reported as registered
 * twice.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/Scripting/Tests/ScriptingTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using namespace scripting_test;

// 0.5 has an exact binary form, so the tests can compare the result with plain equality.
float DeltaTime()
{
    return 0.5f;
}

// Has the same signature as CountText and differs only in its result: 1 means the bare name was
// used, 2 the full one.
int32_t CountAnything(orrery::Object*)
{
    return 1;
}

int32_t CountText(orrery::Object*)
{
    return 2;
}

// The functions are registered in SetUp, so each test has them in place before its managed code
// makes a first call.
class InternalCallRegistrationTest : public ScriptingRuntimeTest
{
protected:
    void SetUp() override
    {
        // Registration comes before the runtime is set up. The cast drops the function's type, so
        // nothing checks that its signature fits the managed declaration; the two must be kept
        // alike by hand.
        ScriptingAddInternalCall("FenraEngine.Tests::get_deltaTime", reinterpret_cast<const void*>(&DeltaTime));
        ScriptingAddInternalCall("FenraEngine.Math::Count", reinterpret_cast<const void*>(&CountAnything));
        // The name of the line above, with a parameter list: this entry serves the String overload
        // alone, and other overloads fall back to the bare name.
        ScriptingAddInternalCall("FenraEngine.Math::Count(System.String)", reinterpret_cast<const void*>(&CountText));
        ScriptingRuntimeTest::SetUp();
        LoadManager();
    }

    // The boxed result of a managed method of the game's native caller; the exception goes to *exception.
    ScriptingObjectPtr Call(const char* method, ScriptingObjectPtr argument, ScriptingExceptionPtr* exception)
    {
        ScriptingInvocation invocation(FindScriptingMethod("Game.dll", "Game", "NativeCaller", method));
        // The caller receives the exception and judges it, so it must not be logged as well.
        invocation.logException = false;
        // Null stands for "no argument", so this helper cannot pass a null reference to a managed
        // method.
        if (argument != nullptr)
            invocation.AddObject(argument);
        return invocation.Invoke(exception);
    }
    // Unboxing gives the address of the value inside the boxed object, and the cast is not
    // checked, so T must be the method's exact return type. Without a result it returns T{}, that
    // is 0, which differs from every value the tests expect.
    template<typename T>
    T Result(const char* method, ScriptingObjectPtr argument = nullptr)
    {
        ScriptingExceptionPtr exception = nullptr;
        ScriptingObjectPtr result = Call(method, argument, &exception);
        EXPECT_EQ(exception, nullptr) << method;
        return result != nullptr ? *static_cast<T*>(ScriptingObjectUnbox(result)) : T{};
    }
};

TEST_F(InternalCallRegistrationTest, CallsResolveByTheirBareNameUnlessTheFullNameIsRegistered)
{
    EXPECT_EQ(Result<float>("DeltaTime"), 0.5f) << "asked with \"()\", registered bare";
    // The same string goes to both overloads, so the one the managed method was compiled against
    // decides the name that is looked up, not the type of the object passed.
    ScriptingObjectPtr text = ScriptingStringNew("text");
    EXPECT_EQ(Result<int32_t>("CountObject", text), 1) << "an overload registered only by the bare name";
    EXPECT_EQ(Result<int32_t>("CountString", text), 2) << "the full name wins for its overload";
}

TEST_F(InternalCallRegistrationTest, AnUnregisteredCallRaisesMissingMethodExceptionWithTheAskedName)
{
    ScriptingExceptionPtr exception = nullptr;
    EXPECT_EQ(Call("CallMissing", nullptr, &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(exception), FindScriptingClass("mscorlib.dll", "System", "MissingMethodException"));
    // The message keeps the name as managed code asked for it, with "()", and not the bare name
    // that is tried as a fallback.
    EXPECT_EQ(ScriptingStringToCoreString(static_cast<orrery::Exception*>(exception)->m_Message),
              "FenraEngine.Time::get_unregisteredValue()");
    EXPECT_EQ(Result<float>("DeltaTime"), 0.5f) << "registered calls keep working";
}
}

namespace
{
// Every internal call of the renderer, mesh filter, mesh, skinned mesh, line and trail classes.
constexpr const char* kMeshAndRendererCalls[] = {
    "FenraEngine.Renderer::SetPropertyBlock", "FenraEngine.Renderer::GetPropertyBlock",
    "FenraEngine.Renderer::get_bounds_Injected", "FenraEngine.Renderer::GetMaterial",
    "FenraEngine.Renderer::GetSharedMaterial", "FenraEngine.Renderer::SetMaterial",
    "FenraEngine.Renderer::GetMaterialArray", "FenraEngine.Renderer::SetMaterialArrayImpl",
    "FenraEngine.Renderer::get_enabled", "FenraEngine.Renderer::set_enabled", "FenraEngine.Renderer::get_isVisible",
    "FenraEngine.Renderer::set_shadowCastingMode", "FenraEngine.Renderer::set_receiveShadows",
    "FenraEngine.Renderer::set_motionVectorGenerationMode", "FenraEngine.Renderer::set_lightProbeUsage",
    "FenraEngine.Renderer::set_reflectionProbeUsage", "FenraEngine.Renderer::get_sortingLayerID",
    "FenraEngine.Renderer::get_sortingOrder", "FenraEngine.Renderer::set_sortingOrder",
    "FenraEngine.Renderer::set_allowOcclusionWhenDynamic",
    "FenraEngine.MeshFilter::get_sharedMesh", "FenraEngine.MeshFilter::set_sharedMesh",
    "FenraEngine.MeshFilter::get_mesh", "FenraEngine.MeshFilter::set_mesh",
    "FenraEngine.SkinnedMeshRenderer::set_sharedMesh",
    "FenraEngine.Mesh::Internal_Create", "FenraEngine.Mesh::FromInstanceID", "FenraEngine.Mesh::GetTrianglesImpl",
    "FenraEngine.Mesh::GetIndicesImpl", "FenraEngine.Mesh::SetIndicesImpl", "FenraEngine.Mesh::PrintErrorCantAccessChannel",
    "FenraEngine.Mesh::HasChannel", "FenraEngine.Mesh::SetArrayForChannelImpl",
    "FenraEngine.Mesh::GetAllocArrayFromChannelImpl", "FenraEngine.Mesh::get_canAccess",
    "FenraEngine.Mesh::get_vertexCount", "FenraEngine.Mesh::get_subMeshCount", "FenraEngine.Mesh::get_bounds_Injected",
    "FenraEngine.Mesh::ClearImpl", "FenraEngine.Mesh::RecalculateBoundsImpl", "FenraEngine.Mesh::RecalculateNormalsImpl",
    "FenraEngine.Mesh::MarkDynamicImpl", "FenraEngine.Mesh::CombineMeshesImpl",
    "FenraEngine.LineRenderer::set_widthCurve", "FenraEngine.LineRenderer::set_colorGradient",
    "FenraEngine.LineRenderer::get_startWidth", "FenraEngine.LineRenderer::set_startWidth",
    "FenraEngine.LineRenderer::get_endWidth", "FenraEngine.LineRenderer::set_endWidth",
    "FenraEngine.LineRenderer::get_widthMultiplier", "FenraEngine.LineRenderer::set_widthMultiplier",
    "FenraEngine.LineRenderer::set_startColor_Injected", "FenraEngine.LineRenderer::set_endColor_Injected",
    "FenraEngine.LineRenderer::set_useWorldSpace", "FenraEngine.LineRenderer::get_positionCount",
    "FenraEngine.LineRenderer::set_positionCount", "FenraEngine.LineRenderer::SetPosition_Injected",
    "FenraEngine.LineRenderer::GetPosition_Injected", "FenraEngine.LineRenderer::SetPositions",
    "FenraEngine.LineRenderer::GetPositions",
    "FenraEngine.TrailRenderer::set_widthCurve", "FenraEngine.TrailRenderer::set_colorGradient",
    "FenraEngine.TrailRenderer::get_endWidth", "FenraEngine.TrailRenderer::get_widthMultiplier",
    "FenraEngine.TrailRenderer::set_widthMultiplier", "FenraEngine.TrailRenderer::set_startColor_Injected",
    "FenraEngine.TrailRenderer::set_endColor_Injected", "FenraEngine.TrailRenderer::set_time",
    "FenraEngine.TrailRenderer::Clear",
};
// One term for each class, in the order of the table: Renderer 20, MeshFilter 4,
// SkinnedMeshRenderer 1, Mesh 18, LineRenderer 17 and TrailRenderer 9, together 69. A name added
// or dropped without changing its term stops the build.
static_assert(std::size(kMeshAndRendererCalls) == 20 + 4 + 1 + 18 + 17 + 9);

// Uses no runtime fixture: the lookup works on the native table of names alone.
TEST(InternalCallTableTest, EveryMeshAndRendererCallIsRegisteredExactlyOnce)
{
    // The capture has to exist before the registration, because a repeated name is reported while
    // it is being added.
    LogCapture twice("registered more than once");
    RegisterAllInternalCalls();
    // front() is evaluated only when the expectation fails, so it is never called on an empty
    // list.
    EXPECT_TRUE(twice.GetEntries().empty()) << twice.GetEntries().front().message;
    for (const char* name : kMeshAndRendererCalls)
        EXPECT_NE(orrery::LookupInternalCall(name), nullptr) << name;
}
}
