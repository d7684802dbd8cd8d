#pragma once

// The fixed texts of the popups and the dialog box: sound events, object
// names, formats and debug lines.

namespace Game::ui_texts
{
// The kind 3 dialog's button: the price handed to Show.
inline constexpr const char* kPriceButtonFormat = "{0}";
inline constexpr const char* kPopupOpenSound = "UI_Popup_Open";
inline constexpr const char* kPopupCloseSound = "UI_Popup_Close";
inline constexpr const char* kModalCloseSound = "UI_Popup_Modal_Close";
inline constexpr const char* kPopupOpenLine = "Popup opened";
inline constexpr const char* kPopupCloseLine = "Popup closed";
inline constexpr const char* kModalCloseLine = "Modal popup closed";
// Page objects are named by their creation number.
inline constexpr const char* kPageNameFormat = "Popup Page {0}";
}

namespace Game::ui_texts
{
// Distance markers: the body under the label, the best marker's localization
// key and the label of the test markers (with their number).
inline constexpr const char* kMarkerDistanceFormat = "{0} m";
inline constexpr const char* kBestDistanceKey = "BestDistance";
inline constexpr const char* kTestMarkerLabelFormat = "Test Marker {0}";
}

namespace Game::ui_texts
{
// The mode-unlock popups: the preference that marks a mode's unlock as
// announced (with the mode's kind), and the error of an item whose mode has
// no popups.
inline constexpr const char* kModeUnlockAnnouncedKey = "ModeUnlockAnnounced.";
inline constexpr const char* kNoModeUnlockEntry = "A queued unlock item's game mode has no unlock popups";
}
