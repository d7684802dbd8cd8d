#pragma once

// The fixed texts of the game's platform services: preference keys, object
// and method names the native side addresses, and log messages.

namespace Game::services_texts
{
// The native boundary's receiver of boolean answers.
inline constexpr const char* kReceiverName = "NativeMessageReceiver";
inline constexpr const char* kReceiverSuccess = "success";

// Haptics: the settings switch.
inline constexpr const char* kHapticsEnabledKey = "HapticsEnabled";

// Quick actions.
inline constexpr const char* kShortcutListKey = "QuickActionShortcuts";
inline constexpr const char* kEmptyShortcutList = "{\"shortcuts\":[]}";
inline constexpr const char* kShortcutListOpening = "{\"shortcuts\":[";
inline constexpr const char* kShortcutListClosing = "]}";
inline constexpr const char* kShortcutItemSeparator = "},{";
// JsonEscaper::UnescapeJsonString drops every backslash that escapes a character.
inline constexpr const char* kEscapeMarker = "\\";
// QuickActionItem::FromJson first drops the white space the native reader may add around its separators.
inline constexpr const char* kItemCleanup1 = "\": \"";
inline constexpr const char* kItemCleanup1Replacement = "\":\"";
inline constexpr const char* kItemCleanup2 = "\", \"";
inline constexpr const char* kItemCleanup2Replacement = "\",\"";
inline constexpr const char* kLaunchShortcutBefore = "LaunchShortcut(type: ";
inline constexpr const char* kLaunchShortcutLength = ", length: ";
inline constexpr const char* kLaunchShortcutFlag = ", from background: ";
inline constexpr const char* kLaunchShortcutAfter = ")";
inline constexpr const char* kShortcutsNoneAccepted = "Quick actions: the system accepted none of the shortcuts.";
inline constexpr const char* kShortcutsSomeAccepted = "Quick actions: the system accepted only some of the shortcuts sent: ";
inline constexpr const char* kShortcutsAcceptedIndex = "Quick actions: accepted shortcut ";
inline constexpr const char* kShortcutsStored = "Quick actions: stored ";
// The two quick actions: the endless run and the zen run.
inline constexpr const char* kFirstQuickActionType = "fenra.quickaction.run";
inline constexpr const char* kSecondQuickActionType = "fenra.quickaction.zen";
inline constexpr const char* kFirstQuickActionTitle = "Ride";
inline constexpr const char* kSecondQuickActionTitle = "Zen";
inline constexpr const char* kFirstQuickActionKey = "quickaction_ride";
inline constexpr const char* kSecondQuickActionKey = "quickaction_zen";

// Alternative touch input.
inline constexpr const char* kForceTouchCallbackName = "OnForceTouchChanged";
inline constexpr const char* kTouchPointMissing = "Alternative input: no native values for finger ";
inline constexpr const char* kTouchStateFormat =
    "finger %d at (%.1f, %.1f): force %.2f of %.2f, radius %.2f +/- %.2f";
inline constexpr const char* kTouchPointFormat = "finger %d: force %.2f of %.2f, radius %.2f +/- %.2f";
}

namespace Game::services_texts
{
// The touch debug overlay.
inline constexpr const char* kOverlayDefaultMessage = "No force-touch change reported yet.";
}
