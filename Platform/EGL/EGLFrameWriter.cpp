#include "Platform/EGL/EGLFrameWriter.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Platform/EGL/EGLDisplaySurface.h"

namespace egl
{
std::string FrameWriter::NextFramePath() const
{
    char name[32];
    std::snprintf(name, sizeof(name), "frame-%04d.png", m_Written + 1);
    return (std::filesystem::path(m_Folder) / name).string();
}

bool FrameWriter::WriteFrame(const uint8_t* rgba, int width, int height, std::string& reason)
{
    std::error_code error;
    std::filesystem::create_directories(m_Folder, error);
    if (error)
    {
        reason = "cannot make the folder " + m_Folder + ": " + error.message();
        return false;
    }
    const std::string path = NextFramePath();
    if (!WriteRGBAToPNG(path.c_str(), rgba, width, height, reason))
        return false;
    ++m_Written;
    return true;
}
} // namespace egl
