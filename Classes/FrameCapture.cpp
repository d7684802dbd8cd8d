#include "Classes/FrameCapture.h"

#include <optional>

#include "Platform/EGL/EGLFrameWriter.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/DisplaySurfaces.h"

namespace
{
std::optional<egl::FrameWriter> s_Writer;

void WriteCapturedFrame(const uint8_t* rgba, int width, int height, void*)
{
    std::string reason;
    if (s_Writer->WriteFrame(rgba, width, height, reason))
        return;
    ErrorString(("Frame capture stopped: " + reason).c_str());
    SetScreenCaptureCallback(nullptr, nullptr);
}
}

void StartFrameCapture(const std::string& folder)
{
    StopFrameCapture();
    if (folder.empty())
        return;
    s_Writer.emplace(folder);
    SetScreenCaptureCallback(&WriteCapturedFrame, nullptr);
}

void StopFrameCapture()
{
    SetScreenCaptureCallback(nullptr, nullptr);
    s_Writer.reset();
}
