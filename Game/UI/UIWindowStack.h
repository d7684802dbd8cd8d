/*
 * Keeps interface state in one shared instance: AnyOpen tests the open-window count, and the open
 * routine counts notices and stores the latest text.
 */
#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Platform/UIKit/Controls.h"

namespace Game
{
class UIWindowStack : public Singleton<UIWindowStack>
{
public:
    int32_t openWindows;
    int32_t notices;
    orrery::String* lastNotice;
    orrery::ArrayOf<FenraUI::KeyNavigation*>* navigableWidgets;

    bool AnyOpen() { return openWindows > 0; }
    static orrery::Enumerator MakeOpenRoutine(UIWindowStack* owner, orrery::String* text);
};

/* The co_return makes this a coroutine; with no wait in it, the routine ends in the same step that
   records the notice. */
inline orrery::Enumerator UIWindowStack::MakeOpenRoutine(UIWindowStack* owner, orrery::String* text)
{
    ++owner->notices;
    owner->lastNotice = text;
    co_return;
}
}
