/*
 * Keeps a table of live touches keyed by finger number and packs it into byte buffers on request.
 * Two host observers, installed when the single instance is made, drive it: touch events add and
 * remove entries, trait changes queue a message to the registered callback. The two buffer
 * functions may drop an entry before they read, so asking for touches can renumber fingers.
 */
#include "Game/Plugins/Linux/AlternativeInput.h"

#include <algorithm>

#include "Classes/FenraAppController.h"
#include "Classes/UI/FenraView.h"
#include "Game/Plugins/Linux/PluginBuffers.h"
#include "Game/Plugins/Linux/PluginInstance.h"
#include "PlatformDependent/iPhonePlayer/PluginMessageQueue.h"
#include "Platform/Host/HostScreen.h"
#include "Platform/Host/HostView.h"
#include "Runtime/Core/Logging/LogAssert.h"

using PlatformHost::HostTouch;
using PlatformHost::TouchSet;

namespace
{
struct TouchValues
{
    // These defaults stand when the touch reports no maximum force: force 1 with a maximum of -1
    // tells the reader that force is not measured.
    float force = 1.0f;
    float maximumPossibleForce = -1.0f;
    float radius = -1.0f;
    float radiusTolerance = 0.0f;
};

// Host touches always carry a radius; force only where the device measures it.
TouchValues ValuesOf(const HostTouch& touch)
{
    TouchValues values;
    if (touch.maximumPossibleForce > 0.0)
    {
        values.force = static_cast<float>(touch.force);
        values.maximumPossibleForce = static_cast<float>(touch.maximumPossibleForce);
    }
    values.radius = static_cast<float>(touch.majorRadius);
    values.radiusTolerance = static_cast<float>(touch.majorRadiusTolerance);
    return values;
}

// Writes 16 bytes. After the finger number that makes the 20-byte record; with four position
// floats between them, the 36-byte one. Readers depend on this field order.
void WriteValues(PluginBufferWriter& buffer, const TouchValues& values)
{
    buffer.Float(values.force);
    buffer.Float(values.maximumPossibleForce);
    buffer.Float(values.radius);
    buffer.Float(values.radiusTolerance);
}

// Drops at most one entry per call: with fingers 0, 1, 2 and an engine count of 1, the first call
// leaves two entries and the next leaves one.
void ApplyStaleTouchRule(AlternativeInput& input, int32_t engineTouchCount)
{
    if (engineTouchCount < static_cast<int32_t>(input.touches().size()))
        input.removeStaleTouch();
}
}

AlternativeInput& AlternativeInput::instance()
{
    // The observers go in with the first use, so touches are not tracked until something calls
    // instance().
    return LockedPluginInstance<AlternativeInput>([](AlternativeInput&) {
        PlatformHost::SetTouchEventObserver(&OnTouchEvent);
        PlatformHost::SetTraitChangeObserver(&OnTraitsChanged);
    });
}

void AlternativeInput::OnTouchEvent(PlatformHost::HostView& view, const TouchSet& touches)
{
    (void)view;
    AlternativeInput& input = instance();
    for (const std::shared_ptr<HostTouch>& touch : touches)
    {
        // Touches of one event can be in different phases, so each is passed on alone.
        const TouchSet one{touch};
        switch (touch->phase)
        {
            case HostTouch::kBegan: input.addTouches(one); break;
            case HostTouch::kEnded:
            case HostTouch::kCancelled: input.removeTouches(one); break;
            // A touch in progress that the table lacks is added here; a known one stays, as the
            // entry shares the host's object.
            default: input.updateTouches(one); break;
        }
    }
}

void AlternativeInput::OnTraitsChanged(int previousForceTouchCapability)
{
    AlternativeInput& input = instance();
    if (GetMainFenraView() == nullptr ||
        PlatformHost::GetMainScreen().forceTouchCapability == previousForceTouchCapability ||
        !input.m_CallbackMethod || !input.m_CallbackGameObject)
        return;
    const std::string state = std::to_string(input.getForceTouchState());
    QueuePluginMessage(input.m_CallbackGameObject->c_str(), input.m_CallbackMethod->c_str(), state.c_str());
}

void AlternativeInput::addTouches(const TouchSet& touches)
{
    for (const std::shared_ptr<HostTouch>& touch : touches)
        if (fingerIdForTouch(touch.get()) < 0)
            m_Touches[newFingerId()] = touch;
}

void AlternativeInput::removeTouches(const TouchSet& touches)
{
    // Erasing leaves a gap instead of shifting the rest, so held fingers keep their numbers.
    for (const std::shared_ptr<HostTouch>& touch : touches)
    {
        const int finger = fingerIdForTouch(touch.get());
        if (finger < 0)
            ConsolePrintf("Touch Not Found!\n");
        else
            m_Touches.erase(finger);
    }
}

