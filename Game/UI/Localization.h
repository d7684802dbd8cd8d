#pragma once

// The one place where the game's visible texts are looked up: class-wide
// tables of texts by key and language loaded from text assets (CSV tables
// with one column per language, merged, or one key=value table of a single
// language), the current language, and run-time replacements. After every
// change of language it notifies its listeners and sends the localize
// message to every UI root, on which the labels relabel themselves
// (LocalizedLabel). Texts of the shaped language (Arabic) are shaped for the
// kit's left-to-right labels. Main thread only.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Platform/Orrery/ClassLibrary/Dictionary.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Attributes.h"
#include "Runtime/Export/Core/TextAsset.h"

namespace Game
{
// The inspector's marker of a field that holds a localization key; nothing at run time.
class InspectorAttributeB : public FenraEngine::PropertyAttribute
{
public:
    void Construct() {}
};

// Supplies the bytes of a table by name (null when it has none).
class LocalizationLoadFunction : public orrery::MulticastDelegate
{
public:
    orrery::ArrayOf<uint8_t>* Invoke(orrery::String* name);
};

class LocalizationNotification : public orrery::MulticastDelegate
{
public:
    void Invoke() { DynamicInvoke(nullptr); }
};

class Localization : public orrery::Object
{
public:
    using Texts = orrery::ArrayOf<orrery::String*>;
    using TextTable = orrery::Dictionary<orrery::String*, orrery::String*>;
    using LanguageTable = orrery::Dictionary<orrery::String*, Texts*>;

    struct Statics
    {
        LocalizationLoadFunction* loadHook;
        LocalizationNotification* localizeListeners;
        bool isLoaded;
        Texts* languageNames;
        TextTable* singleLanguageTable;
        LanguageTable* table;
        TextTable* overrides;
        int32_t languageIndex;
        orrery::String* currentLanguage;
        bool isMerging;
        orrery::String* shapedLanguage;
    };
    static Statics& GetStatics();

    // The key's text in the current language (shaped when asked); the key
    // itself when it has none; null (logged) when no table could be loaded.
    static orrery::String* Get(orrery::String* key, bool shape);
    static orrery::String* Localize(orrery::String* key) { return Get(key, true); }
    // Whether the key or its touch variant has a text.
    static bool Exists(orrery::String* key);
    static orrery::String* Format(orrery::String* key, orrery::ArrayOf<orrery::Object*>* arguments);
    static bool get_IsActive() { return true; }

    static orrery::String* get_Language();
    static void set_Language(orrery::String* name);
    static Texts* get_KnownLanguages();
    static LanguageTable* get_Dictionary();
    static void set_Dictionary(LanguageTable* value);

    static bool LoadCsvAsset(FenraEngine::TextAsset* asset, bool merge);
    static bool LoadCsvBytes(orrery::ArrayOf<uint8_t>* bytes, bool merge) { return LoadCsv(bytes, merge); }
    static void LoadKeyValueAsset(FenraEngine::TextAsset* asset);
    static void SetKeyValueBytes(orrery::String* language, orrery::ArrayOf<uint8_t>* bytes);
    static void SetKeyValueTable(orrery::String* language, TextTable* texts);
    static void SetValue(orrery::String* key, orrery::String* text);
    // A null or empty text removes the replacement.
    static void ReplaceKey(orrery::String* key, orrery::String* text);
    static void ClearReplacements();
    static bool HasLanguage(orrery::String* name);

    static orrery::String* ShapeText(orrery::String* text, bool shape);
    // Moves each Devanagari vowel sign I before the letter it follows, in words holding the filter text.
    static orrery::String* FixDevanagariVowelSigns(orrery::String* text);

    static bool LoadDictionary(orrery::String* language);
    static bool LoadAndSelect(orrery::String* language);
    static bool SelectLanguage(orrery::String* language);
    static bool LoadCsv(orrery::ArrayOf<uint8_t>* bytes, bool merge);
    static void AddCsvRow(orrery::List<orrery::String*>* record, Texts* languagesToAdd,
                          orrery::Dictionary<orrery::String*, int32_t>* columns);
    static Texts* ExtractRowValues(orrery::List<orrery::String*>* record, Texts* languagesToAdd,
                                   orrery::Dictionary<orrery::String*, int32_t>* columns);

private:
    static orrery::ArrayOf<uint8_t>* LoadTableBytes(orrery::String* name);
    static void NotifyLanguageChanged();
};
}
