#pragma once

// Registration tables of the pooled UI item list and its items' named sub-elements, listed by the game's assembly.

#include "Game/UI/UIItemList.h"
#include "Platform/Orrery/Registration.h"

namespace Game::item_list_tables
{
using orrery::kFieldPrivate;
inline constexpr orrery::FieldDefinition kEntryFields[] = {
    ORRERY_FIELD(NamedEntry, name), ORRERY_FIELD(NamedEntry, floatValue), ORRERY_FIELD(NamedEntry, vectorValue)};
inline constexpr orrery::FieldDefinition kEntryListFields[] = {ORRERY_FIELD(NamedEntryList, entries)};
inline constexpr orrery::MethodDefinition kEntryListMethods[] = {ORRERY_METHOD(NamedEntryList, Find)};
inline constexpr orrery::FieldDefinition kItemFields[] = {
    ORRERY_FIELD(UIItem, label), ORRERY_FIELD(UIItem, value), ORRERY_FIELD(UIItem, entries),
    ORRERY_FIELD(UIItem, refreshes, kFieldPrivate)};
inline constexpr orrery::FieldDefinition kListFields[] = {
    ORRERY_FIELD(UIItemList, allDoneObject), ORRERY_FIELD(UIItemList, itemSpacing),
    ORRERY_FIELD(UIItemList, items, kFieldPrivate), ORRERY_FIELD(UIItemList, usedCount, kFieldPrivate)};
inline constexpr orrery::MethodDefinition kListMethods[] = {
    ORRERY_METHOD(UIItemList, CollectChildren), ORRERY_METHOD(UIItemList, Clear),
    ORRERY_METHOD(UIItemList, ShowItem),        ORRERY_METHOD(UIItemList, AddItem),
    ORRERY_METHOD(UIItemList, HideUnused),      ORRERY_METHOD(UIItemList, Reposition),
    ORRERY_METHOD(UIItemList, RefreshAll)};
}

#define GAME_ITEM_LIST_CLASSES                                                                                       \
    {.namespaceName = "", .name = "NamedEntry", ORRERY_CLASS(NamedEntry), .parent = &orrery::ClassOf<orrery::Object>, \
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = item_list_tables::kEntryFields},  \
        {.namespaceName = "", .name = "NamedEntryList", ORRERY_CLASS(NamedEntryList),                                \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = item_list_tables::kEntryListFields,     \
         .methods = item_list_tables::kEntryListMethods},                                                            \
        {.namespaceName = "", .name = "UIItem", ORRERY_CLASS(UIItem), .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, \
         .fields = item_list_tables::kItemFields},                                                                   \
        {.namespaceName = "", .name = "UIItemList", ORRERY_CLASS(UIItemList),                                        \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = item_list_tables::kListFields,          \
         .methods = item_list_tables::kListMethods}
