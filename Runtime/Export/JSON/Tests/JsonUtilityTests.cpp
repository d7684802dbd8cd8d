/*
 * Checks JsonUtility at its edges: null and empty input, a missing type, and engine types.
 * Refusals are compared by the text of the exception raised inside a lambda.
 */
#include <gtest/gtest.h>

#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Export/JSON/JsonUtility.h"

namespace export_test
{
namespace
{
using FenraEngine::JsonUtility;

TEST_F(ManagedApiTest, JsonUtilityPassesNullAndEmptyThrough)
{
    EXPECT_EQ(JsonUtility::ToJson(nullptr)->ToUtf8(), "");
    EXPECT_EQ(JsonUtility::ToJson(nullptr, true)->ToUtf8(), "");
    EXPECT_EQ(JsonUtility::FromJson<orrery::Object>(orrery::String::New("")), nullptr);
    EXPECT_EQ(JsonUtility::FromJson<orrery::Object>(nullptr), nullptr);
    // A search from the back limited to index 0 matches only at the start, so this pins the
    // exception's type and leaves the rest of the message open.
    EXPECT_EQ(RaisedMessage([] { JsonUtility::FromJson(orrery::String::New("{}"), nullptr); }).rfind("ArgumentNullException", 0), 0u);
}

TEST_F(ManagedApiTest, JsonUtilityRefusesEngineTypes)
{
    EXPECT_EQ(RaisedMessage([] { JsonUtility::FromJson<FenraEngine::Object>(orrery::String::New("{}")); }),
              "ArgumentException: Cannot deserialize JSON to new instances of type 'Object.'");
    EXPECT_EQ(RaisedMessage([] { JsonUtility::ToJson(orrery::New<FenraEngine::GameObject>()); }),
              "ArgumentException: JsonUtility.ToJson does not support engine types.");
}
}
}