void AlternativeInput::removeStaleTouch()
{
    ConsolePrintf("Removing stale touch. Count with stale touch: %lu\n", static_cast<unsigned long>(m_Touches.size()));
    // Map keys cannot be changed in place, so a new table is built: fingers 0, 1, 3 become 0 and
    // 2, the old 1 and 3.
    TouchTable kept;
    for (const auto& [finger, touch] : m_Touches)
        if (finger > 0)
            kept[finger - 1] = touch;
    m_Touches.swap(kept);
    ConsolePrintf("Without stale touch: %lu\n", static_cast<unsigned long>(m_Touches.size()));
}

int AlternativeInput::getForceTouchState() const
{
    if (GetMainFenraView() == nullptr)
        return 4;
    switch (PlatformHost::GetMainScreen().forceTouchCapability)
    {
        case 2: return 1;
        case 1: return 2;
        case 0: return 3;
        default: return 4;
    }
}

void AlternativeInput::setCallbackMethod(const std::string& method, const std::string& gameObject)
{
    m_CallbackMethod = method;
    m_CallbackGameObject = gameObject;
}

void AlternativeInput::removeCallbackMethod()
{
    m_CallbackMethod.reset();
    m_CallbackGameObject.reset();
}

int AlternativeInput::newFingerId() const
{
    int finger = 0;
    // Fills gaps first: with fingers 0 and 2 held, the result is 1.
    while (m_Touches.count(finger) != 0)
        ++finger;
    return finger;
}

int AlternativeInput::fingerIdForTouch(const HostTouch* touch) const
{
    // Touches are matched by object address, not by position or contents.
    for (const auto& [finger, held] : m_Touches)
        if (held.get() == touch)
            return finger;
    return -1;
}

int32_t AlternativeInput_GetTouches(uint8_t** out, int32_t engineTouchCount)
{
    AlternativeInput& input = AlternativeInput::instance();
    // Must come before the loop, since it can renumber the entries being written.
    ApplyStaleTouchRule(input, engineTouchCount);
    PluginBufferWriter buffer;
    for (const auto& [finger, touch] : input.touches())
    {
        buffer.Int32(finger);
        WriteValues(buffer, ValuesOf(*touch));
    }
    return buffer.Return(out);
}

int32_t AlternativeInput_GetTouchesWithPositions(uint8_t** out, int32_t engineTouchCount, float longSidePixels)
{
    AlternativeInput& input = AlternativeInput::instance();
    ApplyStaleTouchRule(input, engineTouchCount);
    const FenraView* view = GetMainFenraView();
    const double scale = AlternativeInput_GetPointScale(longSidePixels);
    const double height = view != nullptr ? view->height() : 0.0;
    PluginBufferWriter buffer;
    for (const auto& [finger, touch] : input.touches())
    {
        buffer.Int32(finger);
        buffer.Float(static_cast<float>(touch->x * scale));
        // Turns y from top-down to bottom-up: height 800, y 100 and scale 2 give 1400.
        buffer.Float(static_cast<float>((height - touch->y) * scale));
        buffer.Float(static_cast<float>((touch->x - touch->previousX) * scale));
        // Operands are swapped against the x line so that upward movement is positive, matching
        // the flipped y.
        buffer.Float(static_cast<float>((touch->previousY - touch->y) * scale));
        WriteValues(buffer, ValuesOf(*touch));
    }
    return buffer.Return(out);
}

float AlternativeInput_GetPointScale(float longSidePixels)
{
    const FenraView* view = GetMainFenraView();
    // The longer side is used so the scale holds in both orientations: 1600 pixels over 800 points
    // give 2.
    const double longSide = view != nullptr ? std::max(view->width(), view->height()) : 0.0;
    // Without a view (or with an empty one) points are pixels.
    return longSide > 0.0 ? static_cast<float>(longSidePixels / longSide) : 1.0f;
}

void AlternativeInput_SetCallback(const char* gameObject, const char* method)
{
    // The member takes the method first, the reverse of this function. Null is replaced because
    // std::string cannot be built from it.
    AlternativeInput::instance().setCallbackMethod(method != nullptr ? method : "",
                                                   gameObject != nullptr ? gameObject : "");
}

void AlternativeInput_RemoveCallback()
{
    AlternativeInput::instance().removeCallbackMethod();
}

int AlternativeInput_GetForceTouchState()
{
    return AlternativeInput::instance().getForceTouchState();
}

bool AlternativeInput_IsTouchRadiusSupported()
{
    return true;
}
