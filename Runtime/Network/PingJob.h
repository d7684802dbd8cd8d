#pragma once

// One ICMP echo to an address, measured on a job worker. The record is
// shared by whoever asked, the network manager's queue and the job; its
// fields are read and written under its mutex, and the last holder's
// Release frees it.

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Threads/Mutex.h"

class PingRecord
{
public:
    // One holder (the caller).
    static PingRecord* Create(const char* address);
    void Retain() { m_References.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    // Milliseconds of the echo, -1 until measured or after a failure.
    int32_t GetTime();
    bool IsDone();
    core::string GetAddress();

    // The job's body: sends one echo request and waits up to 1 second for the answer.
    static void Run(void* record);

private:
    PingRecord() = default;
    void Finish(int32_t time);

    Mutex m_Mutex;
    core::string m_Address{kMemNetworkTransport};
    int32_t m_Time = -1;
    bool m_Done = false;
    std::atomic<int32_t> m_References{1};
};

// The Internet checksum (RFC 1071) of the bytes.
uint16_t InternetChecksum(const uint8_t* bytes, size_t length);
