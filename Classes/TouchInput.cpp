/*
 * Turns the host's touch events into per-frame records for the engine. UpdateTouchTable finds or
 * claims a slot for each event and folds phase, position, deltas and pressure into it;
 * BuildTouchSnapshot later copies the occupied slots, releases the finished ones and advances the
 * frame number. That number joins the two halves: a slot stamped with the current one accumulates
 * further events, while a slot with an older stamp starts afresh. The query functions and the two
 * installed source objects read the snapshot, not the table, so events arriving after it is built
 * do not change what they return.
 */
#include "Classes/TouchInput.h"

#include <algorithm>
#include <memory>
#include <set>

#include "Classes/FenraAppController.h"
#include "Classes/PlatformStartup.h"
#include "Classes/UI/FenraView.h"
#include "Platform/Host/DeviceOrientationNotifications.h"
#include "Platform/Host/HostScreen.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/GameControllers.h"
#include "PlatformDependent/iPhonePlayer/MotionSensors.h"
#include "PlatformDependent/iPhonePlayer/TouchSnapshotService.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Misc/InputManager.h"
#include "Runtime/Misc/PlayerPause.h"

using PlatformHost::HostTouch;
using PlatformHost::HostView;

namespace
{
struct TouchSlot
{
    TouchRecord record;
    // Null: the slot is free.
    std::shared_ptr<HostTouch> touch;
    // The frame number of the last event or of the last stationary or delayed-end step; 0 after a
    // reset, which matches no frame since counting starts at 1.
    uint32_t lastUpdateFrame;
    // Host time of the latest event, from which the next event's share of deltaTime is measured.
    double timestamp;
    // 3 or 4 when an end arrived in the frame in which the touch began, else 0.
    int32_t pendingPhase;
};

// The index is the finger id, so an occupied slot must not move; gaps between occupied slots are
// normal.
TouchSlot s_Table[kMaxTouchCount];
// One past the highest slot that may be occupied. FindSlot raises it and BuildTouchSnapshot lowers
// it again.
int s_UsedCount = 0;
// Advanced at the end of BuildTouchSnapshot, so events arriving between two snapshots carry the
// number of the coming one.
uint32_t s_FrameNumber = 1;
// Packed without gaps: with slots 0 and 3 occupied, entry 1 holds finger 3. An index here is not a
// finger id.
TouchSlot s_Snapshot[kMaxTouchCount];
int s_SnapshotCount = 0;
// Snapshot entries not ended or cancelled and not indirect, counted as the snapshot is built.
uint32_t s_SnapshotActiveCount = 0;
// Both sets hold bare addresses that are compared and not dereferenced; they own no view. A view
// is in at most one of them, and resetting the table leaves them as they are.
std::set<const HostView*> s_MainViewSet;
std::set<const HostView*> s_IgnoreSet;
// Whether a running frame's input step has run since start.
bool s_FrameInputStarted = false;

bool IsEnd(int32_t phase)
{
    // A pendingPhase of 0 is not an end, so callers may pass that field here as well.
    return phase == HostTouch::kEnded || phase == HostTouch::kCancelled;
}

bool HasForceTouch()
{
    // Evaluated on the first call and kept for the life of the process; the version test comes
    // first, so the screen is not asked on older systems.
    static const bool available =
        IsSystemVersionAtLeast(kSystemVersion9_0) && PlatformHost::GetMainScreen().forceTouchCapability == 2;
    return available;
}

bool HasPreciseStylus()
{
    static const bool available = IsSystemVersionAtLeast(kSystemVersion9_1) && IsStylusCapableTablet();
    return available;
}

// The screen in pixels: the main engine view's, else the host's main screen.
void GetScreenSize(float& width, float& height)
{
    if (const FenraView* view = GetMainFenraView())
    {
        width = static_cast<float>(view->pixelWidth());
        height = static_cast<float>(view->pixelHeight());
        return;
    }
    const PlatformHost::ScreenState& screen = PlatformHost::GetMainScreen();
    width = static_cast<float>(screen.width * screen.scale);
    height = static_cast<float>(screen.height * screen.scale);
}

// Maps view coordinates to screen pixels and flips y, as views count down from the top and the
// engine counts up from the bottom. With a 400 by 400 view on an 800 by 800 screen, (100, 100)
// becomes (200, 600).
struct ScreenConversion
{
    float screenWidth, screenHeight;
    float viewWidth, viewHeight;

