#include "Game/UI/UIItemList.h"

#include "Runtime/Export/Core/Transform.h"

namespace Game
{
NamedEntry* NamedEntryList::Find(NamedEntryList* holder, orrery::String* name)
{
    if (!FenraEngine::Object::op_Implicit(holder) || holder->entries == nullptr)
        return nullptr;
    for (int32_t i = 0; i < holder->entries->get_Count(); ++i)
        if (NamedEntry* entry = holder->entries->get_Item(i); entry != nullptr && orrery::String::Equal(entry->name, name))
            return entry;
    return nullptr;
}

void UIItemList::CollectChildren()
{
    items = orrery::List<UIItem*>::New();
    for (UIItem* item : *GetComponentsInChildren<UIItem>(true))
        items->Add(item);
}

void UIItemList::ShowItem(bool shown)
{
    for (int32_t i = 0; items != nullptr && i < items->get_Count(); ++i)
        items->get_Item(i)->get_gameObject()->SetActive(shown);
}

void UIItemList::AddItem(orrery::String* text, int32_t itemValue)
{
    if (items == nullptr || usedCount >= items->get_Count())
        return;
    UIItem* item = items->get_Item(usedCount++);
    item->label = text;
    item->value = itemValue;
    item->get_gameObject()->SetActive(true);
}

void UIItemList::HideUnused()
{
    for (int32_t i = usedCount; items != nullptr && i < items->get_Count(); ++i)
        items->get_Item(i)->get_gameObject()->SetActive(false);
}

void UIItemList::Reposition()
{
    for (int32_t i = 0; items != nullptr && i < usedCount; ++i)
        items->get_Item(i)->get_transform()->set_localPosition({0.0f, -itemSpacing * static_cast<float>(i), 0.0f});
}

void UIItemList::RefreshAll()
{
    for (int32_t i = 0; items != nullptr && i < items->get_Count(); ++i)
        ++items->get_Item(i)->refreshes;
}
}
