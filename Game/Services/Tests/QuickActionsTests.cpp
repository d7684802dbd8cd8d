// Home-screen quick actions: the native list reader and its accepted
// indices, the managed JSON forms, the bridge's stored list and the pending
// shortcut a launcher hands over at launch and on resume.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Game/Flow/GameController.h"
#include "Game/Plugins/Linux/QuickActions.h"
#include "Game/Services/NativeBoundary.h"
#include "Game/Services/QuickActions.h"
#include "Game/Services/ServicesTexts.h"
#include "Game/Services/Tests/ServiceProbes.h"
#include "Game/UI/GameHUD.h"
#include "Game/Util/GameTexts.h"
#include "Platform/Host/ApplicationLoop.h"
#include "Platform/Host/PlatformFolders.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Tests/Support/LogCapture.h"

namespace services_test
{
namespace
{
using Game::QuickActionItem;
using Game::QuickActionItemList;
using Game::QuickActionsBridge;
using Game::Text;
namespace texts = Game::services_texts;

// Null turns into the text "(null)", so a missing string shows up as a readable mismatch in an
// expectation and does not crash it.
std::string Utf8(orrery::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string("(null)");
}

// The launcher's pending shortcut for the next launch or resume.
void WriteLaunchFile(const std::string& type)
{
    // The folder has to exist before the write below, because a file stream does not create
    // directories and would drop the text silently.
    const std::filesystem::path folder = std::filesystem::path(PlatformHost::GetLibraryDirectoryPath()) / kQuickActionsFolder;
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // caller starts the player or injects an event. The type goes in unescaped and must hold no
    // quote or backslash: fenra.first gives {"type": "fenra.first"}.
    std::ofstream(folder / kLaunchShortcutFile) << R"({"type": ")" << type << R"("})";
}

// The icon is not set here and keeps the value from Construct, which the compact form below shows
// as -1.
QuickActionItem* Item(const char* type, const char* title, const char* subtitle = "")
{
    auto* item = orrery::New<QuickActionItem>();
    item->Construct();
    item->type = Text(type);
    item->title = Text(title);
    item->subtitle = Text(subtitle);
    item->image = Text("");
    return item;
}

// The order of the arguments becomes the order in the list, and the accepted indices refer to it.
QuickActionItemList* List(std::initializer_list<QuickActionItem*> items)
{
    auto* list = orrery::New<QuickActionItemList>();
    list->Construct();
    for (QuickActionItem* item : items)
        list->items->Add(item);
    return list;
}

// Installs the JSON through the native entry point; the accepted indices.
std::vector<int> Install(const char* json)
{
    // Starts as null so that a call which accepts nothing leaves no buffer to take.
    uint8_t* buffer = nullptr;
    const int32_t length = QuickActions_SetDynamicShortcuts(json, &buffer);
    std::vector<int> accepted;
    // The length counts bytes, and each index takes two of them: six accepted entries come back as
    // 12 bytes, read at 0, 2, 4 and so on up to 10. A length of 0 reads nothing.
    if (orrery::ArrayOf<uint8_t>* bytes = Game::TakeNativeBuffer(buffer, length))
        for (int32_t at = 0; at + 1 < length; at += 2)
            accepted.push_back(Game::ReadInt16(bytes, at));
    return accepted;
}

class QuickActionsPlayerTest : public ServicesPlayerTest
{
protected:
    // Starts a scene without any game script, so the tests drive the bridge and the native
    // functions themselves and no handler installs or consumes anything in between.
    void PlayEmpty()
    {
        SceneDocument scene;
        scene.AddGameObject("Empty", {});
        ASSERT_TRUE(Play(scene));
    }
    // The pending shortcut is held behind static calls, not in the fixture, so it is cleared here
    // to keep one test's shortcut from reaching the next.
    void TearDown() override { QuickActionsBridge::ClearShortcut(); }
};

TEST_F(QuickActionsPlayerTest, TheNativeReaderAcceptsTypedTitledEntriesAndMapsTheirIcons)
{
    PlayEmpty();
    // Index 5 has an empty title and index 6 has no type, so both are left out. The accepted
    // numbers are places in the input, not in the installed list, which is why 7 follows 4.
    EXPECT_EQ(Install(R"({"shortcuts":[{"type":"a","title":"A","icon":"28"},{"type":"b","title":"B","icon":"29"},)"
                      R"({"type":"c","title":"C","icon":"-2"},{"type":"d","title":"D","icon":"-1","image":""},)"
                      R"({"type":"e","title":"E","icon":"-1","image":"Star"},{"type":"f","title":""},)"
                      R"({"title":"G"},{"type":"h","title":"H","subtitle":"sub"}]})"),
              (std::vector<int>{0, 1, 2, 3, 4, 7}));
    const std::vector<ShortcutItem>& items = QuickActions::instance().shortcutItems();
    ASSERT_EQ(items.size(), 6u);
    struct Expected
    {
        const char* type;
        int systemIcon;
        const char* image;
    };
    // Icon 28 passes through unchanged, while 29 and -2 both become -1. The entry "h" has no icon
    // key at all and gets 0, which differs from an explicit -1. An empty image is the same as
    // none.
    const Expected expected[] = {{"a", 28, ""}, {"b", -1, ""}, {"c", -1, ""}, {"d", -1, ""}, {"e", -1, "Star"}, {"h", 0, ""}};
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ(items[i].type, expected[i].type);
        EXPECT_EQ(items[i].systemIcon, expected[i].systemIcon) << items[i].type;
        EXPECT_EQ(items[i].templateImage, expected[i].image) << items[i].type;
    }
    // Entry 7 of the input sits at index 5 here, since the two refused entries leave no gaps.
    EXPECT_EQ(items[5].subtitle, "sub");
    // Installing also leaves the list on disk, beside the place where the launch file is read.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(PlatformHost::GetLibraryDirectoryPath()) /
                                        kQuickActionsFolder / kInstalledShortcutsFile));

    // The document is well formed and has a shortcuts array, so it replaces the six earlier
    // entries even though its only entry lacks a title. Malformed or foreign JSON, tested next,
    // leaves the list alone.
    EXPECT_TRUE(Install(R"({"shortcuts":[{"type":"x"}]})").empty()) << "nothing accepted: no buffer";
    EXPECT_TRUE(QuickActions::instance().shortcutItems().empty()) << "the empty list is installed";
}