    // A view without extent maps everything to the screen's origin.
    float x(double viewX) const
    {
        return viewWidth > 0.0f ? screenWidth * (static_cast<float>(viewX) / viewWidth) : 0.0f;
    }
    float y(double viewY) const
    {
        return viewHeight > 0.0f ? screenHeight * (1.0f - static_cast<float>(viewY) / viewHeight) : 0.0f;
    }
};

ScreenConversion ConversionFor(const HostView* view)
{
    ScreenConversion conversion;
    GetScreenSize(conversion.screenWidth, conversion.screenHeight);
    // Without a view the extents equal the screen's, so x passes through unscaled and y is just
    // flipped.
    conversion.viewWidth = view != nullptr ? static_cast<float>(view->width()) : conversion.screenWidth;
    conversion.viewHeight = view != nullptr ? static_cast<float>(view->height()) : conversion.screenHeight;
    return conversion;
}

// Clears what is gathered within one frame and sets the phase. Finger id, position, type, radius
// and timestamp are left alone: the id belongs to the slot, and the old timestamp is still needed
// for the time delta.
void ResetSlot(TouchSlot& slot, int32_t phase)
{
    TouchRecord& record = slot.record;
    record.deltaTime = 0.0f;
    record.tapCount = 0;
    record.deltaPositionX = 0.0f;
    record.deltaPositionY = 0.0f;
    record.phase = phase;
    slot.pendingPhase = 0;
    record.pressure = 1.0f;
    record.maximumPossiblePressure = 1.0f;
    record.altitudeAngle = 0.0f;
    record.azimuthAngle = 0.0f;
}

// Returns the slot that follows this touch object, or claims the lowest free one; null when all
// 128 are occupied.
TouchSlot* FindSlot(const std::shared_ptr<HostTouch>& touch)
{
    for (int i = 0; i < s_UsedCount; ++i)
    {
        TouchSlot& slot = s_Table[i];
        // A slot with an end waiting is finished. If the host uses the same object again, the new
        // contact needs its own slot, or it would overwrite the end not yet shown.
        if (slot.touch != touch || slot.pendingPhase != 0)
            continue;
        // The same holds for an end already recorded this frame.
        if (slot.lastUpdateFrame == s_FrameNumber && IsEnd(slot.record.phase))
            continue;
        return &slot;
    }
    for (int i = 0; i < kMaxTouchCount; ++i)
    {
        TouchSlot& slot = s_Table[i];
        if (slot.touch != nullptr)
            continue;
        slot.touch = touch;
        s_UsedCount = std::max(s_UsedCount, i + 1);
        return &slot;
    }
    return nullptr;
}

// Merges an event's phase into the slot. The first event of a frame replaces the phase; later ones
// may only strengthen it, so moved followed by stationary within one frame stays moved.
void UpdateSlotPhase(TouchSlot& slot, const HostTouch& touch)
{
    const int32_t phase = touch.phase;
    if (phase == HostTouch::kBegan)
    {
        // Set before UpdateSlot computes the time delta, so a new touch starts with a delta of 0
        // and not with the time since the slot's previous user.
        slot.timestamp = touch.timestamp;
        ResetSlot(slot, phase);
    }
    else if (slot.lastUpdateFrame != s_FrameNumber)
        ResetSlot(slot, phase);
    else if (IsEnd(phase))
    {
        // Overwriting began here would hide the start of a quick tap from the engine, so the end
        // waits for the next snapshot.
        if (slot.record.phase == HostTouch::kBegan)
            slot.pendingPhase = phase;
        else
            slot.record.phase = phase;
    }
    else if (phase == HostTouch::kMoved && slot.record.phase == HostTouch::kStationary)
        slot.record.phase = HostTouch::kMoved;
}

// Folds one event into the slot. The phase must go first, because it decides whether the deltas
// below add to this frame's earlier events or start from zero.
void UpdateSlot(TouchSlot& slot, const HostTouch& touch)
{
    UpdateSlotPhase(slot, touch);
    TouchRecord& record = slot.record;

    const HostView* view = touch.view;
    // Only the extents used for scaling change; the location itself stays as reported.
    if (s_MainViewSet.count(view) != 0)
        if (const FenraView* mainView = GetMainFenraView())
            view = mainView;

    if (IsSystemVersionAtLeast(kSystemVersion9_0))
        record.type = touch.type;

    // The host's views share one origin, so the locations need no conversion between views.
    double x = touch.x, y = touch.y, previousX = touch.previousX, previousY = touch.previousY;
    if (HasPreciseStylusFeature() && HasPreciseStylus() && record.type == HostTouch::kStylus)
    {
        x = touch.preciseX;
        y = touch.preciseY;
        previousX = touch.precisePreviousX;
        previousY = touch.precisePreviousY;
        record.azimuthAngle = static_cast<float>(touch.azimuthAngle);
        record.altitudeAngle = static_cast<float>(touch.altitudeAngle);
    }

    const ScreenConversion convert = ConversionFor(view);
    record.positionX = convert.x(x);
    record.positionY = convert.y(y);
    record.rawPositionX = static_cast<float>(x);
    record.rawPositionY = static_cast<float>(y);
    // Both ends are converted before subtracting, so the delta is in screen pixels with y upward:
    // a finger moving down yields a negative y. Several events in one frame add up.
    record.deltaPositionX += convert.x(x) - convert.x(previousX);
    record.deltaPositionY += convert.y(y) - convert.y(previousY);

    if (IsSystemVersionAtLeast(kSystemVersion8_0))
    {
        record.radius = static_cast<float>(touch.majorRadius);
        record.radiusVariance = static_cast<float>(touch.majorRadiusTolerance);
    }
    record.tapCount = touch.tapCount;
    // Successive gaps are summed: after an event at 10.00, events at 10.01 and 10.02 in one frame
    // give 0.02. An event older than the stored time adds nothing.
    record.deltaTime += static_cast<float>(std::max(0.0, touch.timestamp - slot.timestamp));
    slot.timestamp = touch.timestamp;
    slot.lastUpdateFrame = s_FrameNumber;

    // Otherwise the 1.0 of 1.0 set by ResetSlot stands, so touches without force data read as full
    // pressure.
    if (record.type == HostTouch::kStylus || HasForceTouch())
    {
        record.pressure = static_cast<float>(touch.force);
        record.maximumPossiblePressure = static_cast<float>(touch.maximumPossibleForce);
    }
    if (record.deltaTime < 0.0f)
        record.deltaTime = 0.0f;
    if (slot.timestamp < 0.0)
        slot.timestamp = 0.0;
}

bool Contains(const PlatformHost::TouchSet& touches, const std::shared_ptr<HostTouch>& touch)
{
    return std::find(touches.begin(), touches.end(), touch) != touches.end();
}

// The snapshot as the input manager's mouse simulation reads it.
class SnapshotInputSource : public InputPlatformSource
{
public:
    int GetHeldDirectTouchCount() const override { return static_cast<int>(GetActiveTouchCount()); }
    int GetTouchCount() const override { return s_SnapshotCount; }
    bool GetTouch(int index, InputTouch& out) const override
    {
        if (index < 0 || index >= s_SnapshotCount)
            return false;
        const TouchRecord& record = s_Snapshot[index].record;
        out.position = Vector2f(record.positionX, record.positionY);
        out.tapCount = record.tapCount;
        out.phase = record.phase;
        out.type = record.type;
        return true;
    }
    int GetScreenHeight() const override
    {
        float width = 0.0f, height = 0.0f;
        GetScreenSize(width, height);
        return static_cast<int>(height);
    }
};

// The input manager is handed this object's address, so it has to live as long as it is installed;
// static storage provides that.
const SnapshotInputSource s_InputSource;
// The frame's snapshot, as the input bindings read it.
class TouchSnapshot final : public TouchSnapshotService
{
public:
    uint32_t TouchCount() override { return GetTouchCount(); }
    bool Touch(uint32_t index, TouchRecord& out) override { return GetTouch(index, out); }
};

TouchSnapshot s_TouchSnapshot;
}

