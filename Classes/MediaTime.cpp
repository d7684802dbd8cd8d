/*
 * Builds, converts and scales tick-count times, passing the special times through as flags.
 * Results are made through MakeMediaTime or taken from the constants, so a numeric result has a
 * time scale above 0 and can be divided by it.
 */
#include "Classes/MediaTime.h"

#include <cmath>
#include <limits>

MediaTime MakeMediaTime(int64_t value, int32_t timescale)
{
    if (timescale <= 0)
        return kMediaTimeInvalid;
    return MediaTime{value, timescale, MediaTime::kValid};
}

MediaTime MediaTimeWithSeconds(double seconds, int32_t timescale)
{
    if (std::isnan(seconds) || timescale <= 0)
        return kMediaTimeInvalid;
    const double ticks = std::round(seconds * double(timescale));
    // The bound lies just under the int64_t maximum of about 9.22e18, so the cast below stays in
    // range. Infinite seconds end here too.
    if (ticks >= 9.2e18)
        return kMediaTimePositiveInfinity;
    if (ticks <= -9.2e18)
        return kMediaTimeNegativeInfinity;
    return MakeMediaTime(int64_t(ticks), timescale);
}

double MediaTimeSeconds(const MediaTime& time)
{
    if ((time.flags & MediaTime::kPositiveInfinity) != 0)
        return std::numeric_limits<double>::infinity();
    if ((time.flags & MediaTime::kNegativeInfinity) != 0)
        return -std::numeric_limits<double>::infinity();
    if (!time.IsNumeric())
        return 0.0;
    return double(time.value) / double(time.timescale);
}

MediaTime MultiplyMediaTime(const MediaTime& time, double factor)
{
    if (!time.IsValid() || (time.flags & MediaTime::kIndefinite) != 0 || std::isnan(factor))
        return time.IsValid() ? kMediaTimeIndefinite : kMediaTimeInvalid;
    const bool positive = (time.flags & MediaTime::kPositiveInfinity) != 0;
    // A factor of 0 counts as positive, so it leaves an infinity unchanged.
    if (positive || (time.flags & MediaTime::kNegativeInfinity) != 0)
        return (positive == (factor >= 0.0)) ? kMediaTimePositiveInfinity : kMediaTimeNegativeInfinity;
    return MediaTimeWithSeconds(double(time.value) * factor / double(time.timescale), time.timescale);
}

MediaTime DivideTime(const MediaTime& time, int32_t divisor)
{
    // The product wraps as a 32-bit one: a scale that wraps below 1 is no valid time.
    const int32_t scale = int32_t(uint32_t(divisor) * uint32_t(time.timescale));
    // Scaling the time scale avoids rounding: 900/600 over 3 becomes 900/1800. A negative divisor
    // gives a negative scale and so takes the multiplication below: over -3 the result is
    // -300/600.
    const MediaTime divided = time.IsNumeric() ? MakeMediaTime(time.value, scale) : kMediaTimeInvalid;
    if (divided.IsValid())
        return divided;
    if (divisor != 0)
        return MultiplyMediaTime(time, 1.0 / double(divisor));
    if (!time.IsNumeric())
        return time;
    if (time.value == 0)
        return kMediaTimeInvalid;
    return (time.value > 0) == (time.timescale > 0) ? kMediaTimePositiveInfinity : kMediaTimeNegativeInfinity;
}