TEST_F(QuickActionsPlayerTest, MalformedOrForeignJsonInstallsNothingAndMalformedJsonIsLogged)
{
    PlayEmpty();
    // One entry is installed first, so that the checks at the end can tell a list left alone from
    // a list emptied.
    Install(R"({"shortcuts":[{"type":"kept","title":"Kept"}]})");
    LogCapture log("setDynamicShortcuts");
    EXPECT_TRUE(Install(R"({"shortcuts":[{"type":"a",)").empty());
    // The whole console text is compared, so the rejected input must be logged once, complete and
    // with nothing around it.
    EXPECT_EQ(log.GetConsoleText(), "Malformed JSON for setDynamicShortcuts method: {\"shortcuts\":[{\"type\":\"a\",\n");
    // These cover a root that is no object, an object without the expected key, a value that is no
    // array, empty text and null. The cast is needed because a bare nullptr has its own type, and
    // the list's element type could then not be deduced.
    for (const char* other : {"[1, 2]", R"({"items": []})", R"({"shortcuts": 3})", "", static_cast<const char*>(nullptr)})
        EXPECT_TRUE(Install(other).empty()) << (other != nullptr ? other : "null");
    // The brackets balance, so the depth alone is what makes this text malformed.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_TRUE(Install(deep.c_str()).empty()) << "nesting past the limit is malformed";
    ASSERT_EQ(QuickActions::instance().shortcutItems().size(), 1u) << "the installed list stays";
    EXPECT_EQ(QuickActions::instance().shortcutItems()[0].type, "kept");
}