// Takes the event's changed touches first, then compares the table with all current touches. A
// full table costs just the touch at hand; the rest are still processed.
void UpdateTouchTable(const PlatformHost::TouchSet& touches, const PlatformHost::TouchSet& allTouches)
{
    for (const std::shared_ptr<HostTouch>& touch : touches)
    {
        if (touch == nullptr || s_IgnoreSet.count(touch->view) != 0)
            continue;
        TouchSlot* slot = FindSlot(touch);
        if (slot == nullptr)
        {
            ErrorString("Out of free touches!");
            continue;
        }
        UpdateSlot(*slot, *touch);
    }

    // A finger that vanished without an end event is cancelled.
    for (int i = 0; i < s_UsedCount; ++i)
    {
        TouchSlot& slot = s_Table[i];
        // Slots that already have an end, shown or waiting, keep it, so an ended touch is not
        // turned into a cancelled one.
        if (slot.touch == nullptr || IsEnd(slot.record.phase) || IsEnd(slot.pendingPhase))
            continue;
        if (!Contains(allTouches, slot.touch))
            slot.record.phase = HostTouch::kCancelled;
    }
}

void BuildTouchSnapshot()
{
    const uint32_t frame = s_FrameNumber;
    // One pass over the used slots: a slot without an event this frame takes its
    // pending end, else stands still; every live slot is copied; a slot the
    // snapshot shows ending is free from now on.
    int copied = 0;
    int usedCount = 0;
    uint32_t activeCount = 0;
    for (int i = 0; i < s_UsedCount; ++i)
    {
        TouchSlot& slot = s_Table[i];
        // A gap left by a released finger. Skipping it keeps copied at or below i, so the snapshot
        // cannot overrun its array.
        if (slot.touch == nullptr)
            continue;
        // The record is copied before this frame's changes, which then go to both
        // copies: reading it back right after storing into it stalls the copy.
        TouchSlot& entry = s_Snapshot[copied++];
        entry.record = slot.record;
        // False in the frame of a quick tap, so began is copied with the end still pending; in the
        // next frame it is true and the end is taken. A slot cancelled for vanishing keeps its
        // phase even without an event.
        if (slot.lastUpdateFrame != frame && !IsEnd(slot.record.phase))
        {
            int32_t phase = HostTouch::kStationary;
            if (IsEnd(slot.pendingPhase))
            {
                phase = slot.pendingPhase;
                slot.pendingPhase = 0;
            }
            slot.record.phase = phase;
            entry.record.phase = phase;
            // A stationary touch keeps the time delta of its last update.
            if (slot.record.deltaPositionX != 0.0f || slot.record.deltaPositionY != 0.0f)
            {
                slot.record.deltaPositionX = entry.record.deltaPositionX = 0.0f;
                slot.record.deltaPositionY = entry.record.deltaPositionY = 0.0f;
            }
            slot.lastUpdateFrame = frame;
        }
        entry.lastUpdateFrame = slot.lastUpdateFrame;
        entry.timestamp = slot.timestamp;
        entry.pendingPhase = slot.pendingPhase;
        // Moving the pointer out empties the slot, which frees it for FindSlot, while the entry
        // keeps the touch object until a later snapshot or reset replaces it.
        if (IsEnd(entry.record.phase))
            entry.touch = std::move(slot.touch);
        else
        {
            // The entry mostly holds this touch from the frame before: no reference count to touch then.
            if (entry.touch != slot.touch)
                entry.touch = slot.touch;
            // Ending slots do not count, so the range shrinks past a released tail: with slots 0
            // to 2 occupied and 2 ending, it becomes 2.
            usedCount = i + 1;
            if (entry.record.type != HostTouch::kIndirect)
                ++activeCount;
        }
    }
    // Entries past the count keep nothing alive.
    for (int i = copied; i < s_SnapshotCount; ++i)
        s_Snapshot[i].touch.reset();
    s_SnapshotCount = copied;
    s_SnapshotActiveCount = activeCount;
    s_UsedCount = usedCount;
    ++s_FrameNumber;

    // Must follow the stores above: the simulation reads the touches through the installed source,
    // which uses the new counts.
    if (InputManager* input = GetInputManagerPtr())
        input->SimulateMouseFromTouches(0);
    PollGameControllers();
}

