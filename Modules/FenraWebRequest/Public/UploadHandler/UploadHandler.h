#pragma once

// Where a web request takes the request body from. Reference-counted like
// the download handler; rewound before every send.

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Scripting/Backend/ScriptingObjectHandle.h"

class UploadHandler
{
public:
    // What Read answers for a handler that has no bytes at all.
    static constexpr uint32_t kReadError = 0xFFFFFFFFu;

    UploadHandler() = default;
    virtual ~UploadHandler();
    UploadHandler(const UploadHandler&) = delete;
    UploadHandler& operator=(const UploadHandler&) = delete;

    virtual void OnScriptingObjectUnbound() {}
    virtual void OnScriptingObjectBound() {}
    virtual void Rewind() = 0;
    // Copies up to size * count bytes; the count copied, 0 at the end.
    virtual uint32_t Read(void* buffer, uint32_t size, uint32_t count) = 0;
    // The unread bytes, or null and 0.
    virtual const uint8_t* GetChunk(uint64_t* length) = 0;
    virtual void Advance(uint64_t count) = 0;
    virtual uint64_t GetRemainingSize() const = 0;
    virtual const uint8_t* GetData() const = 0;
    virtual uint64_t GetPosition() const = 0;
    virtual float GetProgress() const = 0;
    virtual void OnBytesSent(uint64_t /*totalBytesSent*/) {}

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_acq_rel); }
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    void SetScriptingObject(ScriptingObjectPtr wrapper);
    const core::string& GetContentType() const { return m_ContentType; }

protected:
    std::atomic<int32_t> m_RefCount{1};
    ScriptingObjectHandle m_Wrapper;
    core::string m_ContentType{kMemWebRequest};
};

// Sends a private copy of a byte array.
class UploadHandlerRaw : public UploadHandler
{
public:
    UploadHandlerRaw(const void* data, size_t length);

    void Rewind() override { m_Position.store(0, std::memory_order_release); }
    uint32_t Read(void* buffer, uint32_t size, uint32_t count) override;
    const uint8_t* GetChunk(uint64_t* length) override;
    void Advance(uint64_t count) override { m_Position.fetch_add(count, std::memory_order_acq_rel); }
    uint64_t GetRemainingSize() const override;
    const uint8_t* GetData() const override { return m_Data.empty() ? nullptr : m_Data.data(); }
    uint64_t GetPosition() const override { return m_Position.load(std::memory_order_acquire); }
    float GetProgress() const override;

private:
    dynamic_array<uint8_t> m_Data;
    std::atomic<uint64_t> m_Position{0};
};
