/*
 * Connects one optional frame writer to the screen-capture callback. A failed frame removes the
 * callback but keeps the writer until the stop, with a flag so that the same failure is not logged
 * again.
 */
#include "Classes/FrameCapture.h"

#include <optional>

#include "Platform/EGL/EGLFrameWriter.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/DisplaySurfaces.h"

namespace
{
std::optional<egl::FrameWriter> s_Writer;
bool s_FailureReported = false;

void ReportCaptureFailure()
{
    std::string reason;
    s_Writer->Finish(reason);
    ErrorString(("Frame capture stopped: " + reason).c_str());
    s_FailureReported = true;
    SetScreenCaptureCallback(nullptr, nullptr);
}

void WriteCapturedFrame(const uint8_t* rgba, int width, int height, bool bottomUp, void*)
{
    if (!s_Writer->QueueFrame(rgba, width, height, bottomUp))
        ReportCaptureFailure();
}
}

void StartFrameCapture(const std::string& folder)
{
    // Runs before the folder is checked, so an empty folder still ends a capture in progress.
    StopFrameCapture();
    if (folder.empty())
        return;
    s_Writer.emplace(folder);
    s_FailureReported = false;
    SetScreenCaptureCallback(&WriteCapturedFrame, nullptr);
}

void StopFrameCapture()
{
    SetScreenCaptureCallback(nullptr, nullptr);
    if (!s_Writer)
        return;
    std::string reason;
    if (!s_Writer->Finish(reason) && !s_FailureReported)
        ErrorString(("Frame capture stopped: " + reason).c_str());
    s_Writer.reset();
}