// While paused the frame number stands still, so events keep accumulating into the same coming
// snapshot.
void PreparePlayerFrameInput(int contentOrientation)
{
    // The engine splash screen does not show yet (textures provide it), so it counts as finished.
    if (GetPlayerPause() != kPlayerRunning)
        return;
    if (!s_FrameInputStarted)
    {
        // Drops touches gathered before the first running frame and installs the sources ahead of
        // the first snapshot.
        ResetTouchInput();
        s_FrameInputStarted = true;
    }
    SampleMotionSensors(contentOrientation);
    BuildTouchSnapshot();
}

void ResetTouchInput()
{
    s_FrameNumber = 1;
    ResetTouchTable();
    SetInputPlatformSource(&s_InputSource);
    ServiceRegistry::Install<TouchSnapshotService>(s_TouchSnapshot);
}

// Frees every slot and empties the snapshot, without touching the frame number or the installed
// sources.
void ResetTouchTable()
{
    s_UsedCount = 0;
    for (int i = 0; i < kMaxTouchCount; ++i)
    {
        TouchSlot& slot = s_Table[i];
        slot.record = TouchRecord{};
        // Must follow the clearing of the record, which wipes the id; nothing later assigns it.
        slot.record.fingerId = i;
        slot.record.phase = HostTouch::kCancelled;
        slot.touch.reset();
        slot.lastUpdateFrame = 0;
        slot.timestamp = 0.0;
        slot.pendingPhase = 0;
    }
    // Entries past the count hold no touch, as BuildTouchSnapshot releases them, so this range is
    // enough.
    for (int i = 0; i < s_SnapshotCount; ++i)
        s_Snapshot[i].touch.reset();
    s_SnapshotCount = 0;
    s_SnapshotActiveCount = 0;
}

