// Internal calls of FenraEngine.Shader.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Tests/BindingTestSupport.h"
#include "Runtime/Scripting/Tests/ScriptingTestSupport.h"

namespace scripting_test
{
namespace
{
using PropertyToID = int(ScriptingStringPtr);
using KeywordSwitch = void(ScriptingStringPtr);

class ShaderBindingsTest : public ScriptingRuntimeTest
{
protected:
    // A null name is passed on as a null managed string, not as an empty one, so the two cases
    // stay distinct for the call.
    int ToID(const char* name)
    {
        return CallInternal<PropertyToID>("FenraEngine.Shader::PropertyToID",
                                          name != nullptr ? ScriptingStringNew(name) : nullptr);
    }
};

TEST_F(ShaderBindingsTest, PropertyToIDGivesTheFastPropertyNameId)
{
    EXPECT_EQ(-1, ToID(nullptr));
    EXPECT_EQ(-1, ToID("<noninit>"));
    // Built-in names have fixed IDs with marker bits at the top: 0x40000000 | 74 is 0x4000004A for
    // "_Time". The cast is needed for "white", as 0xC0000000 doesn't fit an int and becomes
    // -1073741824.
    EXPECT_EQ(static_cast<int>(0xC0000000u), ToID("white"));
    EXPECT_EQ(static_cast<int>(0x40000000u | 74u), ToID("_Time"));
    EXPECT_EQ(0, ToID("")) << "the empty name is a name like any other";
    const int first = ToID("_BindingTestColor");
    EXPECT_GT(first, 0);
    EXPECT_EQ(first, ToID("_BindingTestColor"));
    EXPECT_NE(first, ToID("_BindingTestOther"));
    EXPECT_EQ(first, FastPropertyName::GetID("_BindingTestColor"));
    // Long names and names beyond ASCII reach the registry as their UTF-8 text.
    const std::string longName = "_BindingTest" + std::string(300, 'x');
    EXPECT_EQ(FastPropertyName::GetID(longName.c_str()), ToID(longName.c_str()));
    // The literal spells two characters beyond ASCII in five bytes. Looking the ID up again must
    // return exactly these bytes.
    EXPECT_EQ(FastPropertyName::GetID("_Farbe\xC3\xA4\xE2\x82\xAC"), ToID("_Farbe\xC3\xA4\xE2\x82\xAC"));
    EXPECT_STREQ("_Farbe\xC3\xA4\xE2\x82\xAC", FastPropertyName::GetName(ToID("_Farbe\xC3\xA4\xE2\x82\xAC")));
}

TEST_F(ShaderBindingsTest, GlobalKeywordsSwitchBitsOfTheGlobalContext)
{
    CreateGlobalPassApplyContext();
    // A copy of the whole set, so later comparisons also catch a switch that touches some other
    // keyword's bit.
    const ShaderKeywordSet before = gGlobalPassApplyContext->keywords;
    CallInternal<KeywordSwitch>("FenraEngine.Shader::DisableKeyword", ScriptingStringNew("NEVER_ENABLED_KEYWORD"));
    EXPECT_EQ(before, gGlobalPassApplyContext->keywords);

    CallInternal<KeywordSwitch>("FenraEngine.Shader::EnableKeyword", ScriptingStringNew("GLOBAL_TEST_KEYWORD"));
    // The keyword is known by now, so registering it again yields its existing index, and that is
    // how the test learns which bit to check.
    const int index = ShaderKeywordRegistry::Register("GLOBAL_TEST_KEYWORD");
    EXPECT_TRUE(gGlobalPassApplyContext->keywords.IsEnabled(index));
    CallInternal<KeywordSwitch>("FenraEngine.Shader::DisableKeyword", ScriptingStringNew("GLOBAL_TEST_KEYWORD"));
    EXPECT_EQ(before, gGlobalPassApplyContext->keywords);
    DestroyGlobalPassApplyContext();

    // Run after the context is destroyed: the call must neither use the old context nor create a
    // new one.
    CallInternal<KeywordSwitch>("FenraEngine.Shader::EnableKeyword", ScriptingStringNew("GLOBAL_TEST_KEYWORD"));
    EXPECT_EQ(nullptr, gGlobalPassApplyContext) << "no context before graphics start: nothing to switch";
}
}
}
