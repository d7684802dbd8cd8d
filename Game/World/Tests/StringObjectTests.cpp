// String objects built by the data builder and loaded with the scene: the
// finished and raw texts of entries and compounds, localized keys among them.
#include <gtest/gtest.h>

#include <string>

#include "Game/UI/Localization.h"
#include "Game/World/StringObject.h"
#include "Runtime/Export/Core/Resources.h"
#include "Tests/Support/GameTestScene.h"

namespace world_test
{
namespace
{
using Game::StringObject;

// Each test gets a freshly built and started scene that holds two kinds of asset: plain string
// objects and compounds of several entries. The assets are looked up by name through Named, so
// every m_Name given in SetUp has to stay unique.
class StringObjectPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        Add(scene, "StringObject", "Plain", R"("entry": {"text": "Go"})");
        Add(scene, "StringObject", "Dressed", R"("entry": {"text": "Go", "prefix": "[", "suffix": "]",
            "markupValue": "tip", "useColor": 1, "color": {"r": 1, "g": 0.5, "b": 0, "a": 1}})");
        // Blue 2 lies above the colour range and alpha 0.1 falls between two byte steps: 2 is held
        // at FF, and 0.1 x 255 = 25.5 rounds up to 1A.
        Add(scene, "StringObject", "Keyed", R"("entry": {"text": "greeting", "localize": 1, "useColor": 1,
            "color": {"r": 0, "g": 0, "b": 2, "a": 0.1}})");
        Add(scene, "CompoundStringObject", "Joined", R"("entry": {"text": "unused"}, "separator": "/",
            "entries": [{"text": "a"}, {"text": "greeting", "localize": 1}, {"text": "c", "prefix": "-"}])");
        Add(scene, "CompoundStringObject", "Empty", "");
        scene.AddGameObject("Holder", {});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        // Bound as a reference to the static pointer itself, so the assignment below replaces the
        // dictionary that the lookups read. "greeting" then resolves to "Hello" in both Keyed and
        // Joined.
        auto*& overrides = Game::Localization::GetStatics().overrides;
        overrides = orrery::Dictionary<orrery::String*, orrery::String*>::New();
        overrides->set_Item(orrery::String::New("greeting"), orrery::String::New("Hello"));
        m_Game.RunFrames(1);
    }

    static void Add(SceneDocument& scene, const std::string& script, const std::string& name, const std::string& fields)
    {
        // The fields arrive as bare JSON members without braces. Empty fields must add no comma,
        // or the object would not parse.
        scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": ")" + script + R"(", "m_Name": ")" +
                        name + "\"" + (fields.empty() ? "" : ", " + fields) + "}}");
    }

    static StringObject* Named(const std::string& name)
    {
        orrery::ArrayOf<FenraEngine::Object*>* all =
            FenraEngine::Resources::FindObjectsOfTypeAll(FenraEngine::SystemTypeOf<StringObject>());
        // Compounds turn up in this search as well, being string objects themselves, and that
        // makes the downcast valid. An unknown name gives nullptr, so callers assert before using
        // the result.
        for (int32_t i = 0; i < all->GetLength(); ++i)
            if ((*all)[i]->get_name()->ToUtf8() == name)
                return static_cast<StringObject*>((*all)[i]);
        return nullptr;
    }

    GameTestScene m_Game;
};

TEST_F(StringObjectPlayerTest, EntriesWrapTheirTextInPrefixSuffixColourAndMarkup)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* raw;
    };
    // The wrapping runs from the inside out: prefix and suffix, then colour, then the link. In
    // Dressed, 0.5 x 255 = 127.5 becomes 80.
    for (const Case& c : {Case{"Plain", "Go", "Go"},
                          Case{"Dressed", "<link=\"tip\"><color=#FF8000FF>[Go]</color></link>", "Go"},
                          Case{"Keyed", "<color=#0000FF1A>Hello</color>", ""}})
    {
        StringObject* asset = Named(c.name);
        ASSERT_NE(asset, nullptr) << c.name;
        EXPECT_EQ(asset->GetText()->ToUtf8(), c.text) << c.name;
        EXPECT_EQ(asset->GetRawText()->ToUtf8(), c.raw) << c.name << ": a localized entry's raw text is empty";
    }
}

TEST_F(StringObjectPlayerTest, ACompoundFollowsEveryEntryWithItsSeparator)
{
    StringObject* joined = Named("Joined");
    ASSERT_NE(joined, nullptr);
    // The separator follows the last entry too, hence the closing slash. In the raw text the
    // localized entry contributes nothing, which leaves two slashes side by side, and the prefix
    // "-" is dropped.
    EXPECT_EQ(joined->GetText()->ToUtf8(), "a/Hello/-c/") << "through the virtual slot; its own entry is unused";
    EXPECT_EQ(joined->GetRawText()->ToUtf8(), "a//c/") << "raw: the bare texts";
    // Built without any fields, so it has no entries to join and keeps the separator its class
    // starts with.
    StringObject* empty = Named("Empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetText()->ToUtf8(), "");
    EXPECT_EQ(static_cast<Game::CompoundStringObject*>(empty)->separator->ToUtf8(), " ") << "the default separator";
}
}
}