void ShutdownTouchInput()
{
    ResetTouchTable();
    SetInputPlatformSource(nullptr);
    ServiceRegistry::Uninstall<TouchSnapshotService>(s_TouchSnapshot);
    // Makes the next running frame reset and install everything again.
    s_FrameInputStarted = false;
    if (PlatformHost::IsGeneratingDeviceOrientationNotifications())
        PlatformHost::EndGeneratingDeviceOrientationNotifications();
}

uint32_t GetTouchCount()
{
    return static_cast<uint32_t>(s_SnapshotCount);
}

bool GetTouch(uint32_t index, TouchRecord& out)
{
    if (index >= static_cast<uint32_t>(s_SnapshotCount))
        return false;
    out = s_Snapshot[index].record;
    return true;
}

uint32_t GetActiveTouchCount()
{
    return s_SnapshotActiveCount;
}

bool IsTouchPressureSupported()
{
    return HasForceTouch() || HasPreciseStylus();
}

bool IsMultiTouchEnabled()
{
    const FenraView* view = GetMainFenraView();
    return view != nullptr && view->isMultipleTouchEnabled();
}

void SetViewTouchHandling(const HostView* view, int mode)
{
    // Erasing from both first keeps the sets disjoint when a view changes mode.
    s_MainViewSet.erase(view);
    s_IgnoreSet.erase(view);
    if (mode == kViewTouchesInMainView)
        s_MainViewSet.insert(view);
    else if (mode == kViewTouchesIgnored)
        s_IgnoreSet.insert(view);
}
