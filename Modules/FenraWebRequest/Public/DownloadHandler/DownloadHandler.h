#pragma once

// Where a web request puts the response body. Reference-counted: the managed
// wrapper holds one reference, each request it is attached to another.
// Data arrives on the transport's thread without a lock; the body is read
// only once the request is done.

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Scripting/Backend/ScriptingObjectHandle.h"

class DownloadHandler
{
public:
    DownloadHandler() = default;
    // Unbinds the managed wrapper.
    virtual ~DownloadHandler();
    DownloadHandler(const DownloadHandler&) = delete;
    DownloadHandler& operator=(const DownloadHandler&) = delete;

    virtual void OnScriptingObjectUnbound() {}
    virtual void OnScriptingObjectBound() {}
    // The bytes accepted.
    virtual uint32_t OnReceiveData(const void* data, uint32_t length) = 0;
    virtual void OnReceiveContentLength(uint64_t length) = 0;
    virtual void PrepareCompletion() {}
    virtual void OnCompleteContent() = 0;
    virtual bool NeedsMainThreadCompletion() const { return false; }
    virtual const uint8_t* GetData() const = 0;
    virtual uint64_t GetMemorySize() const = 0;
    virtual uint64_t GetDataLength() const = 0;
    virtual float GetProgress() const = 0;
    // Notes the start time; an error code.
    virtual int32_t OnStart();
    virtual void OnAbort() {}
    virtual bool IsDone() const { return m_Done; }
    virtual int32_t GetErrorCode() const { return 0; }
    virtual bool IsBusy() const { return false; }
    // Seconds until the announced body is in, at the rate so far.
    virtual double GetEstimatedTimeRemaining() const;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_acq_rel); }
    // At zero the handler is destroyed.
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    // Releases the wrapper bound before (calling the unbound hook), then
    // binds this one strongly (calling the bound hook); null leaves none.
    void SetScriptingObject(ScriptingObjectPtr wrapper);
    ScriptingObjectPtr GetScriptingObject() const { return m_Wrapper.GetTarget(); }

    uint64_t GetReceivedBytes() const { return m_ReceivedBytes.load(std::memory_order_acquire); }

protected:
    void AddReceivedBytes(uint64_t count) { m_ReceivedBytes.fetch_add(count, std::memory_order_acq_rel); }

    ScriptingObjectHandle m_Wrapper;
    std::atomic<bool> m_Done{false};
    std::atomic<int32_t> m_RefCount{1};
    std::atomic<uint64_t> m_ReceivedBytes{0};
    double m_StartTime = 0.0;
};

// Keeps the body in memory.
class DownloadHandlerBuffer : public DownloadHandler
{
public:
    DownloadHandlerBuffer() : m_Data(kMemWebRequest) {}

    uint32_t OnReceiveData(const void* data, uint32_t length) override;
    // Reserves that much; never shrinks.
    void OnReceiveContentLength(uint64_t length) override;
    void OnCompleteContent() override { m_Done = true; }
    const uint8_t* GetData() const override { return m_Data.data(); }
    uint64_t GetMemorySize() const override { return m_Data.capacity(); }
    uint64_t GetDataLength() const override { return m_Data.size(); }
    // 1 when done; else the bytes in over the capacity.
    float GetProgress() const override;

private:
    dynamic_array<uint8_t> m_Data;
};
