// System.DateTime's clock.
#include <chrono>
#include <ctime>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"

namespace orrery
{
namespace
{
// One tick is 100 nanoseconds; this constant also sets the period of the duration cast below.
constexpr int64_t kTicksPerSecond = 10000000;
// 1970-01-01 00:00:00 in ticks.
constexpr int64_t kUnixEpochTicks = 621355968000000000;
}

DateTime DateTime::get_Now()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const int64_t sinceEpoch =
        std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, kTicksPerSecond>>>(now.time_since_epoch()).count();
    // tm_gmtoff is the local zone's offset in seconds east of UTC, so one hour ahead adds 3600 *
    // 10000000 = 36000000000 ticks.
    return {kUnixEpochTicks + sinceEpoch + static_cast<int64_t>(local.tm_gmtoff) * kTicksPerSecond};
}
}
