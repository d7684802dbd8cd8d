/*
 * Forwards each screen query and the sleep setting to the engine through an internal call bound on
 * first use; no value is cached here, so every read asks the engine again.
 */
#include "Runtime/Export/Core/Screen.h"

#include "Platform/Orrery/InternalCall.h"

namespace FenraEngine
{
int32_t Screen::get_width()
{
    static orrery::InternalCall<int32_t()> s_Call("FenraEngine.Screen::get_width()");
    return s_Call();
}

int32_t Screen::get_height()
{
    static orrery::InternalCall<int32_t()> s_Call("FenraEngine.Screen::get_height()");
    return s_Call();
}

float Screen::get_dpi()
{
    static orrery::InternalCall<float()> s_Call("FenraEngine.Screen::get_dpi()");
    return s_Call();
}

void Screen::set_sleepTimeout(int32_t timeout)
{
    static orrery::InternalCall<void(int32_t)> s_Call("FenraEngine.Screen::set_sleepTimeout(System.Int32)");
    s_Call(timeout);
}
}
