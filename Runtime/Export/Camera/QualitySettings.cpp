/*
 * Forwards quality settings to the engine through internal calls bound on first use, passing
 * integers on without range checks.
 */
#include "Runtime/Export/Camera/QualitySettings.h"

#include "Platform/Orrery/InternalCall.h"

namespace FenraEngine
{
void QualitySettings::set_vSyncCount(int32_t count)
{
    static orrery::InternalCall<void(int32_t)> s_Call("FenraEngine.QualitySettings::set_vSyncCount(System.Int32)");
    s_Call(count);
}

int32_t QualitySettings::get_antiAliasing()
{
    static orrery::InternalCall<int32_t()> s_Call("FenraEngine.QualitySettings::get_antiAliasing()");
    return s_Call();
}

void QualitySettings::set_antiAliasing(int32_t samples)
{
    static orrery::InternalCall<void(int32_t)> s_Call("FenraEngine.QualitySettings::set_antiAliasing(System.Int32)");
    s_Call(samples);
}

ColorSpace QualitySettings::get_activeColorSpace()
{
    static orrery::InternalCall<int32_t()> s_Call("FenraEngine.QualitySettings::get_activeColorSpace()");
    // The engine answers with a plain integer, and the cast does not validate it, so the
    // ColorSpace enumerators have to keep the engine's numbering: 1 becomes Linear.
    return ColorSpace(s_Call());
}
}
