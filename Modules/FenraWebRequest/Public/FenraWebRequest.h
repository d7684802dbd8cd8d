#pragma once

// The engine's HTTP request. Scripts (through the bindings) and engine code
// create one, set its URL, method, headers and handlers while it is
// modifiable, and send it. Sending runs a stack of steps on the background
// job queue under the request's recursive mutex; the transport, chosen from
// the URL, does the network or file work; the request follows redirects
// itself and ends in a done state. A script's send completes a
// FenraWebRequestAsyncOperation on the main thread.

#include <atomic>
#include <cstdint>

#include "Modules/FenraWebRequest/Public/DownloadHandler/DownloadHandler.h"
#include "Modules/FenraWebRequest/Public/FenraWebRequestTransport.h"
#include "Modules/FenraWebRequest/Public/HeaderHelper.h"
#include "Modules/FenraWebRequest/Public/UploadHandler/UploadHandler.h"
#include "Modules/FenraWebRequest/Public/WebRequestErrors.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Objects/AsyncOperation.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

enum WebRequestState : int32_t
{
    kWebRequestNew = 0,
    kWebRequestModifiable = 1,
    kWebRequestInProgress = 2,
    kWebRequestDone = 3,
    kWebRequestNetworkError = 4,
    kWebRequestHttpError = 5,
};

// The engine version every request sends as "X-Fenra-Version".
inline constexpr const char* kWebRequestVersionHeader = "X-Fenra-Version";

class AtomicRefCounter
{
public:
    void Retain() { m_Count.fetch_add(1, std::memory_order_acq_rel); }
    // True when that was the last reference.
    bool Release() { return m_Count.fetch_sub(1, std::memory_order_acq_rel) == 1; }
    int32_t Count() const { return m_Count.load(std::memory_order_acquire); }

private:
    std::atomic<int32_t> m_Count{1};
};

class RedirectHelper
{
public:
    static constexpr int32_t kDefaultLimit = 32;
    static constexpr int32_t kMaximumLimit = 128;

    // 29 (nothing changes) above 128 or below the redirects followed; a
    // negative limit means none.
    int32_t SetRedirectLimit(int32_t limit);
    // Counts one; true when the limit is now exceeded.
    bool OnRedirect(int64_t statusCode);
    // 302 and 303 turn the next hop into a GET.
    static bool RequiresGet(int64_t statusCode) { return statusCode == 302 || statusCode == 303; }
    int32_t GetLimit() const { return m_Limit; }
    int32_t GetCount() const { return m_Count; }

private:
    int32_t m_Limit = kDefaultLimit;
    int32_t m_Count = 0;
};

template<class TTransport, class TRefCounter, class TRedirect, class TResponses, class TDownload, class TUpload,
         class THeaders, class TAsyncOperation>
class FenraWebRequestProto
{
public:
    using Step = void (*)(FenraWebRequestProto& request);

    FenraWebRequestProto();
    virtual TTransport* CreateTransport() = 0;
    // Lets go of the handlers, the transport and the records.
    virtual ~FenraWebRequestProto();
    FenraWebRequestProto(const FenraWebRequestProto&) = delete;
    FenraWebRequestProto& operator=(const FenraWebRequestProto&) = delete;

    // 0 when the steps were scheduled; 35 when not modifiable; the earlier
    // error when one was set before (the request is then done).
    virtual int32_t BeginWebRequest();
    virtual void Abort();
    virtual float GetDownloadProgress() const;
    virtual uint64_t GetDownloadedBytes() const;
    virtual float GetUploadProgress() const;
    virtual uint64_t GetUploadedBytes() const;

    void Retain() { m_RefCount.Retain(); }
    // At the last reference: Abort, then the request is destroyed.
    void Release();

    // The setters answer 31 outside the modifiable state, else 0 (or the header's code).
    int32_t SetUrl(const char* url);
    const core::string& GetUrl() const { return m_Url; }
    int32_t SetMethod(int32_t method);
    int32_t SetCustomMethod(const char* method);
    int32_t GetMethod() const { return m_Method; }
    const core::string& GetCustomMethod() const { return m_CustomMethod; }
    int32_t SetChunked(bool chunked);
    int32_t SetRequestHeader(const char* name, const char* value);
    int32_t SetUploadHandler(TUpload* handler);
    int32_t SetDownloadHandler(TDownload* handler);
    TUpload* GetUploadHandler() const { return m_UploadHandler; }
    TDownload* GetDownloadHandler() const { return m_DownloadHandler; }
    // Engine callers only (scripts have no timeout); 0 means none.
    int32_t SetTimeoutMs(uint64_t timeoutMs);
    int32_t SetRedirectLimit(int32_t limit);

