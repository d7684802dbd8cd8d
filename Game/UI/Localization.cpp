#include "Game/UI/Localization.h"

#include <string>

#include "Game/UI/LanguageSelector.h"
#include "Game/UI/LocalizationTexts.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/Util/ManagedGenerics.h"
#include "Kits/ArabicShaping/ArabicShaping.h"
#include "Platform/Orrery/ClassLibrary/Formatting.h"
#include "Kits/UIKit/ByteReader.h"
#include "Kits/UIKit/EventCamera.h"
#include "Kits/UIKit/Root.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/Resources.h"

namespace Game
{
namespace
{
namespace loc = localization_texts;
using orrery::String;
using Texts = Localization::Texts;

String* Joined(String* text, const char* suffix)
{
    return String::New((text->ToUtf8() + suffix).c_str());
}

String* StoredLanguage(String* fallback)
{
    return FenraEngine::PlayerPrefs::GetString(Text(loc::kLanguagePreference), fallback);
}

String* StoredLanguage()
{
    return StoredLanguage(Text(loc::kDefaultLanguage));
}

int32_t IndexOf(Texts* names, String* name)
{
    if (names != nullptr)
        for (int32_t i = 0; i < names->GetLength(); ++i)
            if (String::Equal((*names)[i], name))
                return i;
    return -1;
}

FenraUI::ByteReader* ReaderOf(orrery::ArrayOf<uint8_t>* bytes)
{
    auto* reader = orrery::New<FenraUI::ByteReader>();
    reader->Construct(bytes);
    return reader;
}

String* CellOf(orrery::List<String*>* record, int32_t index)
{
    return record->get_Item(index);
}
}

orrery::ArrayOf<uint8_t>* LocalizationLoadFunction::Invoke(orrery::String* name)
{
    void* arguments[] = {name, nullptr};
    return orrery::ReferenceAs<orrery::ArrayOf<uint8_t>>(DynamicInvoke(arguments));
}

Localization::Statics& Localization::GetStatics()
{
    Statics& statics = StaticsOf<Statics>(orrery::ClassOf<Localization>());
    if (statics.table == nullptr)
    {
        statics.table = LanguageTable::New();
        statics.singleLanguageTable = TextTable::New();
        statics.overrides = TextTable::New();
        statics.languageIndex = -1;
        statics.shapedLanguage = Text(loc::kShapedLanguage);
    }
    return statics;
}

orrery::String* Localization::Get(orrery::String* key, bool shape)
{
    Statics& statics = GetStatics();
    if (!statics.isLoaded)
        LoadDictionary(StoredLanguage());
    if (statics.languageNames == nullptr || statics.languageNames->GetLength() == 0)
    {
        FenraEngine::Debug::LogError(Text(loc::kNoTable));
        return nullptr;
    }
    if (key == nullptr)
        return nullptr;
    String* language = get_Language();
    if (statics.languageIndex == -1)
        statics.languageIndex = IndexOf(statics.languageNames, language);
    if (statics.languageIndex == -1)
    {
        statics.languageIndex = 0;
        statics.currentLanguage = (*statics.languageNames)[0];
        FenraEngine::Debug::LogWarning(
            Text(loc::kUnknownLanguage + (language != nullptr ? language->ToUtf8() : std::string())));
    }
    const int32_t index = statics.languageIndex;
    String* text = nullptr;
    Texts* texts = nullptr;

    const int32_t scheme = FenraUI::EventCamera::ControlSchemeFromKey();
    if (scheme == 1 || scheme == 2)
    {
        String* variant = Joined(key, scheme == 1 ? loc::kTouchSuffix : loc::kControllerSuffix);
        if (statics.overrides->TryGetValue(variant, &text))
            return ShapeText(text, shape);
        // A variant's text in the current language counts even when empty; a missing cell does not.
        if (statics.table->TryGetValue(variant, &texts) && texts->GetLength() > index && (*texts)[index] != nullptr)
            return ShapeText((*texts)[index], shape);
        if (statics.singleLanguageTable->TryGetValue(variant, &text))
            return ShapeText(text, shape);
    }

    if (statics.overrides->TryGetValue(key, &text))
        return ShapeText(text, shape);
    if (statics.table->TryGetValue(key, &texts))
    {
        if (texts->GetLength() > index && !IsNullOrEmpty((*texts)[index]))
            return ShapeText((*texts)[index], shape);
        if (texts->GetLength() > 0 && (*texts)[0] != nullptr)
            return ShapeText((*texts)[0], shape);
    }
    if (statics.singleLanguageTable->TryGetValue(key, &text))
        return ShapeText(text, shape);
    return key;
}

bool Localization::Exists(orrery::String* key)
{
    Statics& statics = GetStatics();
    if (!statics.isLoaded)
        set_Language(StoredLanguage());
    if (key == nullptr)
        return false;
    String* touch = Joined(key, loc::kTouchSuffix);
    return statics.table->ContainsKey(touch) || statics.singleLanguageTable->ContainsKey(touch) ||
           statics.table->ContainsKey(key) || statics.singleLanguageTable->ContainsKey(key);
}

orrery::String* Localization::Format(orrery::String* key, orrery::ArrayOf<orrery::Object*>* arguments)
{
    // Filled before it is shaped: shaping turns a right-to-left text's placeholders around with it.
    return ShapeText(LanguageSelector::FormatNumbers(Get(key, false), arguments), true);
}

orrery::String* Localization::get_Language()
{
    Statics& statics = GetStatics();
    if (IsNullOrEmpty(statics.currentLanguage))
    {
        statics.currentLanguage = StoredLanguage();
        LoadAndSelect(statics.currentLanguage);
    }
    return statics.currentLanguage;
}

void Localization::set_Language(orrery::String* name)
{
    Statics& statics = GetStatics();
    if (String::Equal(name, statics.currentLanguage))
        return;
    statics.currentLanguage = name;
    LoadAndSelect(name);
}

Localization::Texts* Localization::get_KnownLanguages()
{
    if (!GetStatics().isLoaded)
        LoadDictionary(StoredLanguage());
    return GetStatics().languageNames;
}

Localization::LanguageTable* Localization::get_Dictionary()
{
    if (!GetStatics().isLoaded)
        LoadDictionary(StoredLanguage());
    return GetStatics().table;
}

void Localization::set_Dictionary(LanguageTable* value)
{
    Statics& statics = GetStatics();
    statics.isLoaded = value != nullptr;
    // No table at all reads as an empty one.
    statics.table = value != nullptr ? value : LanguageTable::New();
}

bool Localization::LoadCsvAsset(FenraEngine::TextAsset* asset, bool merge)
{
    return Live(asset) && LoadCsv(asset->get_bytes(), merge);
}

void Localization::LoadKeyValueAsset(FenraEngine::TextAsset* asset)
{
    if (Live(asset))
        SetKeyValueTable(asset->get_name(), ReaderOf(asset->get_bytes())->ReadKeyValues());
}

void Localization::SetKeyValueBytes(orrery::String* language, orrery::ArrayOf<uint8_t>* bytes)
{
    SetKeyValueTable(language, ReaderOf(bytes)->ReadKeyValues());
}

void Localization::SetKeyValueTable(orrery::String* language, TextTable* texts)
{
    Statics& statics = GetStatics();
    statics.currentLanguage = language;
    FenraEngine::PlayerPrefs::SetString(Text(loc::kLanguagePreference), language);
    statics.singleLanguageTable = texts != nullptr ? texts : TextTable::New();
    statics.isLoaded = true;
    statics.languageIndex = -1;
    statics.languageNames = Texts::New(1);
    (*statics.languageNames)[0] = language;
    NotifyLanguageChanged();
}

void Localization::SetValue(orrery::String* key, orrery::String* text)
{
    GetStatics().singleLanguageTable->set_Item(key, text);
}

void Localization::ReplaceKey(orrery::String* key, orrery::String* text)
{
    if (IsNullOrEmpty(text))
        GetStatics().overrides->Remove(key);
    else
        GetStatics().overrides->set_Item(key, text);
}

void Localization::ClearReplacements()
{
    GetStatics().overrides->Clear();
}

bool Localization::HasLanguage(orrery::String* name)
{
    return IndexOf(GetStatics().languageNames, name) >= 0;
}

orrery::String* Localization::ShapeText(orrery::String* text, bool shape)
{
    if (!shape || !String::Equal(GetStatics().currentLanguage, GetStatics().shapedLanguage))
        return text;
    return FenraShaping::ShapeArabic(text, false, false);
}

orrery::String* Localization::FixDevanagariVowelSigns(orrery::String* text)
{
    if (text == nullptr)
        return nullptr;
    constexpr char16_t kVowelSignI = u'\u093F';
    std::u16string fixed(text->GetChars(), size_t(text->GetLength()));
    // Word by word, between single spaces.
    for (size_t start = 0; start <= fixed.size();)
    {
        size_t end = fixed.find(u' ', start);
        if (end == std::u16string::npos)
            end = fixed.size();
        if (std::u16string_view(fixed).substr(start, end - start).find(loc::kDevanagariFilter) !=
            std::u16string_view::npos)
            for (size_t p = start + 1; p < end; ++p)
                if (fixed[p] == kVowelSignI)
                    std::swap(fixed[p], fixed[p - 1]);
        start = end + 1;
    }
    return String::NewUtf16(fixed.data(), int32_t(fixed.size()));
}

orrery::ArrayOf<uint8_t>* Localization::LoadTableBytes(orrery::String* name)
{
    if (LocalizationLoadFunction* hook = GetStatics().loadHook; hook != nullptr)
        return hook->Invoke(name);
    auto* asset = FenraEngine::Resources::Load<FenraEngine::TextAsset>(name);
    return Live(asset) ? asset->get_bytes() : nullptr;
}

bool Localization::LoadDictionary(orrery::String* language)
{
    Statics& statics = GetStatics();
    orrery::ArrayOf<uint8_t>* bytes = nullptr;
    if (!statics.isLoaded)
    {
        bytes = LoadTableBytes(Text(loc::kMainTable));
        statics.isLoaded = true;
    }
    if (LoadCsv(bytes, false))
        return true;
    if (IsNullOrEmpty(language))
        language = statics.currentLanguage;
    if (IsNullOrEmpty(language))
        return false;
    bytes = LoadTableBytes(language);
    if (bytes == nullptr)
        return false;
    SetKeyValueBytes(language, bytes);
    return true;
}

bool Localization::LoadAndSelect(orrery::String* language)
{
    Statics& statics = GetStatics();
    if (!IsNullOrEmpty(language))
    {
        if (statics.table->get_Count() == 0 && !LoadDictionary(language))
            return false;
        if (SelectLanguage(language))
            return true;
    }
    if (statics.singleLanguageTable->get_Count() > 0)
        return true;
    statics.singleLanguageTable->Clear();
    statics.table->Clear();
    if (IsNullOrEmpty(language))
        FenraEngine::PlayerPrefs::DeleteKey(Text(loc::kLanguagePreference));
    return false;
}

bool Localization::SelectLanguage(orrery::String* language)
{
    Statics& statics = GetStatics();
    statics.languageIndex = -1;
    if (statics.table->get_Count() == 0)
        return false;
    const int32_t column = IndexOf(statics.languageNames, language);
    if (column < 0)
        return false;
    statics.singleLanguageTable->Clear();
    statics.languageIndex = column;
    statics.currentLanguage = language;
    FenraEngine::PlayerPrefs::SetString(Text(loc::kLanguagePreference), language);
    NotifyLanguageChanged();
    return true;
}

void Localization::NotifyLanguageChanged()
{
    if (LocalizationNotification* listeners = GetStatics().localizeListeners; listeners != nullptr)
        listeners->Invoke();
    FenraUI::Root::Broadcast(Text(loc::kLocalizeMessage));
}

bool Localization::LoadCsv(orrery::ArrayOf<uint8_t>* bytes, bool merge)
{
    if (bytes == nullptr)
        return false;
    Statics& statics = GetStatics();
    FenraUI::ByteReader* reader = ReaderOf(bytes);
    orrery::List<String*>* header = reader->ReadCsv();
    if (header == nullptr || header->get_Count() < 2)
        return false;
    Texts* headerLanguages = Texts::New(header->get_Count() - 1);
    for (int32_t i = 1; i < header->get_Count(); ++i)
        (*headerLanguages)[i - 1] = CellOf(header, i);

    if (IsNullOrEmpty(statics.currentLanguage))
        statics.isLoaded = false;
    Texts* languagesToAdd = nullptr;
    if (!statics.isLoaded || (!merge && !statics.isMerging) || statics.languageNames == nullptr ||
        statics.languageNames->GetLength() == 0)
    {
        statics.table->Clear();
        statics.languageNames = headerLanguages;
        if (!statics.isLoaded)
        {
            statics.currentLanguage = StoredLanguage((*headerLanguages)[0]);
            statics.isLoaded = true;
        }
        for (int32_t i = headerLanguages->GetLength() - 1; i >= 0; --i)
            if (String::Equal((*headerLanguages)[i], statics.currentLanguage))
            {
                statics.languageIndex = i;
                break;
            }
    }
    else
    {
        languagesToAdd = headerLanguages;
        for (String* language : *headerLanguages)
        {
            if (HasLanguage(language))
                continue;
            const int32_t count = statics.languageNames->GetLength();
            Texts* grown = Texts::New(count + 1);
            for (int32_t i = 0; i < count; ++i)
                (*grown)[i] = (*statics.languageNames)[i];
            (*grown)[count] = language;
            statics.languageNames = grown;
            // Every key's texts grow by the new column, which starts as the first language's text.
            LanguageTable* rebuilt = LanguageTable::New();
            statics.table->ForEach([&](String* key, Texts* texts) {
                Texts* longer = Texts::New(texts->GetLength() + 1);
                for (int32_t i = 0; i < texts->GetLength(); ++i)
                    (*longer)[i] = (*texts)[i];
                (*longer)[texts->GetLength()] = texts->GetLength() > 0 ? (*texts)[0] : nullptr;
                rebuilt->Add(key, longer);
            });
            statics.table = rebuilt;
        }
    }

    auto* columns = orrery::Dictionary<String*, int32_t>::New();
    for (int32_t i = 0; i < statics.languageNames->GetLength(); ++i)
        columns->set_Item((*statics.languageNames)[i], i);
    for (orrery::List<String*>* record = reader->ReadCsv(); record != nullptr && record->get_Count() > 0;
         record = reader->ReadCsv())
        if (!IsNullOrEmpty(CellOf(record, 0)))
            AddCsvRow(record, languagesToAdd, columns);

    // Listeners that load further tables merge them and are not notified again meanwhile.
    if (!statics.isMerging && statics.localizeListeners != nullptr)
    {
        statics.isMerging = true;
        LocalizationNotification* listeners = statics.localizeListeners;
        statics.localizeListeners = nullptr;
        struct Restore
        {
            Statics& statics;
            LocalizationNotification* listeners;
            ~Restore()
            {
                statics.localizeListeners = listeners;
                statics.isMerging = false;
            }
        } restore{statics, listeners};
        listeners->Invoke();
    }
    return true;
}

void Localization::AddCsvRow(orrery::List<orrery::String*>* record, Texts* languagesToAdd,
                             orrery::Dictionary<orrery::String*, int32_t>* columns)
{
    if (record->get_Count() < 2 || IsNullOrEmpty(CellOf(record, 0)))
        return;
    String* key = CellOf(record, 0);
    Texts* texts = ExtractRowValues(record, languagesToAdd, columns);
    Statics& statics = GetStatics();
    if (statics.table->ContainsKey(key))
    {
        statics.table->set_Item(key, texts);
        if (languagesToAdd == nullptr)
            FenraEngine::Debug::LogWarning(Text(loc::kDuplicateKey + key->ToUtf8()));
        return;
    }
    try
    {
        statics.table->Add(key, texts);
    }
    catch (const orrery::ManagedException& failure)
    {
        String* message = failure.Get() != nullptr ? failure.Get()->get_Message() : nullptr;
        FenraEngine::Debug::LogError(
            Text(loc::kKeyNotAdded + key->ToUtf8() + ": " + (message != nullptr ? message->ToUtf8() : "")));
    }
}

Localization::Texts* Localization::ExtractRowValues(orrery::List<orrery::String*>* record, Texts* languagesToAdd,
                                                    orrery::Dictionary<orrery::String*, int32_t>* columns)
{
    Statics& statics = GetStatics();
    const int32_t languageCount = statics.languageNames->GetLength();
    if (languagesToAdd == nullptr)
    {
        Texts* texts = Texts::New(languageCount);
        for (int32_t i = 1; i <= std::min(record->get_Count() - 1, languageCount); ++i)
            (*texts)[i - 1] = CellOf(record, i);
        return texts;
    }
    Texts* texts = nullptr;
    if (!statics.table->TryGetValue(CellOf(record, 0), &texts) || texts->GetLength() < languageCount)
    {
        Texts* fresh = Texts::New(languageCount);
        for (int32_t i = 0; texts != nullptr && i < texts->GetLength(); ++i)
            (*fresh)[i] = (*texts)[i];
        texts = fresh;
    }
    for (int32_t j = 0; j < languagesToAdd->GetLength() && j + 1 < record->get_Count(); ++j)
    {
        int32_t column = -1;
        if (columns->TryGetValue((*languagesToAdd)[j], &column) && column >= 0 && column < languageCount)
            (*texts)[column] = CellOf(record, j + 1);
    }
    return texts;
}
}
