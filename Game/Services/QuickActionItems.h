#pragma once

// The quick-action list as the game keeps it: items, their list, the JSON
// text both native and managed readers take, and the shortcut that launched
// or resumed the game.

#include <cstdint>
#include <string>

#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game
{
class QuickActionItem : public orrery::Object
{
public:
    orrery::String* type;
    int32_t icon;
    orrery::String* title;
    orrery::String* subtitle;
    orrery::String* image;

    orrery::String* ToJson();
    static QuickActionItem* FromJson(orrery::String* text);
    void Construct();
};

class QuickActionItemList : public orrery::Object
{
public:
    orrery::List<QuickActionItem*>* items;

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
