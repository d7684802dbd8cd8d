/*
 * Exchanges quick actions with a launcher through two JSON files and passes them to managed
 * callers as byte buffers. On the way in, readLaunchFile parses the launch file and gives its type
 * to setShortcut, where it stays pending until a caller drops it with QuickActions_ClearShortcut.
 * On the way out, QuickActions_SetDynamicShortcuts filters the caller's JSON into a list, which
 * setShortcutItems keeps and writes to disk. The exported functions that touch this state go
 * through the single instance, whose first use also picks up a waiting launch file.
 */
#include "Game/Plugins/Linux/QuickActions.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Classes/FenraAppController.h"
#include "Game/Plugins/Linux/PluginBuffers.h"
#include "Platform/Host/ApplicationLoop.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/HostScreen.h"
#include "Platform/Host/NotificationCenter.h"
#include "Platform/Host/PlatformFolders.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/JsonParse.h"

namespace
{
// A shortcut arriving within this time of the pending one replaces it.
constexpr double kShortcutReplaceSeconds = 0.1;

// An empty path means the library folder is unknown; callers test for it before they use the file.
std::filesystem::path QuickActionsFile(const char* name)
{
    const char* library = PlatformHost::GetLibraryDirectoryPath();
    if (library == nullptr || library[0] == '\0')
        return {};
    return std::filesystem::path(library) / kQuickActionsFolder / name;
}

// The item must be a JSON object, so callers check IsObject first. A missing member and one that
// is not a string both read as empty, which lets callers test for both with empty().
std::string StringMember(const rapidjson::Value& item, const char* name)
{
    const auto member = item.FindMember(name);
    if (member == item.MemberEnd() || !member->value.IsString())
        return std::string();
    return std::string(member->value.GetString(), member->value.GetStringLength());
}

// The integer value of a number or of a text's leading digits; 0 when missing.
int IntegerMember(const rapidjson::Value& item, const char* name)
{
    const auto member = item.FindMember(name);
    if (member == item.MemberEnd())
        return 0;
    if (member->value.IsInt())
        return member->value.GetInt();
    // Fractions are cut toward zero, so 3.7 gives 3.
    if (member->value.IsNumber())
        return static_cast<int>(member->value.GetDouble());
    // Text without leading digits gives 0, and "-1" gives -1, which selects the template image in
    // QuickActions_SetDynamicShortcuts.
    if (member->value.IsString())
        return static_cast<int>(std::strtol(member->value.GetString(), nullptr, 10));
    return 0;
}

// Writes the whole list each time, so an empty list leaves a file with an empty "shortcuts" array
// rather than no file.
void WriteInstalledShortcuts(const std::vector<ShortcutItem>& items)
{
    const std::filesystem::path path = QuickActionsFile(kInstalledShortcutsFile);
    if (path.empty())
        return;
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    writer.StartObject();
    writer.Key("shortcuts");
    writer.StartArray();
    for (const ShortcutItem& item : items)
    {
        writer.StartObject();
        writer.Key("type");
        writer.String(item.type.c_str());
        writer.Key("title");
        writer.String(item.title.c_str());
        writer.Key("subtitle");
        writer.String(item.subtitle.c_str());
        writer.Key("systemIcon");
        writer.Int(item.systemIcon);
        writer.Key("templateImage");
        writer.String(item.templateImage.c_str());
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    std::error_code error;
    // The error is not tested here because a missing folder makes the open below fail, and that is
    // reported.
    std::filesystem::create_directories(path.parent_path(), error);
    // The text goes to a neighbouring file first and is then renamed over the real one, so a
    // launcher reading at that moment finds either the old list or the new one, not half of it.
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary);
        out << text.GetString();
        if (!out)
        {
            ConsolePrintf("Cannot write the shortcut items to %s\n", path.c_str());
            return;
        }
    }
    // The stream's scope has ended by now, so the file is flushed and closed before it takes its
    // final name.
    std::filesystem::rename(temporary, path, error);
}
}

QuickActions& QuickActions::instance()
{
    return LockedPluginInstance<QuickActions>([](QuickActions& actions) {
        // This runs while LockedPluginInstance holds its lock, which is not recursive, so the
        // start function must use the reference it is given; calling instance() directly here
        // would deadlock.
        actions.readLaunchFile(false);
        PlatformHost::AddNotificationObserver(PlatformHost::kApplicationDidFinishLaunchingNotification,
                                              [](const PlatformHost::Notification&) { instance().readLaunchFile(false); });
        PlatformHost::AddNotificationObserver(PlatformHost::kApplicationWillEnterForegroundNotification,
                                              [](const PlatformHost::Notification&) { instance().readLaunchFile(true); });
    });
}

void QuickActions::setShortcut(const ShortcutItem& item, bool isAwakeFromBackground)
{
    const double now = PlatformHost::GetTimeSinceStartup();
    // A pending shortcut lies in the past, so it stays until it is cleared.
    if (m_Timestamp && *m_Timestamp - now < kShortcutReplaceSeconds)
        return;
    m_Timestamp = now;
    m_Shortcut = item;
    m_IsAwakeFromBackground = isAwakeFromBackground;
}

