#include <gtest/gtest.h>

#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace
{
int NativeAnswer()
{
    return 42;
}

TEST(InternalCallRegistrationTest, ManagedRuntimeResolvesTheFullName)
{
    ScriptingAddInternalCall("FenraEngine.Tests::NativeAnswer", reinterpret_cast<const void*>(&NativeAnswer));
    auto function = reinterpret_cast<int (*)()>(
        const_cast<void*>(orrery_api_lookup_internal_call("FenraEngine.Tests::NativeAnswer()")));
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function(), 42);
    EXPECT_EQ(orrery_api_lookup_internal_call("FenraEngine.Tests::Missing"), nullptr);
}
}
