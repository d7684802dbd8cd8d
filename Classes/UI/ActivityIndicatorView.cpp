/*
 * Draws the spinning indicators through one overlay callback shared by all of them. Starting an
 * indicator adds it to a list and installs the callback; stopping takes it out, and the last one
 * to leave removes the callback. The lit dot is computed from the host's clock at each draw, so
 * indicators keep no animation state and turn in step.
 */
#include "Classes/UI/ActivityIndicatorView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/Host/Clock.h"
#include "PlatformDependent/iPhonePlayer/OverlayDrawing.h"

namespace
{
// The dots' ring and size as parts of the indicator's size.
constexpr double kRingRadius = 0.38;
constexpr double kDotSize = 0.16;
// The dots behind the leading one fade to this brightness.
constexpr float kDimmestDot = 0.3f;

// Holds bare pointers, so an indicator must leave before it dies; the destructor sees to that. The
// list is created on first use.
std::vector<ActivityIndicatorView*>& AnimatingIndicators()
{
    static std::vector<ActivityIndicatorView*> s_Indicators;
    return s_Indicators;
}

void DrawIndicator(GfxDevice& device, const ActivityIndicatorView& indicator, int width, int height)
{
    // An indicator outside a view stays listed but is not drawn. The size test also keeps the
    // division below from a zero height.
    const PlatformHost::HostView* superview = indicator.superview();
    if (superview == nullptr || superview->width() <= 0.0 || superview->height() <= 0.0)
        return;
    // The superview covers the screen: points scale to pixels by their ratio.
    const double scale = height / superview->height();
    const double centreX = width / 2.0;
    const double centreY = height / 2.0;
    const double radius = kRingRadius * ActivityIndicatorView::kSize * scale;
    // At a scale of 2 this is 0.16 * 37 * 2 = 11.84, rounded to 12 pixels; tiny scales still get
    // 2.
    const int dot = std::max(2, int(std::lround(kDotSize * ActivityIndicatorView::kSize * scale)));
    const int leading = ActivityIndicatorView::LeadingDotAt(PlatformHost::GetTimeSinceStartup());
    for (int i = 0; i < ActivityIndicatorView::kDotCount; ++i)
    {
        // Dot 0 at the top, the next ones clockwise; each one behind the leading dot a step dimmer.
        const double angle = 2.0 * M_PI * i / ActivityIndicatorView::kDotCount;
        // Adding the count keeps the remainder from going negative: with dot 2 leading, dot 11 is
        // (2 - 11 + 12) % 12 = 3 behind, for a brightness of about 0.81, and dot 3 is 11 behind,
        // at 0.3.
        const int behind = (leading - i + ActivityIndicatorView::kDotCount) % ActivityIndicatorView::kDotCount;
        const float brightness =
            1.0f - (1.0f - kDimmestDot) * float(behind) / float(ActivityIndicatorView::kDotCount - 1);
        // Half the dot size turns the dot's centre into the corner of its rectangle.
        const int x = int(std::lround(centreX + radius * std::sin(angle))) - dot / 2;
        const int y = int(std::lround(centreY + radius * std::cos(angle))) - dot / 2;
        FillOverlayRect(device, RectInt{x, y, dot, dot}, ColorRGBAf(brightness, brightness, brightness, 1.0f));
    }
}

void DrawAnimatingIndicators(GfxDevice& device, int width, int height)
{
    for (const ActivityIndicatorView* indicator : AnimatingIndicators())
        DrawIndicator(device, *indicator, width, height);
}
}

ActivityIndicatorView::ActivityIndicatorView() : HostView(kSize, kSize) {}

ActivityIndicatorView::~ActivityIndicatorView()
{
    stopAnimating();
}

void ActivityIndicatorView::startAnimating()
{
    // A second start would list the indicator twice and draw it twice.
    if (m_Animating)
        return;
    m_Animating = true;
    AnimatingIndicators().push_back(this);
    SetPlatformOverlay(PlatformOverlayLayer::kActivityIndicator, &DrawAnimatingIndicators);
}

void ActivityIndicatorView::stopAnimating()
{
    if (!m_Animating)
        return;
    m_Animating = false;
    std::vector<ActivityIndicatorView*>& indicators = AnimatingIndicators();
    indicators.erase(std::remove(indicators.begin(), indicators.end(), this), indicators.end());
    if (indicators.empty())
        SetPlatformOverlay(PlatformOverlayLayer::kActivityIndicator, nullptr);
}

int ActivityIndicatorView::LeadingDotAt(double seconds)
{
    // The fraction of the current second, also for negative times: 2.5 gives 0.5 and dot 6, -0.25
    // gives 0.75 and dot 9.
    const double turns = seconds - std::floor(seconds);
    // For a tiny negative time the subtraction can round to exactly 1.0, which would give dot 12;
    // the limit keeps it at 11.
    return std::min(kDotCount - 1, int(turns * kDotCount));
}
