#include "Game/UI/LanguageList.h"

#include "Game/UI/LanguageSelector.h"
#include "Game/UI/MenuHooks.h"
#include "Game/UI/Localization.h"
#include "Game/UI/ResultsTexts.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Kits/ArabicShaping/ArabicShaping.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
using FenraEngine::Object;
using namespace results_texts;

namespace
{
orrery::String* DisplayNameOf(LanguageEntry* entry)
{
    if (orrery::String::Equal(entry->id, Text(kArabicLanguageId)))
        return FenraShaping::ShapeArabic(entry->displayName, false, true);
    if (orrery::String::Equal(entry->id, Text(kHindiLanguageId)))
        return Localization::FixDevanagariVowelSigns(entry->displayName);
    return entry->displayName;
}
}

void LanguageList::Build()
{
    if (entries != nullptr)
        for (LanguageListEntry* entry : *entries)
            if (Live(entry))
                Object::DestroyImmediate(entry->get_gameObject());
    LanguageSelector* selector = LanguageSelector::get_Instance();
    orrery::ArrayOf<LanguageEntry*>* languages =
        Live(selector) && selector->entries != nullptr ? selector->entries : nullptr;
    const int32_t count = languages != nullptr ? languages->GetLength() : 0;
    entries = orrery::ArrayOf<LanguageListEntry*>::New(count);
    for (int32_t j = 0; j < count; ++j)
    {
        LanguageEntry* language = (*languages)[j];
        if (!Live(entryPrefab) || language == nullptr)
            continue;
        FenraEngine::GameObject* copy = Object::Instantiate(entryPrefab);
        copy->set_name(FormatText(kLanguageEntryName, {orrery::Box(j), language->id}));
        FenraEngine::Transform* placed = copy->get_transform();
        placed->set_parent(container);
        placed->set_localScale(FenraEngine::Vector3::get_one());
        placed->set_localPosition(FenraEngine::Vector3::get_zero());
        placed->set_localRotation(FenraEngine::Quaternion::get_identity());
        LanguageListEntry* entry = copy->GetComponent<LanguageListEntry>();
        (*entries)[j] = entry;
        if (!Live(entry))
            continue;
        entry->index = j;
        // The entry's button switches to its language.
        if (LanguageButton* button = copy->GetComponent<LanguageButton>(); Live(button))
            button->languageIndex = j;
        if (Live(entry->label))
            entry->label->set_text(DisplayNameOf(language));
    }
    if (Live(grid))
        grid->Reposition();
    Refresh();
}

void LanguageList::Refresh()
{
    LanguageSelector* selector = LanguageSelector::get_Instance();
    if (entries == nullptr || !Live(selector) || selector->entries == nullptr)
        return;
    for (LanguageListEntry* entry : *entries)
    {
        if (!Live(entry))
            continue;
        const bool inList = entry->index >= 0 && entry->index < selector->entries->GetLength();
        if (Live(entry->collider))
            entry->collider->set_enabled(!inList || (*selector->entries)[entry->index] != selector->current);
        entry->get_gameObject()->SetActive(false);
        entry->get_gameObject()->SetActive(true);
    }
}
}
