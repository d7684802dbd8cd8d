#pragma once

// Serves a local file URL through the virtual file system: GET only, in
// 32 KB chunks, synchronously on the worker that runs the send step.

#include <atomic>

#include "Modules/FenraWebRequest/Public/FenraWebRequestTransport.h"

// "file:///path", "file://localhost/path" and "file://127.0.0.1/path" (ASCII case ignored).
bool IsLocalFileUrl(const char* url);
// The path the file system opens: the scheme and a loopback host removed, nothing decoded.
core::string LocalPathFromUrl(const char* url);

class TransportVFS : public FenraWebRequestTransport
{
public:
    static constexpr uint32_t kChunkSize = 32768;

    void Abort() override { m_Aborted.store(true, std::memory_order_release); }
    void ReleaseConnection() override {}
    void StopConnection() override {}
    int32_t GetCurrentError() const override;
    int32_t Send(const TransportRequest& request) override;
    int32_t GetError() const override { return 0; }
    int64_t GetResponseCode() const override { return m_ResponseCode; }
    bool IsSynchronous() const override { return true; }

private:
    std::atomic<bool> m_Aborted{false};
    int64_t m_ResponseCode = 0;
};
