#pragma once

// Per-event lists of command buffers with one mask per buffer: a camera keeps
// 25 events, a light's shared data 6. The context holds one reference to
// each listed buffer. Main thread.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"

class RenderNodeQueue;
class RenderingCommandBuffer;
struct PassApplyContext;

inline constexpr int kCameraEventCount = 25;
inline constexpr int kLightEventCount = 6;

// The camera events at which the camera's rendering runs its buffers (each
// "before" event is followed by its "after" event, one higher).
enum CameraEvent : int
{
    kCameraEventBeforeDepthTexture = 0,
    kCameraEventBeforeDepthNormalsTexture = 2,
    kCameraEventBeforeForwardOpaque = 10,
    kCameraEventBeforeSkybox = 14,
    kCameraEventBeforeForwardAlpha = 16,
    kCameraEventAfterEverything = 20,
    kCameraEventBeforeFlares = 23,
};

class RenderEventsContext
{
public:
    RenderEventsContext(MemLabelId label, int eventCount);
    // Copies every buffer of the source into a new buffer at the same place.
    RenderEventsContext(MemLabelId label, const RenderEventsContext& source);
    ~RenderEventsContext();
    RenderEventsContext(const RenderEventsContext&) = delete;
    RenderEventsContext& operator=(const RenderEventsContext&) = delete;

    int GetEventCount() const { return static_cast<int>(m_Events.size()); }
    // Lists the buffer (taking a reference) for the event; an event out of range is ignored.
    void AddCommandBuffer(int event, RenderingCommandBuffer& buffer, int32_t mask);
    void RemoveCommandBuffers(int event);
    void RemoveAllCommandBuffers();
    int GetCommandBufferCount() const;
    // Executes in list order every buffer of the event whose mask shares a bit with the given one.
    void ExecuteCommandBuffers(int event, int32_t mask, PassApplyContext& context, RenderNodeQueue& queue);
    void CleanupAfterExecution();

private:
    struct Event
    {
        explicit Event(MemLabelId label) : buffers(label), masks(label) {}
        dynamic_array<RenderingCommandBuffer*> buffers;
        dynamic_array<int32_t> masks;
    };
    MemLabelId m_Label;
    dynamic_array<Event*> m_Events;
};