TEST_F(QuickActionsPlayerTest, ItemsAndListsWriteTheCompactFormAndReadItBack)
{
    PlayEmpty();
    QuickActionItem* quoted = Item("fenra.ride", "Ride \"now\"", "a/b");
    // The exact text pins the order of the keys, the icon written as quoted text and the slash
    // escaped as \/.
    EXPECT_EQ(Utf8(quoted->ToJson()),
              R"({"type":"fenra.ride","icon":"-1","title":"Ride \"now\"","subtitle":"a\/b","image":""})");
    QuickActionItemList* list = List({quoted, Item("fenra.zen", "Zen")});
    const std::string json = Utf8(list->ToJson());
    // The opening {"shortcuts":[ is 14 characters long.
    EXPECT_EQ(json.substr(0, 14), "{\"shortcuts\":[");
    EXPECT_EQ(json.substr(json.size() - 2), "]}");

    // Reading back has to undo both escapes: the quotes in the title and the slash in the
    // subtitle.
    QuickActionItemList* read = QuickActionItemList::FromJson(Text(json));
    ASSERT_EQ(read->items->get_Count(), 2);
    QuickActionItem* first = read->items->get_Item(0);
    EXPECT_EQ(Utf8(first->type), "fenra.ride");
    EXPECT_EQ(Utf8(first->title), "Ride \"now\"");
    EXPECT_EQ(Utf8(first->subtitle), "a/b");
    EXPECT_EQ(first->icon, -1);
    EXPECT_EQ(Utf8(read->items->get_Item(1)->title), "Zen");
    EXPECT_EQ(Install(json.c_str()), (std::vector<int>{0, 1})) << "the native reader takes the same text";

    // The stored form of an empty list, empty text and an object without the list all give a list
    // object with no items, so callers can use items without a null check.
    for (const char* empty : {texts::kEmptyShortcutList, "", "{}"})
        EXPECT_EQ(QuickActionItemList::FromJson(Text(empty))->items->get_Count(), 0) << empty;
    // The last key is followed directly by the closing brace. The fields before it survive, the
    // quoted "12" becomes the integer 12 and the unknown key is passed over.
    EXPECT_EQ(QuickActionItem::FromJson(Text(R"({"icon":"12","type":"t","unknown":"u","title")"))->icon, 12)
        << "a key without its value is dropped";

    struct Case
    {
        const char* text;
        const char* escaped;
    };
    const Case cases[] = {{"plain", "plain"},  {"a\"b", "a\\\"b"},   {"a\\b", "a\\\\b"}, {"a/b", "a\\/b"},
                          {"\b\t", "\\b\\t"}, {"\n\f\r", "\\n\\f\\r"}, {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(Game::JsonEscaper::EscapeJsonString(Text(c.text))), c.escaped) << c.text;
    // Null gives empty text in both directions; a null result would appear here as "(null)".
    EXPECT_EQ(Utf8(Game::JsonEscaper::EscapeJsonString(nullptr)), "");
    EXPECT_EQ(Utf8(Game::JsonEscaper::UnescapeJsonString(Text("a\\\"b\\/c"))), "a\"b/c");
    EXPECT_EQ(Utf8(Game::JsonEscaper::UnescapeJsonString(nullptr)), "");
}

