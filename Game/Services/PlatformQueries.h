#pragma once

// The static bridges of the single-call plug-ins: the earlier game's
// presence, the screen's density and safe area, the display's refresh rate,
// and achievement progress reports.

#include <cstdint>

#include "Game/Plugins/Linux/PlatformQueries.h"
#include "Platform/Orrery/Object.h"

namespace Game
{
class EarlierGameCheck : public orrery::Object
{
public:
    static bool IsInstalled();
};

class ScreenMetricsBridge : public orrery::Object
{
public:
    // The density (160 per point of scale), not the bare scale factor.
    static float GetScreenScale();
    // Top, left, bottom, right.
    static SafeAreaInsets GetSafeAreaInsets();
};

class ProMotionPluginBridge : public orrery::Object
{
public:
    static bool IsProMotionAvailable();
    static int32_t GetMaxFrameRate();
};

class GameCenterHelper : public orrery::Object
{
public:
    // Natively on the player with Game Center active, else through the
    // active social platform; nothing in the editor.
    static void ReportAchievementProgress(orrery::String* identifier, bool showsCompletionBanner, float percentComplete);
};
}
