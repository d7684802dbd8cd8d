#pragma once

// Registration tables of the pooled UI item list, its rows and their named sub-elements, listed by the game's assembly.

#include "Game/UI/UIItemList.h"
#include "Platform/Orrery/Registration.h"

namespace Game::item_list_tables
{
using orrery::kFieldPrivate;
inline constexpr uint32_t kRecord = orrery::kTypePublic | orrery::kTypeSerializable;
inline constexpr auto kEntryFields = NamedEntry::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kNamedEntryMethods[] = {ORRERY_CONSTRUCTOR(NamedEntry, Construct)};
inline constexpr auto kEntryListFields = NamedEntryList::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kEntryListMethods[] = {ORRERY_CONSTRUCTOR(NamedEntryList, Construct),
                                                                 ORRERY_METHOD(NamedEntryList, Find)};
inline constexpr auto kRowFields = WithContentFields(UIListRow::ContentFieldDefinitions(), {
    ORRERY_FIELD(UIListRow, iconName, kFieldPrivate),
    ORRERY_FIELD(UIListRow, iconIndex, kFieldPrivate),
    ORRERY_FIELD(UIListRow, id, kFieldPrivate),
    ORRERY_FIELD(UIListRow, highlighted, kFieldPrivate)});
inline constexpr orrery::MethodDefinition kRowMethods[] = {ORRERY_CONSTRUCTOR(UIListRow, Construct),
                                                           ORRERY_METHOD(UIListRow, Set), ORRERY_METHOD(UIListRow, SetWidth)};
inline constexpr auto kListFields = WithContentFields(UIItemList::ContentFieldDefinitions(), {
    ORRERY_FIELD(UIItemList, rows, kFieldPrivate),
    ORRERY_FIELD(UIItemList, usedCount, kFieldPrivate)});
inline constexpr orrery::MethodDefinition kListMethods[] = {
    ORRERY_CONSTRUCTOR(UIItemList, Construct), ORRERY_METHOD(UIItemList, Clear),
    ORRERY_METHOD(UIItemList, CollectChildren), ORRERY_METHOD(UIItemList, AddItem),
    ORRERY_METHOD(UIItemList, AddItemFull),    ORRERY_METHOD(UIItemList, HideUnused),
    ORRERY_METHOD(UIItemList, SetAllActive),   ORRERY_METHOD(UIItemList, RefreshLabels),
    ORRERY_METHOD(UIItemList, Reposition),     ORRERY_METHOD(UIItemList, RefreshAll),
    ORRERY_METHOD(UIItemList, DestroyChildren)};
}

#define GAME_ITEM_LIST_CLASSES                                                                                       \
    {.namespaceName = "", .name = "NamedEntry", ORRERY_CLASS(NamedEntry), .parent = &orrery::ClassOf<orrery::Object>, \
     .typeAttributes = item_list_tables::kRecord, .fields = item_list_tables::kEntryFields,                        \
     .methods = item_list_tables::kNamedEntryMethods},                                                             \
        {.namespaceName = "", .name = "NamedEntryList", ORRERY_CLASS(NamedEntryList),                                \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = item_list_tables::kEntryListFields,     \
         .methods = item_list_tables::kEntryListMethods},                                                            \
        {.namespaceName = "", .name = "UIListRow", ORRERY_CLASS(UIListRow),                                          \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = item_list_tables::kRowFields,           \
         .methods = item_list_tables::kRowMethods},                                                                  \
        {.namespaceName = "", .name = "UIItemList", ORRERY_CLASS(UIItemList), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = item_list_tables::kRecord, .fields = item_list_tables::kListFields,                      \
         .methods = item_list_tables::kListMethods}
