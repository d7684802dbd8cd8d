#pragma once

// Haptic taps as controller rumble: one generator per kind of tap, each a
// rumble pattern played on every connected controller. Haptics are offered on
// the allow-listed phone models, and here wherever a controller is connected.

#include <cstdint>
#include <string>

class HapticGenerator
{
public:
    HapticGenerator(uint16_t lowFrequency, uint16_t highFrequency, uint32_t durationMs);
    void prepare() { m_Prepared = true; }
    bool isPrepared() const { return m_Prepared; }
    // Rumbles every connected controller with the pattern.
    void play() const;

private:
    uint16_t m_LowFrequency;
    uint16_t m_HighFrequency;
    uint32_t m_DurationMs;
    bool m_Prepared = false;
};

// The notification generator's three kinds, as the system numbers them.
enum class HapticNotification
{
    kSuccess = 0,
    kWarning = 1,
    kError = 2,
};

class NotificationHapticGenerator
{
public:
    void prepare() { m_Prepared = true; }
    bool isPrepared() const { return m_Prepared; }
    void notificationOccurred(HapticNotification kind) const;

private:
    bool m_Prepared = false;
};

class HapticPlugin
{
public:
    // Made on first use; lives until the process ends.
    static HapticPlugin& sharedInstance();
    // The hardware model: uname's machine field.
    static std::string deviceModel();
    static bool IsHapticModel(const std::string& model);

    bool isHapticAvailable() const;
    void prepare();
    void notificationError() { m_Notification.notificationOccurred(HapticNotification::kError); }
    void notificationSuccess() { m_Notification.notificationOccurred(HapticNotification::kSuccess); }
    void notificationWarning() { m_Notification.notificationOccurred(HapticNotification::kWarning); }
    void selection() { m_Selection.play(); }
    void impactLight() { m_ImpactLight.play(); }
    void impactMedium() { m_ImpactMedium.play(); }
    void impactHeavy() { m_ImpactHeavy.play(); }

    const NotificationHapticGenerator& notificationFeedbackGenerator() const { return m_Notification; }
    const HapticGenerator& selectionFeedbackGenerator() const { return m_Selection; }
    const HapticGenerator& impactFeedbackGeneratorLight() const { return m_ImpactLight; }
    const HapticGenerator& impactFeedbackGeneratorMedium() const { return m_ImpactMedium; }
    const HapticGenerator& impactFeedbackGeneratorHeavy() const { return m_ImpactHeavy; }

private:
    HapticPlugin();

    NotificationHapticGenerator m_Notification;
    HapticGenerator m_Selection;
    HapticGenerator m_ImpactLight;
    HapticGenerator m_ImpactMedium;
    HapticGenerator m_ImpactHeavy;
};

extern "C"
{
bool Haptic_IsAvailable();
void Haptic_Prepare();
void Haptic_NotificationError();
void Haptic_NotificationSuccess();
void Haptic_NotificationWarning();
void Haptic_Selection();
void Haptic_ImpactLight();
void Haptic_ImpactMedium();
void Haptic_ImpactHeavy();
}
