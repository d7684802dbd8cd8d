#pragma once

// What a web request hands its transport for one send, and the interface of
// every transport (the network one and the local file one).

#include <cstdint>

#include "Runtime/Core/Containers/String.h"

class DownloadHandler;
class FenraWebRequest;
class HeaderHelper;
class ResponseHelper;
class StatusHelper;
class UploadHandler;

enum WebRequestMethod : int32_t
{
    kWebRequestMethodGet = 0,
    kWebRequestMethodPost = 1,
    kWebRequestMethodPut = 2,
    kWebRequestMethodHead = 3,
    kWebRequestMethodCustom = 4,
};

struct TransportRequest
{
    core::string url{kMemWebRequest};
    uint64_t timeoutMs = 0;
    int32_t method = kWebRequestMethodGet;
    core::string customMethod{kMemWebRequest};
    bool chunked = false;
    const HeaderHelper* headers = nullptr;
    // Null after a redirect that drops the body.
    UploadHandler* uploadHandler = nullptr;
    DownloadHandler* downloadHandler = nullptr;
    // The record of this hop.
    StatusHelper* response = nullptr;
    FenraWebRequest* request = nullptr;
};

template<class Headers, class Download, class Upload, class Responses>
class TransportProto
{
public:
    virtual ~TransportProto() = default;
    virtual void Abort() = 0;
    virtual void ReleaseConnection() = 0;
    virtual void StopConnection() = 0;
    // 17 once aborted, else what the transport noted so far.
    virtual int32_t GetCurrentError() const = 0;
    // An error code; an asynchronous transport reports the end later.
    virtual int32_t Send(const TransportRequest& request) = 0;
    virtual int32_t GetError() const = 0;
    virtual int64_t GetResponseCode() const = 0;
    virtual bool IsSynchronous() const = 0;
};

class FenraWebRequestTransport : public TransportProto<HeaderHelper, DownloadHandler, UploadHandler, ResponseHelper>
{
};