TEST_F(QuickActionsPlayerTest, TheBridgeStoresOnlyTheAcceptedItems)
{
    PlayEmpty();
    orrery::String* key = Text(texts::kShortcutListKey);
    QuickActionItemList* both = List({Item("a", "A"), Item("b", "B")});
    // This compares pointers: when nothing is refused, the caller gets its own list back and no
    // copy.
    EXPECT_EQ(QuickActionsBridge::SetDynamicShortcuts(both), both) << "all accepted: the same list";
    EXPECT_EQ(Utf8(FenraEngine::PlayerPrefs::GetString(key)), Utf8(both->ToJson()));

    // The middle item has an empty title, so the reader accepts indices 0 and 2 and the bridge
    // builds a list of two, with "c" moved to index 1.
    QuickActionItemList* partly = List({Item("a", "A"), Item("b", ""), Item("c", "C")});
    QuickActionItemList* installed = QuickActionsBridge::SetDynamicShortcuts(partly);
    ASSERT_EQ(installed->items->get_Count(), 2);
    EXPECT_EQ(Utf8(installed->items->get_Item(1)->type), "c");
    // The stored text is that of the reduced list, so a later load does not bring the refused item
    // back.
    EXPECT_EQ(Utf8(FenraEngine::PlayerPrefs::GetString(key)), Utf8(installed->ToJson()));
    EXPECT_EQ(QuickActionsBridge::LoadStoredShortcuts()->items->get_Count(), 2);

    LogCapture log(texts::kShortcutsNoneAccepted);
    // With nothing accepted the result is an empty list, not null, and the stored text is
    // overwritten too, so the two items from before are gone.
    QuickActionItemList* none = QuickActionsBridge::SetDynamicShortcuts(List({Item("a", ""), Item("b", "")}));
    EXPECT_EQ(none->items->get_Count(), 0);
    EXPECT_TRUE(log.HasMessage(texts::kShortcutsNoneAccepted));
    EXPECT_EQ(Utf8(FenraEngine::PlayerPrefs::GetString(key)), texts::kEmptyShortcutList);
    EXPECT_EQ(QuickActionsBridge::LoadStoredShortcuts()->items->get_Count(), 0);
}

TEST_F(QuickActionsPlayerTest, ALaunchShortcutStaysPendingUntilClearedAndLaterOnesAreDropped)
{
    SceneDocument scene;
    scene.AddGameObject("Empty", {});
    ASSERT_TRUE(m_Game.Build(scene.Text()));
    // Written before Start, so the launch itself finds the file and the shortcut is not marked as
    // coming from the background.
    WriteLaunchFile("fenra.first");
    ASSERT_TRUE(m_Game.Start());

    Game::LaunchShortcut* shortcut = QuickActionsBridge::GetLaunchShortcut();
    ASSERT_NE(shortcut, nullptr);
    EXPECT_EQ(Utf8(shortcut->type), "fenra.first");
    EXPECT_FALSE(shortcut->fromBackground);
    // The length is that of the type: fenra.first has 11 characters.
    EXPECT_EQ(Utf8(shortcut->ToString()), "LaunchShortcut(type: fenra.first, length: 11, from background: False)");

    WriteLaunchFile("fenra.second");
    // Stands for a resume; the frame after it lets the player handle the event and read the file.
    PlatformHost::InjectApplicationEvent(PlatformHost::ApplicationEvent::kWillEnterForeground);
    m_Game.RunFrames(1);
    EXPECT_EQ(Utf8(QuickActionsBridge::GetLaunchShortcut()->type), "fenra.first") << "a pending shortcut stays";

    QuickActionsBridge::ClearShortcut();
    // A return of 0 with the pointer still null means there is no shortcut and no buffer to
    // release.
    uint8_t* untouched = nullptr;
    EXPECT_EQ(QuickActions_GetShortcut(&untouched), 0);
    EXPECT_EQ(untouched, nullptr);
    // Null here also shows that fenra.second was dropped when it arrived and was not queued behind
    // the first.
    EXPECT_EQ(QuickActionsBridge::GetLaunchShortcut(), nullptr);

    // Once the pending shortcut is cleared, the same path takes a new one, now marked as coming
    // from a resume.
    WriteLaunchFile("fenra.resume");
    PlatformHost::InjectApplicationEvent(PlatformHost::ApplicationEvent::kWillEnterForeground);
    m_Game.RunFrames(1);
    shortcut = QuickActionsBridge::GetLaunchShortcut();
    ASSERT_NE(shortcut, nullptr);
    EXPECT_EQ(Utf8(shortcut->type), "fenra.resume");
    EXPECT_TRUE(shortcut->fromBackground);
}