// Both values go together: setShortcut looks at the timestamp to see whether one is pending, while
// QuickActions_GetShortcut looks at the shortcut. The background flag keeps its old value, so it
// means something only while a shortcut is present.
void QuickActions::clearShortcut()
{
    m_Timestamp.reset();
    m_Shortcut.reset();
}

void QuickActions::setShortcutItems(std::vector<ShortcutItem> items)
{
    // The list in memory is replaced first and stays replaced even when the file cannot be
    // written.
    m_ShortcutItems = std::move(items);
    WriteInstalledShortcuts(m_ShortcutItems);
}

// True means the file held a type, even when setShortcut kept an earlier pending shortcut instead
// of this one.
bool QuickActions::readLaunchFile(bool isAwakeFromBackground)
{
    const std::filesystem::path path = QuickActionsFile(kLaunchShortcutFile);
    std::ifstream in(path, std::ios::binary);
    if (path.empty() || !in)
        return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::error_code error;
    // The file is removed before its text is parsed, so a refused one is reported once and not
    // again at every resume.
    std::filesystem::remove(path, error);
    rapidjson::Document document;
    if (const JsonParseResult parsed = ParseJson(document, text.data(), text.size()); parsed.Failed())
    {
        ConsolePrintf("The launch shortcut %s is refused: %s\n", path.c_str(),
                      DescribeJsonParseFailure(parsed, text.data(), text.size()).c_str());
        return false;
    }
    // The order of the tests matters, since StringMember may only look into an object.
    if (!document.IsObject() || StringMember(document, "type").empty())
    {
        ConsolePrintf("The launch shortcut %s names no type: %s\n", path.c_str(), text.c_str());
        return false;
    }
    ShortcutItem item;
    item.type = StringMember(document, "type");
    setShortcut(item, isAwakeFromBackground);
    return true;
}

// The buffer holds the background flag as 16 bits and then the type. Reading does not clear the
// shortcut, so repeated calls return it again until QuickActions_ClearShortcut is called.
int32_t QuickActions_GetShortcut(uint8_t** out)
{
    const QuickActions& actions = QuickActions::instance();
    if (!actions.shortcut())
        return 0;
    PluginBufferWriter buffer;
    buffer.Int16(actions.isAwakeFromBackground() ? 1 : 0);
    buffer.Bytes(actions.shortcut()->type);
    return buffer.Return(out);
}

void QuickActions_ClearShortcut()
{
    QuickActions::instance().clearShortcut();
}

// Gives 0 without a main view; otherwise 2 when the screen reports 2, and 1 for any other value it
// reports.
int QuickActions_GetForceTouchCapability()
{
    if (GetMainFenraView() == nullptr)
        return 0;
    return PlatformHost::GetMainScreen().forceTouchCapability == 2 ? 2 : 1;
}

// Returns the indices of the accepted entries as 16-bit values. Input that is malformed or has no
// "shortcuts" array returns 0 before anything is replaced, so the installed list survives it; a
// valid but empty array clears the list.
int32_t QuickActions_SetDynamicShortcuts(const char* json, uint8_t** out)
{
    // A null text is treated as an empty one, which keeps strlen off a null pointer.
    const char* text = json != nullptr ? json : "";
    rapidjson::Document document;
    if (ParseJson(document, text, std::strlen(text)).Failed())
    {
        ConsolePrintf("Malformed JSON for setDynamicShortcuts method: %s\n", text);
        return 0;
    }
    if (!document.IsObject())
        return 0;
    const auto shortcuts = document.FindMember("shortcuts");
    if (shortcuts == document.MemberEnd() || !shortcuts->value.IsArray())
        return 0;

    std::vector<ShortcutItem> items;
    PluginBufferWriter accepted;
    const rapidjson::Value& entries = shortcuts->value;
    for (rapidjson::SizeType i = 0; i < entries.Size(); ++i)
    {
        const rapidjson::Value& entry = entries[i];
        if (!entry.IsObject())
            continue;
        ShortcutItem item;
        item.type = StringMember(entry, "type");
        item.title = StringMember(entry, "title");
        // Type and title are required; an entry lacking either is skipped without failing the
        // others.
        if (item.type.empty() || item.title.empty())
            continue;
        item.subtitle = StringMember(entry, "subtitle");
        const int icon = IntegerMember(entry, "icon");
        // Only -1 asks for the template image. A missing icon reads as 0 and becomes system icon
        // 0, while an icon out of range, such as 40, ends up as -1 with no template image either.
        if (icon == -1)
            item.templateImage = StringMember(entry, "image");
        else
            item.systemIcon = QuickActions::getShortcutIcon(icon);
        items.push_back(std::move(item));
        // The index is the one in the caller's array, not in the filtered list: with three entries
        // of which the second has no title, the result is 0 and 2.
        accepted.Int16(static_cast<int16_t>(i));
    }
    QuickActions::instance().setShortcutItems(std::move(items));
    return accepted.Return(out);
}
