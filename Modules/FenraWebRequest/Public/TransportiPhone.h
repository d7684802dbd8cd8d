#pragma once

// Carries a web request over the platform layer's connections. The platform
// layer runs each connection on its own threads and reports status, headers,
// data, upload progress, failure and the end here; the transport records
// them in the current response record, forwards data to the download
// handler, maps platform errors, applies its timeout and reports the end of
// each hop to the request exactly once. Redirects come as responses with a
// "Location" header; the request decides.

#include <atomic>
#include <cstdint>

#include "Modules/FenraWebRequest/Public/FenraWebRequestTransport.h"
#include "Modules/FenraWebRequest/Public/WebConnectionService.h"

class TransportiPhone : public FenraWebRequestTransport
{
public:
    TransportiPhone() = default;
    ~TransportiPhone() override;

    void Abort() override { AbortWithCode(17); }
    void ReleaseConnection() override;
    void StopConnection() override;
    int32_t GetCurrentError() const override { return m_Error.load(std::memory_order_acquire); }
    int32_t Send(const TransportRequest& request) override;
    // 10 for a final response of 400 or more, else the error field.
    int32_t GetError() const override;
    int64_t GetResponseCode() const override;
    bool IsSynchronous() const override { return false; }

    // Reports of the platform layer, on its threads.
    void OnResponse(int64_t status);
    void OnResponseHeader(const char* name, const char* value);
    void OnHeadersComplete(uint64_t expectedLength);
    void OnData(const void* bytes, uint32_t length, uint64_t expectedLength);
    void OnFailed(int64_t platformCode);
    void OnFinished();
    void OnBytesSent(uint64_t totalBytesSent);
    const uint8_t* GetUploadChunk(uint64_t* length);
    void AdvanceUpload(uint64_t count);

    void AbortWithCode(int32_t code);

    // The request error of a platform error code.
    static int32_t MapPlatformError(int64_t platformCode);

private:
    // True when the deadline passed (the transport is then aborted with 14).
    bool TimedOut();
    // Clears the pending flag; true for the one caller that cleared it.
    bool TakePendingCompletion() { return m_CompletionPending.exchange(false, std::memory_order_acq_rel); }
    void ReportDone();

    FenraWebRequest* m_Owner = nullptr;
    UploadHandler* m_UploadHandler = nullptr;
    std::atomic<DownloadHandler*> m_DownloadHandler{nullptr};
    StatusHelper* m_Response = nullptr;
    WebConnectionHandle m_Connection = nullptr;
    std::atomic<bool> m_Aborted{false};
    std::atomic<bool> m_CompletionPending{false};
    std::atomic<int32_t> m_Error{0};
    double m_StartTime = 0.0;
    double m_Timeout = 0.0;
};
