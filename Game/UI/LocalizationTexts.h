#pragma once

// The fixed texts of localization, the language choice and the font
// switcher: table and resource names, preference keys, suffixes, path
// formats and log messages.

#include "Platform/Orrery/Object.h"

namespace Game
{
inline bool IsNullOrEmpty(const orrery::String* text)
{
    return text == nullptr || text->GetLength() == 0;
}
}

namespace Game::localization_texts
{
// The main CSV table's resource name.
inline constexpr const char* kMainTable = "Localization";
// The localization's preference: the current language's column name.
inline constexpr const char* kLanguagePreference = "Language";
inline constexpr const char* kDefaultLanguage = "English";
// The language whose texts are shaped for the labels.
inline constexpr const char* kShapedLanguage = "Arabic";
// Key suffixes of the variants for touch input and for game controllers.
inline constexpr const char* kTouchSuffix = " Touch";
inline constexpr const char* kControllerSuffix = " Controller";
inline constexpr const char* kLocalizeMessage = "OnLocalize";
// Words holding it get the vowel-sign fix: the Devanagari vowel sign I.
inline constexpr const char16_t kDevanagariFilter[] = u"\u093F";

inline constexpr const char* kNoTable = "Localization: no localization table could be loaded";
inline constexpr const char* kUnknownLanguage = "Localization: the tables have no column for the language ";
inline constexpr const char* kDuplicateKey = "Localization: a later record replaces the texts of the key ";
inline constexpr const char* kKeyNotAdded = "Localization: the key could not be added: ";

// The language choice's own preferences: the chosen entry's id, and the script variant it only reads.
inline constexpr const char* kEntryPreference = "LanguageEntry";
inline constexpr const char* kVariantPreference = "LanguageVariant";

// Resource paths of the fonts and atlases by (name, font set).
inline constexpr const char* kFontPathFormat = "Fonts/{0}_{1}";
inline constexpr const char* kAtlasPathFormat = "Atlases/{0}_{1}";
inline constexpr const char* kNoFont = "LocalizedFontSwitcher: no font at ";
inline constexpr const char* kNoAtlas = "LocalizedFontSwitcher: no atlas at ";
// The menu pages' refresh, called by name once they are laid out again.
inline constexpr const char* kMenuRefreshMessage = "Refresh";
}
