#pragma once

// The fixed texts of the crash panel, the results panel, the theme shop and
// the small result-screen components: button, method, sprite and sound names,
// formats, localization keys and log lines.

#include <cstdint>

namespace Game::results_texts
{
// Crash panel: the offer's buttons, the consumables' sprites and the revive call.
inline constexpr const char* kOfferShowButton = "Show";
inline constexpr const char* kOfferPressButton = "Press";
inline constexpr const char* kOfferHideButton = "Hide";
inline constexpr const char* kOfferAcceptButton = "Accept";
inline constexpr const char* kGroundReviveSprite = "ReviveGround";
inline constexpr const char* kGapReviveSprite = "ReviveGap";
inline constexpr const char* kReviveMethod = "Revive";
inline constexpr const char* kNoPressButton = "The crash panel's offer has no press button: ";
inline constexpr const char* kNoAcceptButton = "The crash panel's offer has no accept button: ";
inline constexpr const char* kQuipWithoutTexts = "A crash comment entry has no texts: ";

// Results panel.
inline constexpr const char* kResultsShowButton = "Show";
inline constexpr const char* kResultsShowEvent = "Play_UI_Results";
inline constexpr const char* kResultsInvokedMethod = "Refresh";
inline constexpr const char* kResultsShownLog = "Results panel shown";
inline constexpr const char* kDefaultResultFormat = "{0} {1:N0}";
inline constexpr const char* kRunDistanceFormat = "{0:N0}";

// Menu panels: the open sound and the developer lines.
inline constexpr const char* kPanelOpenEvent = "Play_UI_PanelOpen";
inline constexpr const char* kShopOpenedLog = "Theme shop opened";
inline constexpr const char* kCharacterListOpenedLog = "Character list opened";

// Theme shop: the dialogs' keys and the one-button dialog's third text.
inline constexpr const char* kThemeLevelKey = "THEME_REQUIRES_LEVEL";
inline constexpr const char* kThemeBuyKey = "THEME_BUY";
inline constexpr const char* kThemeCancelKey = "THEME_CANCEL";
inline constexpr const char* kNotEnoughCoinsTitleKey = "NOT_ENOUGH_COINS_TITLE";
inline constexpr const char* kNotEnoughCoinsKey = "NOT_ENOUGH_COINS";
inline constexpr const char* kOneButtonThirdText = "";
inline constexpr const char* kPriceFormat = "{0:N0}";

// Small components.
inline constexpr const char* kFogShaderColour = "_GlobalFogColor";
inline constexpr const char* kTintWithoutWindow = "The time-of-day tint has no window: ";
inline constexpr const char* kLanguageEntryName = "Language {0} {1}";
inline constexpr const char* kArabicLanguageId = "Arabic";
inline constexpr const char* kHindiLanguageId = "Hindi";
inline constexpr int32_t kLightHaptic = 4;
}
