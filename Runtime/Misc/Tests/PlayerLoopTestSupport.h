#pragma once

// Helpers of the player-loop tests: a table that records which slots a frame
// calls, and a graphics device that records what the frame asks of it.

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/PlayerLoop.h"

// The slot indices called, in call order.
extern std::vector<int> g_CalledSlots;

// A function for each slot that appends its index to g_CalledSlots.
PlayerLoopFunction GetSlotRecorder(int slot);

// Empties the process's table and subsystem calls for the test and puts them
// back afterwards.
class ScopedPlayerLoopTable
{
public:
    ScopedPlayerLoopTable();
    ~ScopedPlayerLoopTable();
    ScopedPlayerLoopTable(const ScopedPlayerLoopTable&) = delete;
    ScopedPlayerLoopTable& operator=(const ScopedPlayerLoopTable&) = delete;

    // Every slot records its own index.
    void FillWithRecorders();

private:
    PlayerLoopCallbacks m_Saved;
    PlayerLoopSubsystemCalls m_SavedSubsystemCalls;
};

// Installed while it lives. Records "begin", "end", "present", "stats",
// "buffers" and "display <n>".
class RecordingGfxDevice : public GfxDevice
{
public:
    RecordingGfxDevice() { SetGfxDevice(this); }
    ~RecordingGfxDevice() override { SetGfxDevice(nullptr); }

    bool IsValidState() override { return valid; }
    bool HandleInvalidState() override { return recovers ? (valid = true) : false; }
    void BeginFrame() override { Record("begin"); insideFrame = true; }
    void EndFrame() override { Record("end"); insideFrame = false; }
    bool IsInsideFrame() const override { return insideFrame; }
    int GetPresentationMode() override { return presentationMode; }
    void PresentFrame() override { Record("present"); }
    void ResetFrameStats() override { Record("stats"); }
    bool IsDynamicBufferStepInRender() override { return bufferStepInRender; }
    void DynamicBufferFrameStep() override { Record("buffers"); }
    void ReleaseGeometryJobFences() override {}
    void CloseGeometryJobs() override {}
    void SetActiveDisplay(int displayIndex) override { Record("display " + std::to_string(displayIndex)); }
    bool GetSRGBWrite() const override { return sRGBWrite; }
    void SetSRGBWrite(bool enabled) override { sRGBWrite = enabled; }

    void Record(const std::string& call) { calls.push_back(call); }

    std::vector<std::string> calls;
    int presentationMode = kGfxPresentAtEndOfFrame;
    bool valid = true;
    bool recovers = false;
    bool insideFrame = false;
    bool bufferStepInRender = true;
    bool sRGBWrite = true;
};
