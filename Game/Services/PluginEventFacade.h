#pragma once

// The facade of a platform service that this platform does not have: twenty
// static operations with empty bodies and fixed results, and seventeen
// static events that nothing raises here. A working service drops in behind it.

#include <atomic>
#include <cstdint>

#include "Runtime/Export/Core/Events/FenraAction.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
// The events, by number and argument: Signal carries nothing, TextSignal one string.
#define GAME_PLUGIN_EVENTS(X)                                                                                        \
    X(01, Signal) X(02, Signal) X(03, Signal) X(04, Signal) X(05, TextSignal) X(06, TextSignal) X(07, TextSignal)    \
    X(08, TextSignal) X(09, Signal) X(10, Signal) X(11, TextSignal) X(12, Signal) X(13, TextSignal) X(14, Signal)   \
    X(15, TextSignal) X(16, Signal) X(17, Signal)

class PluginEventFacade : public FenraEngine::ScriptBehaviour
{
public:
    using Signal = FenraEngine::Events::FenraAction<>;
    using TextSignal = FenraEngine::Events::FenraAction<orrery::String*>;

    struct Statics
    {
#define GAME_PLUGIN_EVENT_FIELD(number, type) type* Event##number;
        GAME_PLUGIN_EVENTS(GAME_PLUGIN_EVENT_FIELD)
#undef GAME_PLUGIN_EVENT_FIELD
    };
    static Statics& GetStatics();

    static bool Call01() { return false; }
    static void Call02() {}
    static void Call03() {}
    static void Call04() {}
    static void Call05() {}
    static bool Call06() { return false; }
    static void Call07() {}
    static bool Call08() { return false; }
    static bool Call09() { return false; }
    static bool Call10() { return false; }
    static void Call11(int32_t) {}
    static bool Call12() { return false; }
    static void Call13(int32_t) {}
    static bool Call14() { return false; }
    static void Call15() {}
    static void Call16() {}
    static void Call17() {}
    static void Call18() {}
    static bool Call19() { return false; }
    static void Call20(orrery::String*) {}

#define GAME_PLUGIN_EVENT_ACCESSORS(number, type)                                                                   \
    static void add_Event##number(type* handler) { Combine(GetStatics().Event##number, handler); }                   \
    static void remove_Event##number(type* handler) { Remove(GetStatics().Event##number, handler); }
    GAME_PLUGIN_EVENTS(GAME_PLUGIN_EVENT_ACCESSORS)
#undef GAME_PLUGIN_EVENT_ACCESSORS
    // Raisers: they invoke the event when it has subscribers.
#define GAME_PLUGIN_EVENT_RAISER_Signal(number)                                                                      \
    static void RaiseEvent##number()                                                                                \
    {                                                                                                                \
        if (Signal* event = GetStatics().Event##number)                                                              \
            event->Invoke();                                                                                         \
    }
#define GAME_PLUGIN_EVENT_RAISER_TextSignal(number)                                                                  \
    static void RaiseEvent##number(orrery::String* text)                                                            \
    {                                                                                                                \
        if (TextSignal* event = GetStatics().Event##number)                                                          \
            event->Invoke(text);                                                                                     \
    }
#define GAME_PLUGIN_EVENT_RAISER(number, type) GAME_PLUGIN_EVENT_RAISER_##type(number)
    GAME_PLUGIN_EVENTS(GAME_PLUGIN_EVENT_RAISER)
#undef GAME_PLUGIN_EVENT_RAISER
#undef GAME_PLUGIN_EVENT_RAISER_Signal
#undef GAME_PLUGIN_EVENT_RAISER_TextSignal

private:
    // The lock-free accessors: read the field, build the new delegate, and
    // exchange it in when the field did not change meanwhile, else again.
    template<class D>
    static void Combine(D*& field, D* handler)
    {
        std::atomic_ref<D*> event(field);
        D* seen = event.load();
        while (!event.compare_exchange_weak(seen, static_cast<D*>(orrery::MulticastDelegate::Combine(seen, handler))))
        {
        }
    }
    template<class D>
    static void Remove(D*& field, D* handler)
    {
        std::atomic_ref<D*> event(field);
        D* seen = event.load();
        while (!event.compare_exchange_weak(seen, static_cast<D*>(orrery::MulticastDelegate::Remove(seen, handler))))
        {
        }
    }
};
}