TEST_F(QuickActionsPlayerTest, ALaunchFileNestedPastTheLimitIsRefusedNamingItAndConsumed)
{
    PlayEmpty();
    ASSERT_EQ(QuickActionsBridge::GetLaunchShortcut(), nullptr) << "the reader starts with no launch file";
    const std::filesystem::path file =
        std::filesystem::path(PlatformHost::GetLibraryDirectoryPath()) / kQuickActionsFolder / kLaunchShortcutFile;
    std::filesystem::create_directories(file.parent_path());
    // A million opening brackets and no closing one: the depth limit stops the reader first, so
    // the message below speaks of 512 levels and not of an unfinished text.
    std::ofstream(file) << std::string(1000000, '[');
    LogCapture log("launch shortcut");
    PlatformHost::InjectApplicationEvent(PlatformHost::ApplicationEvent::kWillEnterForeground);
    m_Game.RunFrames(1);
    EXPECT_EQ(QuickActionsBridge::GetLaunchShortcut(), nullptr);
    EXPECT_EQ(log.GetConsoleText(), "The launch shortcut " + file.string() +
                                        " is refused: line 1: the text nests objects and arrays deeper than 512 levels\n");
    // A refused file is removed as well, so the next resume does not meet it again.
    EXPECT_FALSE(std::filesystem::exists(file)) << "the launcher's message is read once";
}

TEST_F(QuickActionsPlayerTest, TheHandlerInstallsBothActionsAndConsumesTheLaunchShortcut)
{
    SceneDocument scene;
    scene.AddGameObject("Controller", {SceneDocument::Script("GameController")});
    scene.AddGameObject("HUD", {SceneDocument::Script("GameHUD")});
    scene.AddGameObject("QuickActions", {SceneDocument::Script("QuickActionHandler")});
    ASSERT_TRUE(m_Game.Build(scene.Text()));
    // The type has to be one the handler knows, and the file has to be there before Start for the
    // handler to act on it.
    WriteLaunchFile(texts::kSecondQuickActionType);
    ASSERT_TRUE(m_Game.Start());
    m_Game.RunFrames(1);

    EXPECT_TRUE(Game::GameController::get_Instance()->waitForLaunchDelay) << "the quick-action launch flag";
    EXPECT_EQ(QuickActionsBridge::GetLaunchShortcut(), nullptr) << "Start clears the shortcut";
    auto* handler = Game::QuickActionHandler::get_Instance();
    EXPECT_TRUE(handler->shortcutsInstalled);
    // The handler installs its two actions in a fixed order, first then second.
    const std::vector<ShortcutItem>& items = QuickActions::instance().shortcutItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].type, texts::kFirstQuickActionType);
    EXPECT_EQ(items[0].title, texts::kFirstQuickActionTitle);
    EXPECT_EQ(items[1].type, texts::kSecondQuickActionType);

    // A resume in the first second of play is ignored and the shortcut stays.
    WriteLaunchFile(texts::kFirstQuickActionType);
    // The native reader takes the file at once, whatever the handler does, so the shortcut becomes
    // pending here. The handler then leaves it pending and does not touch the HUD's flag.
    PlatformHost::InjectApplicationEvent(PlatformHost::ApplicationEvent::kWillEnterForeground);
    m_Game.RunFrames(1);
    handler->OnApplicationPause(false);
    EXPECT_NE(QuickActionsBridge::GetLaunchShortcut(), nullptr);
    EXPECT_FALSE(Game::GameHUD::get_Instance()->skipNextResume);

    // Seventy more frames carry play past the first second, after which the handler accepts a
    // resume.
    m_Game.RunFrames(70);
    handler->OnApplicationPause(true);
    EXPECT_NE(QuickActionsBridge::GetLaunchShortcut(), nullptr) << "pausing changes nothing";
    // The argument false means a resume. The shortcut left from the early resume is still pending
    // and is taken now.
    handler->OnApplicationPause(false);
    EXPECT_EQ(QuickActionsBridge::GetLaunchShortcut(), nullptr) << "a resume after a second takes the shortcut";
    EXPECT_TRUE(Game::GameHUD::get_Instance()->skipNextResume) << "the HUD's quick-action resume flag";
}
}
}
