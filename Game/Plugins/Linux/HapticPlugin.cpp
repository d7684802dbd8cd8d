/*
 * Turns each kind of tap into a fixed rumble on the connected controllers. The exported functions
 * forward to one shared plugin, whose generators hold or pick a pattern and hand it to a single
 * loop over the controllers. Playing does not ask whether haptics are available: without a
 * controller the loop runs zero times, even on a listed model.
 */
#include "Game/Plugins/Linux/HapticPlugin.h"

#include <sys/utsname.h>

#include <algorithm>
#include <iterator>

#include "Platform/Host/GameControllers.h"

namespace
{
const char* const kHapticModels[] = {"iPhone9,1",  "iPhone9,2",  "iPhone9,3",  "iPhone9,4",  "iPhone10,1",
                                     "iPhone10,2", "iPhone10,3", "iPhone10,4", "iPhone10,5", "iPhone10,6"};

// Motor strengths (low, high frequency) and lengths of the taps.
constexpr uint16_t kFull = 0xFFFF;
struct RumblePattern
{
    uint16_t low;
    uint16_t high;
    uint32_t durationMs;
};
// Integer division rounds down: 65535 / 4 is 16383 and 65535 / 2 is 32767.
constexpr RumblePattern kSuccessPattern{kFull / 4, kFull / 2, 120};
constexpr RumblePattern kWarningPattern{kFull / 2, kFull / 2, 180};
constexpr RumblePattern kErrorPattern{kFull, kFull, 250};
constexpr RumblePattern kSelectionPattern{0, kFull / 5, 30};
constexpr RumblePattern kLightPattern{0, kFull / 3, 40};
// kFull is promoted to int, so 65535 * 2 does not wrap; the high motor gets 131070 / 3 = 43690,
// which fits 16 bits again.
constexpr RumblePattern kMediumPattern{kFull / 3, kFull * 2 / 3, 60};
constexpr RumblePattern kHeavyPattern{kFull * 4 / 5, kFull, 90};

void RumbleAll(uint16_t low, uint16_t high, uint32_t durationMs)
{
    const size_t count = PlatformHost::GetGameControllers().size();
    for (size_t i = 0; i < count; ++i)
        PlatformHost::RumbleGameController(i, low, high, durationMs);
}
}

HapticGenerator::HapticGenerator(uint16_t lowFrequency, uint16_t highFrequency, uint32_t durationMs)
    : m_LowFrequency(lowFrequency), m_HighFrequency(highFrequency), m_DurationMs(durationMs)
{
}

void HapticGenerator::play() const
{
    RumbleAll(m_LowFrequency, m_HighFrequency, m_DurationMs);
}

void NotificationHapticGenerator::notificationOccurred(HapticNotification kind) const
{
    // Any value other than success and warning ends up with the error pattern.
    const RumblePattern& pattern = kind == HapticNotification::kSuccess   ? kSuccessPattern
                                   : kind == HapticNotification::kWarning ? kWarningPattern
                                                                          : kErrorPattern;
    RumbleAll(pattern.low, pattern.high, pattern.durationMs);
}

HapticPlugin::HapticPlugin()
    : m_Selection(kSelectionPattern.low, kSelectionPattern.high, kSelectionPattern.durationMs),
      m_ImpactLight(kLightPattern.low, kLightPattern.high, kLightPattern.durationMs),
      m_ImpactMedium(kMediumPattern.low, kMediumPattern.high, kMediumPattern.durationMs),
      m_ImpactHeavy(kHeavyPattern.low, kHeavyPattern.high, kHeavyPattern.durationMs)
{
}

HapticPlugin& HapticPlugin::sharedInstance()
{
    // Made once under the compiler's guard; it holds no allocation.
    static HapticPlugin instance;
    return instance;
}

std::string HapticPlugin::deviceModel()
{
    utsname name{};
    // On failure the empty name matches no listed model, so availability then rests on the
    // controllers alone.
    if (uname(&name) != 0)
        return std::string();
    return name.machine;
}

bool HapticPlugin::IsHapticModel(const std::string& model)
{
    // The comparison is against std::string, so whole contents are compared, not pointers; a
    // prefix such as iPhone10 does not match.
    return std::find(std::begin(kHapticModels), std::end(kHapticModels), model) != std::end(kHapticModels);
}

bool HapticPlugin::isHapticAvailable() const
{
    // Asked anew on each call, so the answer can change when a controller is connected or removed.
    return IsHapticModel(deviceModel()) || !PlatformHost::GetGameControllers().empty();
}

void HapticPlugin::prepare()
{
    // Only sets flags; play() and notificationOccurred() do not look at them, so a tap works
    // without it.
    m_Notification.prepare();
    m_Selection.prepare();
    m_ImpactLight.prepare();
    m_ImpactMedium.prepare();
    m_ImpactHeavy.prepare();
}

bool Haptic_IsAvailable()
{
    return HapticPlugin::sharedInstance().isHapticAvailable();
}

void Haptic_Prepare()
{
    HapticPlugin::sharedInstance().prepare();
}

void Haptic_NotificationError()
{
    HapticPlugin::sharedInstance().notificationError();
}

void Haptic_NotificationSuccess()
{
    HapticPlugin::sharedInstance().notificationSuccess();
}

void Haptic_NotificationWarning()
{
    HapticPlugin::sharedInstance().notificationWarning();
}

void Haptic_Selection()
{
    HapticPlugin::sharedInstance().selection();
}

void Haptic_ImpactLight()
{
    HapticPlugin::sharedInstance().impactLight();
}

void Haptic_ImpactMedium()
{
    HapticPlugin::sharedInstance().impactMedium();
}

void Haptic_ImpactHeavy()
{
    HapticPlugin::sharedInstance().impactHeavy();
}
