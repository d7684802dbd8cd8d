#include "Runtime/Export/Camera/QualitySettings.h"

#include "Platform/Orrery/InternalCall.h"

namespace FenraEngine
{
ColorSpace QualitySettings::get_activeColorSpace()
{
    static orrery::InternalCall<int32_t()> s_Call("FenraEngine.QualitySettings::get_activeColorSpace()");
    return ColorSpace(s_Call());
}
}
