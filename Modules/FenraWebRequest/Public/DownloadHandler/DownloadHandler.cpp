#include "Modules/FenraWebRequest/Public/DownloadHandler/DownloadHandler.h"

#include <algorithm>
#include <cstring>

#include "Modules/FenraWebRequest/Public/HandlerWrapper.h"

#include "Platform/Host/Clock.h"

DownloadHandler::~DownloadHandler()
{
    SetScriptingObject(nullptr);
}

int32_t DownloadHandler::OnStart()
{
    m_StartTime = PlatformHost::GetTimeSinceStartup();
    return 0;
}

double DownloadHandler::GetEstimatedTimeRemaining() const
{
    const double elapsed = std::max(PlatformHost::GetTimeSinceStartup() - m_StartTime, 0.1);
    const uint32_t received = static_cast<uint32_t>(GetReceivedBytes());
    const double rate = received / elapsed;
    const int64_t remaining = std::max<int64_t>(int64_t(uint32_t(GetDataLength())) - received, 0);
    return rate > 0.0 ? remaining / rate : (remaining > 0 ? 1e30 : 0.0);
}

void DownloadHandler::Release()
{
    ReleaseHandler(this, m_RefCount);
}

void DownloadHandler::SetScriptingObject(ScriptingObjectPtr wrapper)
{
    BindHandlerWrapper(*this, m_Wrapper, wrapper);
}

uint32_t DownloadHandlerBuffer::OnReceiveData(const void* data, uint32_t length)
{
    const size_t size = m_Data.size();
    if (size + length > m_Data.capacity())
        m_Data.reserve(std::max<size_t>(m_Data.capacity() * 2, size + length));
    m_Data.resize_uninitialized(size + length);
    if (length != 0)
        std::memcpy(m_Data.data() + size, data, length);
    AddReceivedBytes(length);
    return length;
}

void DownloadHandlerBuffer::OnReceiveContentLength(uint64_t length)
{
    if (length > m_Data.capacity())
        m_Data.reserve(length);
}

float DownloadHandlerBuffer::GetProgress() const
{
    if (IsDone())
        return 1.0f;
    if (m_Data.capacity() == 0)
        return 0.0f;
    return std::min(1.0f, float(double(m_Data.size()) / double(m_Data.capacity())));
}
