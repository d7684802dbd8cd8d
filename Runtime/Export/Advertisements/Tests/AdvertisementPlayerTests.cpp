// The advertisements facade from a script behaviour in the running player:
// the show request answered with the failure result, the queries that answer
// nothing, the stored settings, and the namespace's JSON reader and writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Advertisements/Advertisement.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/JSON/Tests/JsonValueText.h"
#include "Tests/Support/GameTestScene.h"

namespace advertisements_test
{
namespace
{
using FenraEngine::Advertisements::Advertisement;
using FenraEngine::Advertisements::Json;
using FenraEngine::Advertisements::ShowOptions;
using FenraEngine::Advertisements::ShowResult;
using FenraEngine::Advertisements::ShowResultCallback;
using orrery::String;

// Written by the probe while the player runs and read by the test body afterwards. It outlives
// each fixture, so SetUp has to empty it.
std::vector<std::string> s_Log;

class AdvertisementProbe : public FenraEngine::ScriptBehaviour
{
public:
    // Logs the number behind the enum, so Failed appears as "answered 0".
    static void Answered(ShowResult result) { s_Log.push_back("answered " + std::to_string(int(result))); }

    void Start()
    {
        auto* options = orrery::New<ShowOptions>();
        // Answered is static, so the delegate has no target object. The method is looked up by its
        // name as a string, which means that renaming it, or dropping it from kProbeMethods,
        // breaks this at run time and not at compile time.
        options->set_resultCallback(static_cast<ShowResultCallback*>(orrery::Delegate::Create(
            orrery::ClassOf<ShowResultCallback>(), nullptr,
            orrery_api_find_method(orrery::ClassOf<AdvertisementProbe>(), "Answered", -1))));
        Advertisement::Initialize(String::New("1234"), true);
        // The callback runs inside this call, so its line must land in the log ahead of "after
        // show". An answer that was deferred would swap the two.
        Advertisement::Show(String::New("rewardedVideo"), options);
        s_Log.push_back("after show");
        // These two requests cover null options and options without a callback. Neither may crash
        // or add a line to the log.
        Advertisement::Show(nullptr, nullptr);
        Advertisement::Show(nullptr, orrery::New<ShowOptions>());
        // One "yes" from any of these queries turns the whole result to "yes"; the log does not
        // tell which one it was.
        const bool anything = Advertisement::get_isInitialized() || Advertisement::get_isShowing() ||
                              Advertisement::IsReady() || Advertisement::IsReady(String::New("video")) ||
                              Advertisement::get_gameId() != nullptr;
        s_Log.push_back(std::string("supported ") + (Advertisement::get_isSupported() ? "yes" : "no") + ", anything " +
                        (anything ? "yes" : "no"));
        // Compared before the setter below runs, since it is the default that is being checked. A
        // level of 3 still stored from an earlier run would log "wrong" here.
        const int32_t expectedLevel = FenraEngine::Debug::get_isDebugBuild() ? 15 : 7;
        s_Log.push_back(std::string("first level ") + (Advertisement::get_debugLevel() == expectedLevel ? "right" : "wrong"));
        Advertisement::set_debugLevel(3);
        Advertisement::set_allowPrecache(true);
        s_Log.push_back("level " + std::to_string(Advertisement::get_debugLevel()) + ", precache " +
                        (Advertisement::get_allowPrecache() ? "yes" : "no"));
    }
};
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(AdvertisementProbe, Start),
                                                  ORRERY_METHOD(AdvertisementProbe, Answered)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "AdvertisementProbe",
                                             ORRERY_CLASS(AdvertisementProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kProbeMethods}};
const orrery::AssemblyDefinition kAssembly{"AdvertisementTests", kClasses};

class AdvertisementPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Registration comes before the scene is built because the scene names the probe by
        // assembly and class.
        orrery::RegisterAssembly(kAssembly);
        s_Log.clear();
        SceneDocument scene;
        scene.AddGameObject("Probe", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
                                          "m_Script": "AdvertisementTests.dll:AdvertisementProbe"}})"});
        // A fatal failure here skips the test body, but TearDown still runs, so Stop is also
        // called on a game that failed to build or start.
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        // The test bodies rely on the probe's Start having run by the time this returns.
        m_Game.RunFrames(1);
    }
    void TearDown() override { m_Game.Stop(); }

    GameTestScene m_Game{{"AdvertisementTests.dll"}};
};

TEST_F(AdvertisementPlayerTest, AShowIsAnsweredAtOnceWithTheFailureAndNothingElseAnswers)
{
    // The order matters as much as the text: the whole log is compared, so an extra, missing or
    // swapped line fails the test.
    const std::vector<std::string> expected = {"answered 0", "after show", "supported yes, anything no",
                                               "first level right", "level 3, precache yes"};
    EXPECT_EQ(s_Log, expected);
}

TEST_F(AdvertisementPlayerTest, TheJsonReaderGivesTheTreeOrNoneForABrokenStructure)
{
    const struct
    {
        // Expected trees use a short notation: L for a list, M for a map, then i, d, b and s
        // before integers, doubles, booleans and strings. In the second case the repeated key
        // keeps its last value, -7. An unclosed string reads as far as it goes when it stands
        // alone, but makes an enclosing array read as null. The malformed number 12x becomes
        // integer 0 and does not spoil the map around it.
        const char* text;
        const char* tree;
    } cases[] = {
        {R"([1, 2.5, true, null])", "L[i1,d2.5,btrue,null]"},
        {R"({"a": {"b": "x\ty\u0041\q"}, "a": -7})", "M{a:i-7}"},
        {R"({"a" 1})", "null"},
        {R"({"a": 1)", "null"},
        {R"("open)", R"(s"open")"},
        {R"(["open)", "null"},
        {R"({"n": 12x, "f": 1.5e3})", "M{n:i0,f:d1500}"},
        {"nothing", "null"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(json_test::JsonValueText(Json::Deserialize(String::New(c.text))), c.tree) << c.text;
    EXPECT_EQ(Json::Deserialize(nullptr), nullptr);
    // The nested map from the second case again, without the duplicate key that hid it there. The
    // escapes become a tab and the letter A, while the unknown escape \q is dropped with its
    // letter.
    EXPECT_EQ(json_test::JsonValueText(Json::Deserialize(String::New(R"({"a": {"b": "x\ty\u0041\q"}})"))), "M{a:M{b:s\"x\tyA\"}}");
}

TEST_F(AdvertisementPlayerTest, TheJsonWriterEscapesControlAndNonAsciiCharacters)
{
    auto* map = FenraEngine::JsonObject::New();
    map->set_Item(String::New("text"), String::New("a\nb\"\xC3\xA9"));
    map->set_Item(String::New("n"), orrery::Box(int32_t(-3)));
    // Boxed as a float on purpose: it has to print as 0.1, not with the extra digits it would show
    // once widened to a double.
    map->set_Item(String::New("f"), orrery::Box(0.1f));
    map->set_Item(String::New("none"), nullptr);
    EXPECT_EQ(Json::Serialize(map)->ToUtf8(), R"({"text":"a\nb\"\u00e9","n":-3,"f":0.1,"none":null})");
}
}
}
