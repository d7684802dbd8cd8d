/*
 * Runs a reader on its own thread, where Run serves a stop first, then dropped items, then a seek,
 * and otherwise decodes the next item while there is room. The mutex guards the queue and flags
 * but is released around the reader's calls, so Seek and Take never wait for decoding. Since a
 * seek can arrive during such a call, its result counts only if the generation is still the same
 * afterwards. Both threads sleep on the one condition variable.
 */
#include "Platform/MediaKit/MediaDecodeWorker.h"

#include <system_error>
#include <utility>

namespace media
{
namespace
{
// Frames decoded ahead (a 1080p frame is 8 MB), and items in all: sound of a movie without video.
constexpr int kMaxQueuedFrames = 3;
constexpr size_t kMaxQueuedItems = 64;
// Times closer than this are the same frame's.
constexpr double kSameFrameEpsilon = 1e-6;
} // namespace

std::unique_ptr<DecodeWorker> DecodeWorker::Start(std::unique_ptr<Reader> reader, std::string& error)
{
    if (reader == nullptr)
    {
        error = "no reader";
        return nullptr;
    }
    std::unique_ptr<DecodeWorker> worker(new DecodeWorker(std::move(reader)));
    try
    {
        // Started after the constructor is done, so Run finds every member ready. The raw pointer
        // holds because the worker stays on the heap and its destructor joins the thread.
        worker->m_Thread = std::thread([self = worker.get()] { self->Run(); });
    }
    catch (const std::system_error& failure)
    {
        error = std::string("the decoding thread cannot start: ") + failure.what();
        return nullptr;
    }
    return worker;
}

DecodeWorker::DecodeWorker(std::unique_ptr<Reader> reader) : m_Reader(std::move(reader)) {}

DecodeWorker::~DecodeWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Set under the mutex, or the worker could test the flag, miss the change and then sleep
        // through the notification.
        m_Stopping = true;
    }
    m_Changed.notify_all();
    // Not joinable when Start failed to create the thread.
    if (m_Thread.joinable())
        m_Thread.join();
}

void DecodeWorker::Seek(double movieTime)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Only the latest time is kept, so several seeks made before the worker wakes cost one
        // seek of the reader.
        ++m_Generation;
        for (DecodedItem& item : m_Queue)
            m_Dropped.push_back(std::move(item));
        m_Queue.clear();
        m_QueuedFrames = 0;
        m_Ended = false;
        m_SeekPending = true;
        m_SeekTime = movieTime;
    }
    m_Changed.notify_all();
}

bool DecodeWorker::Take(DecodedItem& item, bool wait)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // An end that was already taken also stops the wait; otherwise a player asking again would
    // sleep until its own next seek.
    if (wait)
        m_Changed.wait(lock, [this] { return !m_Queue.empty() || (m_Ended && !m_SeekPending); });
    if (m_Queue.empty())
        return false;
    item = std::move(m_Queue.front());
    m_Queue.pop_front();
    if (item.kind == DecodedItem::Kind::kVideo)
        --m_QueuedFrames;
    // Unlocked first, so the worker, which may be waiting for this free place, does not wake into
    // a held mutex.
    lock.unlock();
    m_Changed.notify_all();
    return true;
}

// Call with m_Mutex held, as for Queue.
bool DecodeWorker::QueueIsFull() const
{
    return m_QueuedFrames >= kMaxQueuedFrames || m_Queue.size() >= kMaxQueuedItems;
}

void DecodeWorker::Queue(DecodedItem&& item)
{
    if (item.kind == DecodedItem::Kind::kVideo)
        ++m_QueuedFrames;
    // Stays set after the item is taken, which keeps the worker asleep until a seek clears it.
    if (item.kind == DecodedItem::Kind::kEnd)
        m_Ended = true;
    m_Queue.push_back(std::move(item));
}

void DecodeWorker::Run()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // After a seek, the frame at or before its time waits here until a later frame (or the end) shows
    // that it is the one shown at that time; below 0 no seek is landing.
    double landingTime = -1.0;
    DecodedItem landing;
    bool hasLanding = false;
    for (;;)
    {
        m_Changed.wait(lock, [this] { return m_Stopping || m_SeekPending || (!m_Ended && !QueueIsFull()); });
        if (m_Stopping)
            return;
        if (!m_Dropped.empty())
        {
            // Freed with the mutex released, so the player's thread is not held up meanwhile. The
            // loop then starts over because a stop or another seek may have come in.
            std::deque<DecodedItem> dropped = std::move(m_Dropped);
            m_Dropped.clear();
            lock.unlock();
            dropped.clear();
            lock.lock();
            continue;
        }
        if (m_SeekPending)
        {
            m_SeekPending = false;
            const double time = m_SeekTime;
            const uint64_t generation = m_Generation;
            landingTime = time;
            hasLanding = false;
            lock.unlock();
            const bool sought = m_Reader->Seek(time);
            lock.lock();
            // If a newer seek arrived meanwhile, this failure is of no interest: m_SeekPending is
            // set again and the next pass serves it.
            if (!sought && generation == m_Generation)
            {
                DecodedItem end;
                end.error = "the movie cannot be sought";
                Queue(std::move(end));
                m_Changed.notify_all();
            }
            continue;
        }
        const uint64_t generation = m_Generation;
        lock.unlock();
        DecodedItem item;
        bool isVideo = false;
        const bool decoded = m_Reader->Next(isVideo, item.frame, item.chunk, item.error);
        lock.lock();
        // A seek emptied the queue while this was being decoded, so the item belongs to the old
        // position.
        if (generation != m_Generation)
            continue;
        item.kind = !decoded ? DecodedItem::Kind::kEnd : isVideo ? DecodedItem::Kind::kVideo : DecodedItem::Kind::kAudio;
        // At 30 frames a second, a seek to 3.51 s holds the frame at 3.467, replaces it with 3.5,
        // and on meeting 3.533 queues 3.5 and then 3.533.
        if (item.kind == DecodedItem::Kind::kVideo && landingTime >= 0.0 &&
            item.frame.time <= landingTime + kSameFrameEpsilon)
        {
            landing = std::move(item);
            hasLanding = true;
            continue;
        }
        // Sound goes straight to the queue and settles nothing. The end does settle a landing, so
        // a seek past the last frame still delivers that frame.
        if (item.kind != DecodedItem::Kind::kAudio)
        {
            landingTime = -1.0;
            if (hasLanding)
                Queue(std::move(landing));
            hasLanding = false;
        }
        Queue(std::move(item));
        m_Changed.notify_all();
    }
}
} // namespace media