    int64_t GetError() const { return m_Error.load(std::memory_order_acquire); }
    WebRequestState GetState() const { return WebRequestState(m_State.load(std::memory_order_acquire)); }
    bool IsModifiable() const { return GetState() == kWebRequestModifiable; }
    bool IsDone() const { return GetState() >= kWebRequestDone; }
    // The status of the last response record, 0 without one.
    int64_t GetResponseCode() const;
    const THeaders& GetRequestHeaders() const { return m_RequestHeaders; }
    const TResponses& GetResponses() const { return m_Responses; }
    int32_t GetRefCount() const { return m_RefCount.Count(); }

    // An asynchronous transport's end of one hop, on its thread.
    void OnTransportDone(int32_t code);

protected:
    // Writes the code unless an error (2 or more) is stored already; the stored code.
    int64_t StoreError(int64_t code);
    void SetState(WebRequestState state) { m_State.store(state, std::memory_order_release); }
    TTransport* Transport() const { return m_Transport.load(std::memory_order_acquire); }
    void ScheduleSteps();
    void RunSteps();
    int32_t HandleFinalResponse();
    void StartResolveRedirect();
    void ResolveRedirect();
    bool ShouldSend() const;

    static void RunStepsJob(void* request);
    static void ResolveRedirectJob(void* request);
    static void CompleteContentOnMainThread(void* request);
    static void PrepareStep(FenraWebRequestProto& request);
    static void SendStep(FenraWebRequestProto& request);
    static void RedirectMethodStep(FenraWebRequestProto& request);
    static void FinishStep(FenraWebRequestProto& request);
    static void CompleteStep(FenraWebRequestProto& request);

    TRefCounter m_RefCount;
    // Written once by the prepare step; an abort from the main thread reads it.
    std::atomic<TTransport*> m_Transport{nullptr};
    TRedirect m_Redirect;
    THeaders m_RequestHeaders;
    TResponses m_Responses;
    TDownload* m_DownloadHandler = nullptr;
    TUpload* m_UploadHandler = nullptr;
    core::string m_Url{kMemWebRequest};
    int32_t m_Method = kWebRequestMethodGet;
    core::string m_CustomMethod{kMemWebRequest};
    std::atomic<int64_t> m_Error{0};
    std::atomic<int32_t> m_State{kWebRequestNew};
    dynamic_array<Step> m_Steps{kMemWebRequest};
    Mutex m_Mutex;
    ScriptingDomainPtr m_ScriptingDomain = nullptr;
    TAsyncOperation* m_AsyncOperation = nullptr;
    JobFence m_JobFence;
    uint64_t m_TimeoutMs = 0;
    bool m_Chunked = false;
};

class FenraWebRequestAsyncOperation;

using FenraWebRequestDefaultProto = FenraWebRequestProto<FenraWebRequestTransport, AtomicRefCounter, RedirectHelper,
                                                         ResponseHelper, DownloadHandler, UploadHandler, HeaderHelper,
                                                         FenraWebRequestAsyncOperation>;

template<class TPlatformTransport>
class FenraWebRequestDefaultBase : public FenraWebRequestDefaultProto
{
};

class TransportiPhone;

class FenraWebRequestiPhone : public FenraWebRequestDefaultBase<TransportiPhone>
{
};

class FenraWebRequest : public FenraWebRequestiPhone
{
public:
    // A new modifiable request with one reference, listed with the manager.
    static FenraWebRequest* Create();
    // Leaves the manager's list.
    ~FenraWebRequest() override;

    // The local file transport for a local file URL, else the network one.
    FenraWebRequestTransport* CreateTransport() override;

    // The script's send: the managed FenraWebRequestAsyncOperation, or null
    // (code 17); raises InvalidOperationException for any other refusal.
    ScriptingObjectPtr SendFromScript();

private:
    FenraWebRequest();
    friend class FenraWebRequestAsyncOperation;
};

// Completes on the main thread when the request is done; holds a reference on it.
class FenraWebRequestAsyncOperation : public AsyncOperation
{
public:
    explicit FenraWebRequestAsyncOperation(FenraWebRequest* request);
    ~FenraWebRequestAsyncOperation() override;

    bool IsDone() const override;
    // 1 when done; otherwise the mean of the handlers' progress.
    float GetProgress() const override;
    // The base completion, then the request is let go.
    void InvokeCompletionEvent() override;

    FenraWebRequest* GetRequest() const { return m_Request; }

    // The managed object of a script's send, whose finaliser drops its reference.
    void BindScriptWrapper(ScriptingObjectPtr wrapper);
    // At shutdown, when the runtime will finalise nothing more: takes the
    // pointer out of a wrapper that still exists and drops its reference.
    void ReleaseScriptReference();

private:
    FenraWebRequest* m_Request;
    // Weak: empty once the wrapper was collected (its finaliser then releases).
    ScriptingObjectHandle m_ScriptWrapper;
};
