#include <gtest/gtest.h>

#include <string>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/Scripting/Tests/ScriptingTestSupport.h"

namespace
{
using namespace scripting_test;

float DeltaTime()
{
    return 0.5f;
}

int32_t CountAnything(orrery::Object*)
{
    return 1;
}

int32_t CountText(orrery::Object*)
{
    return 2;
}

class InternalCallRegistrationTest : public ScriptingRuntimeTest
{
protected:
    void SetUp() override
    {
        ScriptingAddInternalCall("FenraEngine.Tests::get_deltaTime", reinterpret_cast<const void*>(&DeltaTime));
        ScriptingAddInternalCall("FenraEngine.Math::Count", reinterpret_cast<const void*>(&CountAnything));
        ScriptingAddInternalCall("FenraEngine.Math::Count(System.String)", reinterpret_cast<const void*>(&CountText));
        ScriptingRuntimeTest::SetUp();
        LoadManager();
    }

    // The boxed result of a managed method of the game's native caller; the exception goes to *exception.
    ScriptingObjectPtr Call(const char* method, ScriptingObjectPtr argument, ScriptingExceptionPtr* exception)
    {
        ScriptingInvocation invocation(FindScriptingMethod("Game.dll", "Game", "NativeCaller", method));
        invocation.logException = false;
        if (argument != nullptr)
            invocation.AddObject(argument);
        return invocation.Invoke(exception);
    }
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
    EXPECT_EQ(ScriptingStringToCoreString(static_cast<orrery::Exception*>(exception)->m_Message),
              "FenraEngine.Time::get_unregisteredValue()");
    EXPECT_EQ(Result<float>("DeltaTime"), 0.5f) << "registered calls keep working";
}
}
