#pragma once

// Single-call plug-ins: whether the earlier game of the series is installed
// (a handler of its URL scheme), the screen density, the safe-area insets,
// the display's refresh rate and Game Center achievement reports.

#include <cstdint>

// The earlier game's URL.
inline constexpr const char* kEarlierGameUrl = "ovirsquest://";
// Densities are 160 per point of scale.
inline constexpr float kDensityPerScale = 160.0f;
// A display this fast or faster counts as high-refresh.
inline constexpr int kHighRefreshRate = 120;

// Top, left, bottom, right, in points.
struct SafeAreaInsets
{
    double top;
    double left;
    double bottom;
    double right;
};

class ProMotionPlugin
{
public:
    static ProMotionPlugin& sharedInstance();
    bool isProMotionAvailable() const;
    int getMaxFrameRate() const;
};

extern "C"
{
bool EarlierGame_IsInstalled();
float ScreenMetrics_GetDpi();
SafeAreaInsets ScreenMetrics_GetSafeAreaInsets();
bool ProMotion_IsAvailable();
int ProMotion_GetMaxFrameRate();
void GameCenter_ReportAchievement(const char* identifier, bool showsCompletionBanner, float percentComplete);
}
