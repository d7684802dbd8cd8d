#pragma once

// One analytics event on its way to the archive: its JSON text, how its
// container is to be delivered, and a reference count shared between the
// services client, the producer and the containers that keep it.

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/String.h"

namespace FenraEngine::CloudWebService
{
class SessionDataProducer;

// How a container is posted: the dispatcher's protocol, protocol 1 or 2, or
// each event alone to its own URL.
enum QueuedEventFormat : int32_t
{
    kEventFormatConfigured = 0,
    kEventFormatGrouped = 1,
    kEventFormatLines = 2,
    kEventFormatOwnUrl = 3,
};

class QueuedEvent
{
public:
    // Closes the container after this event; saves it at once.
    static constexpr int32_t kCloseContainer = 1;
    static constexpr int32_t kSaveContainer = 2;

    // Count 1; freed by the last Release.
    static QueuedEvent* Create();
    void Retain() { m_RefCount.fetch_add(1, std::memory_order_acq_rel); }
    void Release();

    core::string eventText{kMemString};
    // Only with kEventFormatOwnUrl.
    core::string url{kMemString};
    int32_t flags = 0;
    SessionDataProducer* owner = nullptr;
    int32_t formatCode = kEventFormatConfigured;

private:
    std::atomic<int32_t> m_RefCount{1};
};
}
