#include "Platform/EGL/EGLFrameWriter.h"

#include <cstdio>
#include <algorithm>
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
    for (std::thread& thread : m_Threads)
        thread.join();
}

std::string FrameWriter::FramePath(int number) const
{
    char name[32];
    std::snprintf(name, sizeof(name), "frame-%04d.png", number);
    return (std::filesystem::path(m_Folder) / name).string();
}

bool FrameWriter::QueueFrame(const uint8_t* rgba, int width, int height, bool bottomUp)
{
    if (m_Threads.empty())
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
        for (int i = 0; i < kWriterThreads; ++i)
            m_Threads.emplace_back([this] { WriteQueuedFrames(); });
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
    const size_t rowBytes = size_t(width) * 4;
    pixels.resize(rowBytes * size_t(height));
    if (!bottomUp)
        std::memcpy(pixels.data(), rgba, pixels.size());
    else
        for (int row = 0; row < height; ++row)
            std::memcpy(pixels.data() + size_t(row) * rowBytes, rgba + size_t(height - 1 - row) * rowBytes, rowBytes);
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
        // No frame is taken once one has failed. The frame is looked up again
        // at every wake: an iterator kept from an earlier look is stale once a
        // frame has been queued or removed since.
        auto untaken = m_Pending.end();
        m_Changed.wait(lock, [this, &untaken] {
            const auto isUntaken = [](const Frame& frame) { return !frame.taken; };
            untaken = m_FailedNumber != 0 ? m_Pending.end()
                                          : std::find_if(m_Pending.begin(), m_Pending.end(), isUntaken);
            return untaken != m_Pending.end() || m_Stopping;
        });
        if (untaken == m_Pending.end())
            return;
        // The frame stays queued while it is written: frames join at the back
        // and leave at the front, which moves no other element of the deque.
        Frame& frame = *untaken;
        frame.taken = true;
        lock.unlock();
        std::string reason;
        const bool written = WriteRGBAToPNG(FramePath(frame.number).c_str(), frame.rgba.data(), frame.width,
                                            frame.height, reason);
        lock.lock();
        frame.finished = true;
        if (!written)
            EndCaptureAt(frame.number, reason);
        else if (m_FailedNumber != 0 && frame.number > m_FailedNumber)
            RemoveFrameFile(frame.number);
        else
            frame.written = true;
        // Frames leave in order once finished; after a failure the untaken ones leave unwritten.
        while (!m_Pending.empty() && (m_Pending.front().finished || (m_FailedNumber != 0 && !m_Pending.front().taken)))
        {
            m_SpareBuffers.push_back(std::move(m_Pending.front().rgba));
            m_Pending.pop_front();
        }
        m_Changed.notify_all();
    }
}

void FrameWriter::RemoveFrameFile(int number) const
{
    std::error_code ignored;
    std::filesystem::remove(FramePath(number), ignored);
}

void FrameWriter::EndCaptureAt(int number, const std::string& reason)
{
    if (m_FailedNumber != 0 && m_FailedNumber < number)
        return;
    m_FailedNumber = number;
    m_Failure = reason;
    // The frames after it written beside it go again.
    for (Frame& frame : m_Pending)
        if (frame.number > number && frame.written)
        {
            RemoveFrameFile(frame.number);
            frame.written = false;
        }
}
} // namespace egl
