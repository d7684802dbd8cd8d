#include "Game/UI/LanguageSelector.h"

#include "Game/UI/Localization.h"
#include "Game/UI/LocalizationTexts.h"
#include "Game/UI/LocalizedFontSwitcher.h"
#include "Game/Util/Live.h"
#include "Game/World/BoolPassThrough.h"
#include "Platform/Orrery/ClassLibrary/Formatting.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/Resources.h"

namespace Game
{
namespace
{
namespace loc = localization_texts;
using FenraEngine::PlayerPrefs;
using orrery::String;

int32_t EntryCount(orrery::ArrayOf<LanguageEntry*>* entries)
{
    return entries != nullptr ? entries->GetLength() : 0;
}

LanguageEntry* FirstEntry(orrery::ArrayOf<LanguageEntry*>* entries)
{
    return EntryCount(entries) > 0 ? (*entries)[0] : nullptr;
}
}

orrery::String* LanguageSelector::FormatNumbers(orrery::String* format, orrery::ArrayOf<orrery::Object*>* arguments)
{
    return orrery::FormatComposite(GetStatics().Culture, format, arguments);
}

orrery::String* LanguageSelector::FormatNumbers(const char* format, std::initializer_list<orrery::Object*> arguments)
{
    auto* array = orrery::ArrayOf<orrery::Object*>::New(static_cast<int32_t>(arguments.size()));
    int32_t i = 0;
    for (orrery::Object* argument : arguments)
        (*array)[i++] = argument;
    return FormatNumbers(Text(format), array);
}

LanguageSelector::Statics& LanguageSelector::GetStatics()
{
    return StaticsOf<Statics>(orrery::ClassOf<LanguageSelector>());
}

void LanguageSelector::SelectLanguage(int32_t index, bool store)
{
    if (index >= 0 && index < EntryCount(entries))
        ApplyLanguage((*entries)[index], store);
}

void LanguageSelector::ResetToSystemLanguage()
{
    PlayerPrefs::DeleteKey(Text(loc::kEntryPreference));
    ApplyLanguage(FindSystemLanguageEntry(), false);
}

void LanguageSelector::ApplyLanguage(LanguageEntry* entry, bool store)
{
    if (entry == nullptr)
        return;
    current = entry;
    Localization::set_Language(entry->language);
    if (LocalizedFontSwitcher* fonts = LocalizedFontSwitcher::get_Instance(); Live(fonts))
        fonts->SwitchFontForLanguage(entry->language);
    GetStatics().Culture = orrery::CultureInfo::GetCultureInfo(entry->cultureName != nullptr ? entry->cultureName
                                                                                             : Text(""));
    if (!store)
        return;
    if (entry == FindSystemLanguageEntry())
        PlayerPrefs::DeleteKey(Text(loc::kEntryPreference));
    else
        PlayerPrefs::SetString(Text(loc::kEntryPreference), entry->id);
}

LanguageEntry* LanguageSelector::FindSystemLanguageEntry()
{
    const int32_t system = int32_t(FenraEngine::Application::get_systemLanguage());
    String* variant = PlayerPrefs::GetString(Text(loc::kVariantPreference));
    for (int32_t i = 0; i < EntryCount(entries); ++i)
    {
        LanguageEntry* entry = (*entries)[i];
        if (entry != nullptr && entry->systemLanguage == system &&
            (IsNullOrEmpty(entry->variant) || String::Equal(entry->variant, variant)))
            return entry;
    }
    return FirstEntry(entries);
}

LanguageEntry* LanguageSelector::FindStoredEntry()
{
    String* stored = PlayerPrefs::GetString(Text(loc::kEntryPreference));
    for (int32_t i = 0; i < EntryCount(entries); ++i)
        if ((*entries)[i] != nullptr && String::Equal((*entries)[i]->id, stored))
            return (*entries)[i];
    return FindSystemLanguageEntry();
}

void LanguageSelector::LoadTables()
{
    Localization::LoadCsvAsset(FenraEngine::Resources::Load<FenraEngine::TextAsset>(Text(loc::kMainTable)), true);
    if (extraTables == nullptr)
        return;
    for (LanguageTableEntry* table : *extraTables)
        if (table != nullptr && BoolPassThrough(table->platformMask))
            Localization::LoadCsvAsset(table->asset, true);
}

void LanguageSelector::ValidateStoredLanguage()
{
    String* key = Text(loc::kLanguagePreference);
    if (!PlayerPrefs::HasKey(key))
        return;
    String* stored = PlayerPrefs::GetString(key);
    for (int32_t i = 0; i < EntryCount(entries); ++i)
        if ((*entries)[i] != nullptr && String::Equal((*entries)[i]->id, stored))
            return;
    PlayerPrefs::DeleteKey(key);
    Localization::GetStatics().isLoaded = false;
}

void LanguageSelector::Start()
{
    LanguageEntry* entry = FirstEntry(entries);
    if (followSystemLanguage)
        entry = PlayerPrefs::HasKey(Text(loc::kEntryPreference)) ? FindStoredEntry() : FindSystemLanguageEntry();
    ApplyLanguage(entry, false);
    LoadTables();
}
}
