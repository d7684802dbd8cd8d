#pragma once

// The language the game runs in: the supported languages, each with the
// device language that selects it, its column in the localization tables,
// its own name for the language menu and its number-formatting culture. At
// start it applies the stored choice, else the device language's entry, else
// the first entry, and loads the main table and the extra tables; applying
// an entry selects its column, switches the fonts for it and sets the culture.

#include <cstdint>
#include <initializer_list>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/Globalization.h"
#include "Runtime/Export/Core/TextAsset.h"

namespace Game
{
class LanguageEntry : public orrery::Object
{
public:
#define GAME_LANGUAGE_ENTRY_FIELDS(FIELD)                                        \
    /* Stored as the user's choice. */                                           \
    FIELD(orrery::String*, id, nullptr)                                          \
    FIELD(orrery::String*, displayName, nullptr)                                 \
    /* A FenraEngine.SystemLanguage value. */                                    \
    FIELD(int32_t, systemLanguage, 0)                                            \
    /* Tells entries of one system language apart; empty matches any variant. */ \
    FIELD(orrery::String*, variant, nullptr)                                     \
    /* The column name in the localization tables. */                            \
    FIELD(orrery::String*, language, nullptr)                                    \
    FIELD(orrery::String*, cultureName, nullptr)
    GAME_CONTENT_FIELDS(LanguageEntry, GAME_LANGUAGE_ENTRY_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class LanguageTableEntry : public orrery::Object
{
public:
#define GAME_LANGUAGE_TABLE_ENTRY_FIELDS(FIELD)    \
    FIELD(int32_t, platformMask, 0)                \
    FIELD(FenraEngine::TextAsset*, asset, nullptr)
    GAME_CONTENT_FIELDS(LanguageTableEntry, GAME_LANGUAGE_TABLE_ENTRY_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class LanguageSelector : public Singleton<LanguageSelector>
{
public:
    struct Statics
    {
        orrery::CultureInfo* Culture;
    };
    static Statics& GetStatics();
    // The composite format of the arguments, their numbers written as the current language writes them.
    static orrery::String* FormatNumbers(orrery::String* format, orrery::ArrayOf<orrery::Object*>* arguments);
    static orrery::String* FormatNumbers(const char* format, std::initializer_list<orrery::Object*> arguments);

#define GAME_LANGUAGE_SELECTOR_FIELDS(FIELD)                           \
    FIELD(bool, followSystemLanguage, false)                           \
    FIELD(orrery::ArrayOf<LanguageEntry*>*, entries, nullptr)          \
    FIELD(orrery::ArrayOf<LanguageTableEntry*>*, extraTables, nullptr)
    GAME_CONTENT_FIELDS(LanguageSelector, GAME_LANGUAGE_SELECTOR_FIELDS)
    void Construct() { SetContentDefaults(); }
    LanguageEntry* current;

    void SelectLanguage(int32_t index, bool store);
    void ResetToSystemLanguage();
    void ApplyLanguage(LanguageEntry* entry, bool store);
    LanguageEntry* FindSystemLanguageEntry();
    LanguageEntry* FindStoredEntry();
    void LoadTables();

    void ValidateStoredLanguage();
    void Start();
};
}
