#pragma once

// The frames of a run written as numbered PNG files: <folder>/frame-0001.png
// for the first frame handed over, then frame-0002.png and so on. The folder
// (and its parents) is made at the first frame when it does not exist.

#include <cstdint>
#include <string>

namespace egl
{
class FrameWriter
{
public:
    explicit FrameWriter(std::string folder) : m_Folder(std::move(folder)) {}

    // Writes top-down RGBA8 rows as the next frame's file; false with the
    // reason when the folder or the file cannot be written (the frame's
    // number is then used again by the next frame).
    bool WriteFrame(const uint8_t* rgba, int width, int height, std::string& reason);
    // The path the next frame is written to.
    std::string NextFramePath() const;
    int GetWrittenFrameCount() const { return m_Written; }
    const std::string& GetFolder() const { return m_Folder; }

private:
    std::string m_Folder;
    int m_Written = 0;
};
} // namespace egl
