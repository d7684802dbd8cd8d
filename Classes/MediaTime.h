#pragma once

// Movie times as the media loader counts them: a count of ticks of a time
// scale, or one of the times that are no count (invalid, positive or negative
// infinity, indefinite).

#include <cstdint>

struct MediaTime
{
    static constexpr uint32_t kValid = 1;
    static constexpr uint32_t kPositiveInfinity = 4;
    static constexpr uint32_t kNegativeInfinity = 8;
    static constexpr uint32_t kIndefinite = 16;

    int64_t value = 0;
    int32_t timescale = 0;
    uint32_t flags = 0;

    bool IsValid() const { return (flags & kValid) != 0; }
    // Valid, neither infinite nor indefinite.
    bool IsNumeric() const { return flags == kValid; }
    bool operator==(const MediaTime&) const = default;
};

inline constexpr MediaTime kMediaTimeInvalid{};
inline constexpr MediaTime kMediaTimePositiveInfinity{0, 0, MediaTime::kValid | MediaTime::kPositiveInfinity};
inline constexpr MediaTime kMediaTimeNegativeInfinity{0, 0, MediaTime::kValid | MediaTime::kNegativeInfinity};
inline constexpr MediaTime kMediaTimeIndefinite{0, 0, MediaTime::kValid | MediaTime::kIndefinite};
// The time scale of times made from seconds.
inline constexpr int32_t kNanosecondTimeScale = 1000000000;

// Invalid when the time scale is not above 0.
MediaTime MakeMediaTime(int64_t value, int32_t timescale);
MediaTime MediaTimeWithSeconds(double seconds, int32_t timescale = kNanosecondTimeScale);
// Infinite for the infinities; 0 for an invalid or indefinite time.
double MediaTimeSeconds(const MediaTime& time);
// A numeric time keeps its scale (its value rounded); an infinity takes the factor's sign.
MediaTime MultiplyMediaTime(const MediaTime& time, double factor);
// The time over divisor: its value over divisor times its scale (a 32-bit product); when that is no valid
// time, the time multiplied by 1 / divisor, or for a divisor of 0 an infinity of the time's sign (invalid
// for a time of 0, the time itself when it is no count).
MediaTime DivideTime(const MediaTime& time, int32_t divisor);
