#pragma once

// The graphics device: the interface through which the engine drives the
// rendering back end in use. The platform layer creates the device at
// graphics start and installs it with SetGfxDevice; the player loop frames,
// presents and steps it once per frame. Main thread only.

enum GfxPresentationMode : int
{
    // The rendered frame is presented at the start of the next frame.
    kGfxPresentLate = 0,
    // The rendered frame is presented at the end of its own frame.
    kGfxPresentAtEndOfFrame = 1,
};

class GfxDevice
{
public:
    virtual ~GfxDevice() = default;

    // False while the device is lost; HandleInvalidState answers whether it recovered.
    virtual bool IsValidState() = 0;
    virtual bool HandleInvalidState() = 0;

    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual bool IsInsideFrame() const = 0;

    // A GfxPresentationMode; any other value presents nothing.
    virtual int GetPresentationMode() = 0;
    // Shows the rendered frame.
    virtual void PresentFrame() = 0;
    virtual void ResetFrameStats() = 0;

    // True when the dynamic buffers are stepped at the end of rendering, false
    // when a frame phase of their own steps them.
    virtual bool IsDynamicBufferStepInRender() = 0;
    virtual void DynamicBufferFrameStep() = 0;
    virtual void ReleaseGeometryJobFences() = 0;
    virtual void CloseGeometryJobs() = 0;

    // The display that the following rendering is for.
    virtual void SetActiveDisplay(int displayIndex) = 0;
    virtual bool GetSRGBWrite() const = 0;
    virtual void SetSRGBWrite(bool enabled) = 0;
};

// The device in use; only while IsGfxDeviceCreated.
GfxDevice& GetGfxDevice();
bool IsGfxDeviceCreated();
// The platform layer installs its device (not owned), and null when it destroys it.
void SetGfxDevice(GfxDevice* device);
