#pragma once

// Decodes a movie ahead of its player on a thread of its own: the reader's
// frames and sound, in stream order, wait in a short queue for the player's
// thread to take them. A seek starts the queue afresh from its time, and the
// frames before the one shown at that time are dropped on the worker, so the
// first frame taken after a seek is the one it lands on.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Platform/MediaKit/MediaReader.h"

namespace media
{
struct DecodedItem
{
    enum class Kind
    {
        kVideo,
        kAudio,
        // The reader is spent (error empty) or failed (error set); nothing follows until a seek.
        kEnd,
    };
    Kind kind = Kind::kEnd;
    VideoFrame frame;
    AudioChunk chunk;
    std::string error;
};

class DecodeWorker
{
public:
    // Starts the thread over the reader; null with the reason in error when it cannot start.
    static std::unique_ptr<DecodeWorker> Start(std::unique_ptr<Reader> reader, std::string& error);
    // Stops the thread and waits for it.
    ~DecodeWorker();
    DecodeWorker(const DecodeWorker&) = delete;
    DecodeWorker& operator=(const DecodeWorker&) = delete;

    // Decoding goes on from the movie time; what was decoded before is dropped.
    void Seek(double movieTime);
    // The next item in stream order. Without wait, false when none is decoded yet; with wait it waits for
    // one. False, at once, once the end was taken (until a seek).
    bool Take(DecodedItem& item, bool wait);

private:
    explicit DecodeWorker(std::unique_ptr<Reader> reader);
    void Run();
    bool QueueIsFull() const;
    void Queue(DecodedItem&& item);

    // Used by the worker thread only.
    std::unique_ptr<Reader> m_Reader;

    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    // Under m_Mutex from here on.
    std::deque<DecodedItem> m_Queue;
    int m_QueuedFrames = 0;
    // What a seek dropped, freed by the worker: a frame's pixels are megabytes.
    std::deque<DecodedItem> m_Dropped;
    // Renewed by each seek: the worker drops what it decoded for an older one.
    uint64_t m_Generation = 0;
    bool m_SeekPending = false;
    double m_SeekTime = 0.0;
    // The end is queued or taken: the worker waits for a seek.
    bool m_Ended = false;
    bool m_Stopping = false;

    std::thread m_Thread;
};
} // namespace media
