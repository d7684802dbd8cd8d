#pragma once

// The fixed texts of the coin store and the option controls: the maximum
// field suffix, formats, the granted articles' price text, the hook ids, the
// not-enough-coins button key, object names, sound events, messages and log
// lines.

namespace Game::store_texts
{
// An article's maximum level is the progress field named by its value field followed by this.
inline constexpr const char* kMaxFieldSuffix = "Max";
// Stands between the level-up message and the max-reached sentence.
inline constexpr const char* kMaxReachedSeparator = " ";
// The price shown for an article that is granted through a platform purchase.
inline constexpr const char* kRealMoneyPriceText = "$0.99";
// Articles whose purchase starts the side mode, and queues the wingsuit mode.
inline constexpr const char* kSideModeHookId = "side_mode";
inline constexpr const char* kWingsuitModeHookId = "wingsuit_mode";

// Prices, quantities and levels as text; the price labels and the quantity label.
inline constexpr const char* kNumberFormat = "{0:N0}";
// The price labels' localized format: the price in coins.
inline constexpr const char* kPriceLabelKey = "StorePrice";
inline constexpr const char* kQuantityLabelFormat = "x{0}";

// The button of the not-enough-coins message, and the message of a platform purchase that failed.
inline constexpr const char* kPoorButtonKey = "StoreOk";
inline constexpr const char* kPurchaseFailedTitleKey = "StorePurchaseFailedTitle";
inline constexpr const char* kPurchaseFailedKey = "StorePurchaseFailed";

inline constexpr const char* kPurchaseSound = "Play_Purchase";
inline constexpr const char* kCancelSound = "Play_Cancel";

// Row names: "<index><separator><id>"; the extra decoration's name; pips "<prefix><index>".
inline constexpr const char* kRowNameSeparator = " ";
inline constexpr const char* kExtraInstanceName = "Extra";
inline constexpr const char* kPipNamePrefix = "Pip ";

// Developer and warning lines.
inline constexpr const char* kMissingValueField = "Store article skipped: its value field names no progress field: ";
inline constexpr const char* kMissingField = "Store article field names no progress field: ";
inline constexpr const char* kMissingLevelPrice = "A levelled store article has no price for its next level: ";
inline constexpr const char* kBadFormat = "A store text is no format for its arguments, shown as it is: ";
inline constexpr const char* kRowWithoutItem = "A store row has no article to show: ";
inline constexpr const char* kPurchasedLog = "Store purchase: ";
inline constexpr const char* kCancelledLog = "Store purchase cancelled: ";
inline constexpr const char* kPurchaseFailedLog = "Store platform purchase failed: ";
inline constexpr const char* kLevelLine = "  level ";

// Option controls: the messages a selector's cycle broadcasts and a switch's release sends.
inline constexpr const char* kSegmentChangedMessage = "OnSliderChanged";
inline constexpr const char* kSwitchChangedMessage = "OnSwitchChanged";
inline constexpr int kHighFrameRateValue = 120;
inline constexpr int kNormalFrameRateValue = 60;
inline constexpr int kSelectionHaptic = 4;
}
