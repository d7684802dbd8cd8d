#pragma once

// Alternative touch input: watches every touch event of the host before the
// engine's view gets it, keeps its own table of live touches with its own
// finger numbers, answers their force and radius, and reports changes of the
// main view's force-touch capability to a game object through the platform
// layer's message queue. The main view's traits are the main screen's.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Game/Plugins/Linux/PluginInstance.h"
#include "Platform/Host/HostTouch.h"

class AlternativeInput
{
public:
    using TouchTable = std::map<int, std::shared_ptr<PlatformHost::HostTouch>>;

    // Made on first use under a lock; from then on it watches the host's touches and traits.
    static AlternativeInput& instance();

    TouchTable& touches() { return m_Touches; }
    const std::optional<std::string>& callbackMethod() const { return m_CallbackMethod; }
    const std::optional<std::string>& callbackGameObject() const { return m_CallbackGameObject; }

    void addTouches(const PlatformHost::TouchSet& touches);
    void updateTouches(const PlatformHost::TouchSet& touches) { addTouches(touches); }
    void removeTouches(const PlatformHost::TouchSet& touches);
    // Drops finger 0 and moves every other finger down by one.
    void removeStaleTouch();
    // 1 available, 2 unavailable, 3 unknown, 4 no main view.
    int getForceTouchState() const;
    void setCallbackMethod(const std::string& method, const std::string& gameObject);
    void removeCallbackMethod();
    // The lowest number that no live touch has.
    int newFingerId() const;
    // -1 when the touch is in no entry.
    int fingerIdForTouch(const PlatformHost::HostTouch* touch) const;

private:
    AlternativeInput() = default;
    friend AlternativeInput& LockedPluginInstance<AlternativeInput>(void (*)(AlternativeInput&));
    static void OnTouchEvent(PlatformHost::HostView& view, const PlatformHost::TouchSet& touches);
    static void OnTraitsChanged(int previousForceTouchCapability);

    TouchTable m_Touches;
    std::optional<std::string> m_CallbackMethod;
    std::optional<std::string> m_CallbackGameObject;
};

// Record sizes of the two touch buffers.
inline constexpr int32_t kTouchRecordSize = 20;
inline constexpr int32_t kTouchRecordWithPositionSize = 36;

extern "C"
{
int32_t AlternativeInput_GetTouches(uint8_t** out, int32_t engineTouchCount);
int32_t AlternativeInput_GetTouchesWithPositions(uint8_t** out, int32_t engineTouchCount, float longSidePixels);
float AlternativeInput_GetPointScale(float longSidePixels);
void AlternativeInput_SetCallback(const char* gameObject, const char* method);
void AlternativeInput_RemoveCallback();
int AlternativeInput_GetForceTouchState();
bool AlternativeInput_IsTouchRadiusSupported();
}
