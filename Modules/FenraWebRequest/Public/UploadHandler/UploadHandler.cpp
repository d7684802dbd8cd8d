/*
 * Serves a request body from one private copy of the bytes and an atomic read position. Read
 * copies bytes out and moves the position itself, while GetChunk lends a pointer and leaves the
 * move to a later Advance.
 */
#include "Modules/FenraWebRequest/Public/UploadHandler/UploadHandler.h"

#include <algorithm>
#include <cstring>

#include "Modules/FenraWebRequest/Public/HandlerWrapper.h"

UploadHandler::~UploadHandler()
{
    SetScriptingObject(nullptr);
}

void UploadHandler::Release()
{
    ReleaseHandler(this, m_RefCount);
}

void UploadHandler::SetScriptingObject(ScriptingObjectPtr wrapper)
{
    BindHandlerWrapper(*this, m_Wrapper, wrapper);
}

UploadHandlerRaw::UploadHandlerRaw(const void* data, size_t length) : m_Data(kMemWebRequest)
{
    m_Data.resize_uninitialized(length, true);
    if (length != 0)
        std::memcpy(m_Data.data(), data, length);
}

uint32_t UploadHandlerRaw::Read(void* buffer, uint32_t size, uint32_t count)
{
    if (m_Data.empty())
        return kReadError;
    const uint64_t position = GetPosition();
    // Advance does not clamp, so the position can lie past the end; without this test the
    // subtraction below would wrap.
    if (position >= m_Data.size())
        return 0;
    // Widened first, because the product of two 32-bit values can exceed 32 bits.
    const uint64_t copied = std::min<uint64_t>(uint64_t(size) * count, m_Data.size() - position);
    std::memcpy(buffer, m_Data.data() + position, copied);
    Advance(copied);
    return static_cast<uint32_t>(copied);
}

const uint8_t* UploadHandlerRaw::GetChunk(uint64_t* length)
{
    const uint64_t remaining = GetRemainingSize();
    *length = remaining;
    return remaining != 0 ? m_Data.data() + GetPosition() : nullptr;
}

uint64_t UploadHandlerRaw::GetRemainingSize() const
{
    const uint64_t position = GetPosition();
    return position < m_Data.size() ? m_Data.size() - position : 0;
}

float UploadHandlerRaw::GetProgress() const
{
    // An empty body counts as fully sent, which also avoids 0 / 0.
    if (m_Data.empty())
        return 1.0f;
    return std::min(1.0f, float(double(GetPosition()) / double(m_Data.size())));
}
