#pragma once

// Home-screen quick actions. The host has no home screen: a launcher offers
// the installed shortcut items, which are written to
// <library>/QuickActions/shortcuts.json, and hands the one picked to the game
// as <library>/QuickActions/launch.json ({"type": "..."}), read when the
// plug-in starts and at each launch after that, and whenever the application
// returns to the foreground (a resume), then removed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Game/Plugins/Linux/PluginInstance.h"

struct ShortcutItem
{
    std::string type;
    std::string title;
    std::string subtitle;
    // A system icon number 0..28; none when negative.
    int systemIcon = -1;
    // A template image of the bundle; used when there is no system icon, none when empty.
    std::string templateImage;
};

class QuickActions
{
public:
    // Made on first use, under a lock; lives until the process ends. Its
    // creation reads the launch shortcut and starts watching for resumes.
    static QuickActions& instance();

    // Stores the pending shortcut unless one is pending already.
    void setShortcut(const ShortcutItem& item, bool isAwakeFromBackground);
    void clearShortcut();
    static int getShortcutIcon(int icon) { return icon >= 0 && icon <= 28 ? icon : -1; }

    bool isAwakeFromBackground() const { return m_IsAwakeFromBackground; }
    const std::optional<ShortcutItem>& shortcut() const { return m_Shortcut; }
    const std::optional<double>& timestamp() const { return m_Timestamp; }

    // The application's shortcut items, as last installed.
    const std::vector<ShortcutItem>& shortcutItems() const { return m_ShortcutItems; }
    void setShortcutItems(std::vector<ShortcutItem> items);

    // Takes the launcher's pending file as the shortcut; false when there is none.
    bool readLaunchFile(bool isAwakeFromBackground);

private:
    QuickActions() = default;
    friend QuickActions& LockedPluginInstance<QuickActions>(void (*)(QuickActions&));

    bool m_IsAwakeFromBackground = false;
    std::optional<ShortcutItem> m_Shortcut;
    std::optional<double> m_Timestamp;
    std::vector<ShortcutItem> m_ShortcutItems;
};

// The launcher's files, under the user's library folder.
inline constexpr const char* kQuickActionsFolder = "QuickActions";
inline constexpr const char* kLaunchShortcutFile = "launch.json";
inline constexpr const char* kInstalledShortcutsFile = "shortcuts.json";

extern "C"
{
int32_t QuickActions_GetShortcut(uint8_t** out);
void QuickActions_ClearShortcut();
int QuickActions_GetForceTouchCapability();
int32_t QuickActions_SetDynamicShortcuts(const char* json, uint8_t** out);
}
