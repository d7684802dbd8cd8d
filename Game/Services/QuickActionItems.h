#pragma once

// The quick-action list as the game keeps it: items, their list, the JSON
// text both native and managed readers take, and the shortcut that launched
// or resumed the game.

#include <cstdint>
#include <string>

#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game
{
class QuickActionItem : public orrery::Object
{
public:
#define GAME_QUICK_ACTION_ITEM_FIELDS(FIELD)  \
    FIELD(orrery::String*, type, nullptr)     \
    FIELD(int32_t, icon, -1)                  \
    FIELD(orrery::String*, title, nullptr)    \
    FIELD(orrery::String*, subtitle, nullptr) \
    FIELD(orrery::String*, image, nullptr)
    GAME_CONTENT_FIELDS(QuickActionItem, GAME_QUICK_ACTION_ITEM_FIELDS)

    orrery::String* ToJson();
    static QuickActionItem* FromJson(orrery::String* text);
    void Construct();
};

class QuickActionItemList : public orrery::Object
{
public:
#define GAME_QUICK_ACTION_ITEM_LIST_FIELDS(FIELD)                                        \
    FIELD(orrery::List<QuickActionItem*>*, items, orrery::List<QuickActionItem*>::New())
    GAME_CONTENT_FIELDS(QuickActionItemList, GAME_QUICK_ACTION_ITEM_LIST_FIELDS)

    orrery::String* ToJson();
    static QuickActionItemList* FromJson(orrery::String* text);
    void Construct();
};

class LaunchShortcut : public orrery::Object
{
public:
    orrery::String* type;
    bool fromBackground;

    orrery::String* ToString() override;
};

class JsonEscaper : public orrery::Object
{
public:
    static orrery::String* EscapeJsonString(orrery::String* text);
    static orrery::String* UnescapeJsonString(orrery::String* text);
};
}
