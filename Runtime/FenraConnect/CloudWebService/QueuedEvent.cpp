#include "Runtime/FenraConnect/CloudWebService/QueuedEvent.h"

#include "Runtime/Core/Allocator/Memory.h"

namespace FenraEngine::CloudWebService
{
QueuedEvent* QueuedEvent::Create()
{
    return FENRA_NEW(QueuedEvent, kMemCloudService)();
}

void QueuedEvent::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        FENRA_DELETE(this, kMemCloudService);
}
}
