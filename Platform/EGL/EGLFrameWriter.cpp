#include "Platform/EGL/EGLFrameWriter.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Platform/EGL/EGLDisplaySurface.h"

namespace egl
{
FrameWriter::~FrameWriter()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
    }
    m_Changed.notify_all();
    if (m_Thread.joinable())
        m_Thread.join();
}

std::string FrameWriter::FramePath(int number) const
{
    char name[32];
    std::snprintf(name, sizeof(name), "frame-%04d.png", number);
    return (std::filesystem::path(m_Folder) / name).string();
}

bool FrameWriter::QueueFrame(const uint8_t* rgba, int width, int height)
{
    if (!m_Thread.joinable())
    {
        // No writer runs yet: only this thread touches the failure.
        if (!m_Failure.empty())
            return false;
        std::error_code error;
        std::filesystem::create_directories(m_Folder, error);
        if (error)
        {
            m_Failure = "cannot make the folder " + m_Folder + ": " + error.message();
            return false;
        }
        m_Thread = std::thread([this] { WriteQueuedFrames(); });
    }
    std::vector<uint8_t> pixels;
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_Pending.size() < kMaxQueuedFrames || !m_Failure.empty(); });
        if (!m_Failure.empty())
            return false;
        if (!m_SpareBuffers.empty())
        {
            pixels = std::move(m_SpareBuffers.back());
            m_SpareBuffers.pop_back();
        }
    }
    // The copy is made unlocked: the writer goes on with the frame before.
    const size_t bytes = size_t(width) * size_t(height) * 4;
    pixels.resize(bytes);
    std::memcpy(pixels.data(), rgba, bytes);
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The writer may have failed while the copy was made: the capture has ended then.
        if (!m_Failure.empty())
        {
            m_SpareBuffers.push_back(std::move(pixels));
            return false;
        }
        m_Pending.push_back(Frame{std::move(pixels), width, height, ++m_Queued});
    }
    m_Changed.notify_all();
    return true;
}

bool FrameWriter::Finish(std::string& reason)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait(lock, [this] { return m_Pending.empty(); });
    reason = m_Failure;
    return m_Failure.empty();
}

void FrameWriter::WriteQueuedFrames()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Changed.wait(lock, [this] { return !m_Pending.empty() || m_Stopping; });
        if (m_Pending.empty())
            return;
        // The front stays queued while it is written: new frames only join at the back.
        Frame& frame = m_Pending.front();
        lock.unlock();
        std::string reason;
        const bool written = WriteRGBAToPNG(FramePath(frame.number).c_str(), frame.rgba.data(), frame.width,
                                            frame.height, reason);
        lock.lock();
        m_SpareBuffers.push_back(std::move(frame.rgba));
        m_Pending.pop_front();
        if (!written)
        {
            m_Failure = reason;
            // The capture ends with the failed frame: no later frame is written.
            for (Frame& dropped : m_Pending)
                m_SpareBuffers.push_back(std::move(dropped.rgba));
            m_Pending.clear();
        }
        m_Changed.notify_all();
    }
}
} // namespace egl
