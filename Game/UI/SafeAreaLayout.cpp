#include "Game/UI/SafeAreaLayout.h"

#include "Game/Services/PlatformQueries.h"
#include "Runtime/Export/Core/Screen.h"

namespace Game
{
float SafeAreaLayout::GetHorizontalInsetFactor()
{
    const SafeAreaInsets insets = ScreenMetricsBridge::GetSafeAreaInsets();
    if (insets.left == 0.0f && insets.right == 0.0f)
        return 1.0f;
    const double width = FenraEngine::Screen::get_width();
    return static_cast<float>((width - insets.left - insets.right) / width);
}
}
