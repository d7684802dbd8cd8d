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

namespace Game::services_texts
{
// The plug-in event handler: alert titles, the menu's refresh message, the
// confirmation prompt's texts and the log's lines.
inline constexpr const char* kPluginAlertTitleA = "plugin_alert_title";
inline constexpr const char* kPluginAlertTitleB = "plugin_service_title";
inline constexpr const char* kPluginRefreshMessage = "OnPluginServiceChanged";
inline constexpr const char* kPluginPromptKeys[] = {"plugin_prompt_message", "plugin_prompt_title",
                                                    "plugin_prompt_confirm", "plugin_prompt_cancel"};
inline constexpr const char* kPluginLogRequest02 = "Request 02";
inline constexpr const char* kPluginLogRequest03 = "Request 03";
inline constexpr const char* kPluginLogRequest04 = "Request 04";
inline constexpr const char* kPluginLogRequest05 = "Request 05";
inline constexpr const char* kPluginLogRequest06 = "Request 06";
inline constexpr const char* kPluginLogRequest06Refused = "Request 06 refused; refreshing the lighting again";
inline constexpr const char* kPluginLogRequest15 = "Request 15";
inline constexpr const char* kPluginLogRequest16 = "Request 16";
inline constexpr const char* kPluginLogRequest18 = "Request 18";
inline constexpr const char* kPluginLogCapabilities = "Capabilities changed";
inline constexpr const char* kPluginLogStateCheck = "Service state check";
inline constexpr const char* kPluginLogAlertA = "Service alert: ";
inline constexpr const char* kPluginLogCleared = "Service flags cleared";
inline constexpr const char* kPluginLogNotice = "Service notice";
inline constexpr const char* kPluginLogTextBefore = "Service text: \"";
inline constexpr const char* kPluginLogTextAfter = "\"";
inline constexpr const char* kPluginLogAlertB = "Service message: ";
inline constexpr const char* kPluginLogClosed = "Service closed";
inline constexpr const char* kPluginLogHeld = "Service holds the game";
inline constexpr const char* kPluginLogEnded = "Service message and close: ";
inline constexpr const char* kPluginLogUpdate = "Service update: ";
inline constexpr const char* kPluginLogReleased = "Service released the game";
inline constexpr const char* kPluginLogConfirmed = "Service confirmed";
inline constexpr const char* kPluginStatusFirst = "Service status 08: ";
inline constexpr const char* kPluginStatusSecond = "Service status 14: ";
}

namespace Game::services_texts
{
// The touch debug overlay's lines and captions.
inline constexpr const char* kOverlaySourceMouse = "Source: mouse";
inline constexpr const char* kOverlaySourceTouch = "Source: touch";
inline constexpr const char* kOverlaySourceNone = "Source: none";
inline constexpr const char* kOverlayRadiusLabel = "Radius supported: ";
inline constexpr const char* kOverlayForceTouchLines[] = {"Force touch: available", "Force touch: unavailable",
                                                          "Force touch: undetermined", "Force touch: not supported"};
inline constexpr const char* kOverlayMessageLabel = "Message: ";
inline constexpr const char* kOverlayNoTouches = "No touches";
inline constexpr const char* kOverlayTouchesHeader = "Touches:";
inline constexpr const char* kOverlayRefreshCaption = "Read the force-touch state";
inline constexpr const char* kOverlayRegisterCaption = "Register the force-touch callback";
inline constexpr const char* kOverlayUnregisterCaption = "Unregister the force-touch callback";
}
