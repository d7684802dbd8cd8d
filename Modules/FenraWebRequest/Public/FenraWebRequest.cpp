#include "Modules/FenraWebRequest/Public/FenraWebRequest.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "Modules/FenraWebRequest/Public/FenraWebRequestManager.h"
#include "Modules/FenraWebRequest/Public/TransportVFS.h"
#include "Modules/FenraWebRequest/Public/TransportiPhone.h"
#include "Runtime/Core/Jobs/BackgroundJobQueue.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Version.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Backend/ScriptingThreads.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Utilities/StringFormat.h"

#define FENRA_WEB_PROTO_TEMPLATE                                                                                 \
    template<class TTransport, class TRefCounter, class TRedirect, class TResponses, class TDownload, class TUpload, \
             class THeaders, class TAsyncOperation>
#define FENRA_WEB_PROTO                                                                                        \
    FenraWebRequestProto<TTransport, TRefCounter, TRedirect, TResponses, TDownload, TUpload, THeaders, \
                         TAsyncOperation>

int32_t RedirectHelper::SetRedirectLimit(int32_t limit)
{
    if (limit > kMaximumLimit || uint32_t(limit) < uint32_t(m_Count))
        return kWebErrorRedirectLimitInvalid;
    m_Limit = limit < 0 ? -1 : limit;
    return 0;
}

bool RedirectHelper::OnRedirect(int64_t)
{
    ++m_Count;
    return m_Limit != -1 && m_Count > m_Limit;
}

FENRA_WEB_PROTO_TEMPLATE
FENRA_WEB_PROTO::FenraWebRequestProto()
{
    SetState(kWebRequestModifiable);
}

FENRA_WEB_PROTO_TEMPLATE
FENRA_WEB_PROTO::~FenraWebRequestProto()
{
    if (m_DownloadHandler != nullptr)
        m_DownloadHandler->Release();
    if (m_UploadHandler != nullptr)
        m_UploadHandler->Release();
    FENRA_DELETE(Transport(), kMemWebRequest);
}

FENRA_WEB_PROTO_TEMPLATE
void FENRA_WEB_PROTO::Release()
{
    if (!m_RefCount.Release())
        return;
    Abort();
    FENRA_DELETE(this, kMemWebRequest);
}

FENRA_WEB_PROTO_TEMPLATE
int32_t FENRA_WEB_PROTO::SetUrl(const char* url)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    m_Url.assign(url);
    return 0;
}

FENRA_WEB_PROTO_TEMPLATE
int32_t FENRA_WEB_PROTO::SetMethod(int32_t method)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    m_CustomMethod.clear();
    m_Method = method;
    return 0;
}

FENRA_WEB_PROTO_TEMPLATE
int32_t FENRA_WEB_PROTO::SetCustomMethod(const char* method)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    m_CustomMethod.assign(method);
    m_Method = kWebRequestMethodCustom;
    return 0;
}

FENRA_WEB_PROTO_TEMPLATE
int32_t FENRA_WEB_PROTO::SetChunked(bool chunked)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    m_Chunked = chunked;
    return 0;
}

FENRA_WEB_PROTO_TEMPLATE
int32_t FENRA_WEB_PROTO::SetRequestHeader(const char* name, const char* value)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    return m_RequestHeaders.SetValidatedHeader(name, value, true);
}

FENRA_WEB_PROTO_TEMPLATE
int32_t FENRA_WEB_PROTO::SetUploadHandler(TUpload* handler)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    if (handler == m_UploadHandler)
        return 0;
    if (m_UploadHandler != nullptr)
        m_UploadHandler->Release();
    m_UploadHandler = handler;
    if (handler != nullptr)
        handler->Retain();
    return 0;
}

FENRA_WEB_PROTO_TEMPLATE
int32_t FENRA_WEB_PROTO::SetDownloadHandler(TDownload* handler)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    if (handler == m_DownloadHandler)
        return 0;
    if (m_DownloadHandler != nullptr)
        m_DownloadHandler->Release();
    m_DownloadHandler = handler;
    if (handler != nullptr)
        handler->Retain();
    return 0;
}

FENRA_WEB_PROTO_TEMPLATE
int32_t FENRA_WEB_PROTO::SetTimeoutMs(uint64_t timeoutMs)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    m_TimeoutMs = timeoutMs;
    return 0;
}

FENRA_WEB_PROTO_TEMPLATE
int32_t FENRA_WEB_PROTO::SetRedirectLimit(int32_t limit)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    return m_Redirect.SetRedirectLimit(limit);
}

FENRA_WEB_PROTO_TEMPLATE
int64_t FENRA_WEB_PROTO::GetResponseCode() const
{
    const StatusHelper* last = m_Responses.Last();
    return last != nullptr ? last->GetStatusCode() : 0;
}

FENRA_WEB_PROTO_TEMPLATE
float FENRA_WEB_PROTO::GetDownloadProgress() const
{
    if (IsDone())
        return 1.0f;
    return m_DownloadHandler != nullptr ? m_DownloadHandler->GetProgress() : 0.0f;
}

FENRA_WEB_PROTO_TEMPLATE
uint64_t FENRA_WEB_PROTO::GetDownloadedBytes() const
{
    return m_DownloadHandler != nullptr ? m_DownloadHandler->GetReceivedBytes() : 0;
}

FENRA_WEB_PROTO_TEMPLATE
float FENRA_WEB_PROTO::GetUploadProgress() const
{
    if (IsDone())
        return 1.0f;
    return m_UploadHandler != nullptr ? m_UploadHandler->GetProgress() : 0.0f;
}

FENRA_WEB_PROTO_TEMPLATE
uint64_t FENRA_WEB_PROTO::GetUploadedBytes() const
{
    return m_UploadHandler != nullptr ? m_UploadHandler->GetPosition() : 0;
}

FENRA_WEB_PROTO_TEMPLATE
int64_t FENRA_WEB_PROTO::StoreError(int64_t code)
{
    int64_t current = m_Error.load(std::memory_order_acquire);
    while (current < kWebErrorUnknown && !m_Error.compare_exchange_weak(current, code, std::memory_order_acq_rel))
    {
    }
    return m_Error.load(std::memory_order_acquire);
}

FENRA_WEB_PROTO_TEMPLATE
int32_t FENRA_WEB_PROTO::BeginWebRequest()
{
    if (!IsModifiable())
        return kWebErrorAlreadySent;
    const int64_t earlier = GetError();
    if (IsWebError(earlier))
    {
        if (m_AsyncOperation != nullptr)
        {
            m_AsyncOperation->Release();
            m_AsyncOperation = nullptr;
        }
        SetState(earlier == kWebErrorGenericHttpError ? kWebRequestHttpError : kWebRequestNetworkError);
        return static_cast<int32_t>(earlier);
    }
    m_ScriptingDomain = IsScriptingRuntimeActive() ? ScriptingDomainGet() : nullptr;
    m_Steps.push_back(&FinishStep);
    m_Steps.push_back(&SendStep);
    m_Steps.push_back(&PrepareStep);
    SetState(kWebRequestInProgress);
    Retain();
    ScheduleSteps();
    return 0;
}

FENRA_WEB_PROTO_TEMPLATE
void FENRA_WEB_PROTO::ScheduleSteps()
{
    // Under the request's lock: the transport's thread schedules the next run
    // while the thread that scheduled the last one may still be storing its fence.
    Mutex::AutoLock lock(m_Mutex);
    m_JobFence = GetBackgroundJobQueue().ScheduleJob(&RunStepsJob, this);
}

FENRA_WEB_PROTO_TEMPLATE
void FENRA_WEB_PROTO::RunStepsJob(void* request)
{
    static_cast<FenraWebRequestProto*>(request)->RunSteps();
}

FENRA_WEB_PROTO_TEMPLATE
void FENRA_WEB_PROTO::RunSteps()
{
    m_Mutex.Lock();
    while (!m_Steps.empty())
    {
        Step step = m_Steps.back();
        m_Steps.pop_back();
        if (step == nullptr)
        {
            // A barrier: an event schedules the next run.
            m_Mutex.Unlock();
            return;
        }
        step(*this);
    }
    m_Mutex.Unlock();
    Release();
}

FENRA_WEB_PROTO_TEMPLATE
void FENRA_WEB_PROTO::PrepareStep(FenraWebRequestProto& request)
{
    auto prepare = [&request]() -> int64_t {
        if (IsWebError(request.GetError()))
            return request.GetError();
        if (request.m_UploadHandler != nullptr)
        {
            request.m_UploadHandler->Rewind();
            if (request.m_RequestHeaders.Find("Content-Type") == nullptr)
            {
                const core::string& type = request.m_UploadHandler->GetContentType();
                request.m_RequestHeaders.SetHeader("Content-Type",
                                                   type.empty() ? "application/octet-stream" : type.c_str(), true);
            }
        }
        request.m_RequestHeaders.SetHeader(kWebRequestVersionHeader, FENRA_VERSION, true);
        if (IsWebError(request.GetError()))
            return request.GetError();
        if (request.m_DownloadHandler != nullptr)
        {
            const int32_t started = request.m_DownloadHandler->OnStart();
            if (IsWebError(request.GetError()))
                return request.GetError();
            if (started >= 1)
                return request.StoreError(started);
        }
        if (request.Transport() == nullptr)
            request.m_Transport.store(request.CreateTransport(), std::memory_order_release);
        if (IsWebError(request.GetError()))
            request.Transport()->Abort();
        return request.Transport()->GetCurrentError();
    };
    request.StoreError(prepare());
}

FENRA_WEB_PROTO_TEMPLATE
bool FENRA_WEB_PROTO::ShouldSend() const
{
    if (GetError() != 0)
        return false;
    const StatusHelper* last = m_Responses.Last();
    return last == nullptr || !last->IsFinalStatus();
}

FENRA_WEB_PROTO_TEMPLATE
void FENRA_WEB_PROTO::SendStep(FenraWebRequestProto& request)
{
    if (!request.ShouldSend())
        return;
    if (request.m_UploadHandler != nullptr)
        request.m_UploadHandler->Rewind();
    const StatusHelper* previous = request.m_Responses.Last();
    const bool sendBody =
        previous == nullptr || !previous->IsRedirectStatus() || previous->GetStatusCode() == 307;
    TransportRequest description;
    description.url = request.m_Url;
    description.timeoutMs = request.m_TimeoutMs;
    description.method = request.m_Method;
    description.customMethod = request.m_CustomMethod;
    description.chunked = request.m_Chunked;
    description.headers = &request.m_RequestHeaders;
    description.uploadHandler = sendBody ? request.m_UploadHandler : nullptr;
    description.downloadHandler = request.m_DownloadHandler;
    description.response = &request.m_Responses.AddResponse();
    description.request = static_cast<FenraWebRequest*>(&request);
    const int64_t error = request.StoreError(request.Transport()->Send(description));
    if (IsWebError(error))
    {
        if (StatusHelper* last = request.m_Responses.Last())
            last->SetStatusCode(request.Transport()->GetResponseCode());
        return;
    }
    if (!request.Transport()->IsSynchronous())
    {
        request.m_Steps.push_back(nullptr);
        return;
    }
    request.StoreError(request.HandleFinalResponse());
}

FENRA_WEB_PROTO_TEMPLATE
void FENRA_WEB_PROTO::OnTransportDone(int32_t code)
{
    Mutex::AutoLock lock(m_Mutex);
    if (!IsWebError(StoreError(code)))
        StoreError(HandleFinalResponse());
    else if (StatusHelper* last = m_Responses.Last())
        last->SetStatusCode(Transport()->GetResponseCode());
    ScheduleSteps();
}

FENRA_WEB_PROTO_TEMPLATE
int32_t FENRA_WEB_PROTO::HandleFinalResponse()
{
    StatusHelper* last = m_Responses.Last();
    last->SetStatusCode(Transport()->GetResponseCode());
    if (!last->IsRedirectStatus())
        return Transport()->GetError();
    if (m_Redirect.OnRedirect(last->GetStatusCode()))
        return kWebErrorTooManyRedirects;
    if (last->Headers().Find("Location") == nullptr)
        return kWebErrorInvalidRedirect;
    m_Steps.push_back(&SendStep);
    m_Steps.push_back(&RedirectMethodStep);
    m_Steps.push_back(nullptr);
    StartResolveRedirect();
    return 0;
}

FENRA_WEB_PROTO_TEMPLATE
void FENRA_WEB_PROTO::StartResolveRedirect()
{
    if (m_ScriptingDomain != nullptr)
        GetBackgroundJobQueue().ScheduleJob(&ResolveRedirectJob, this);
    else
        GetBackgroundJobQueue().ScheduleMainThreadJob(&ResolveRedirectJob, this);
}

FENRA_WEB_PROTO_TEMPLATE
void FENRA_WEB_PROTO::ResolveRedirectJob(void* request)
{
    auto& self = *static_cast<FenraWebRequestProto*>(request);
    if (self.m_ScriptingDomain != nullptr)
    {
        AttachCurrentThreadToScripting(self.m_ScriptingDomain);
        self.ResolveRedirect();
        DetachCurrentThreadFromScripting();
    }
    else
        self.ResolveRedirect();
    self.ScheduleSteps();
}

FENRA_WEB_PROTO_TEMPLATE
void FENRA_WEB_PROTO::ResolveRedirect()
{
    Mutex::AutoLock lock(m_Mutex);
    const core::string* location = m_Responses.Last()->Headers().Find("Location");
    const FenraWebRequestScriptingClasses* classes =
        IsScriptingRuntimeActive() ? GetFenraWebRequestScriptingClasses() : nullptr;
    if (location == nullptr || classes == nullptr || classes->redirectTo == nullptr)
    {
        ErrorString("FenraWebRequest redirect failed: the managed URL resolver is not available");
        m_Url.clear();
        return;
    }
    ScriptingInvocation invocation(classes->redirectTo);
    invocation.AddString(m_Url.c_str());
    invocation.AddString(location->c_str());
    invocation.logException = false;
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&exception);
    if (exception != nullptr)
    {
        LogScriptingException(exception, 0, "FenraWebRequest redirect failed: ");
        m_Url.clear();
        return;
    }
    m_Url = ScriptingStringToCoreString(reinterpret_cast<ScriptingStringPtr>(result));
}

FENRA_WEB_PROTO_TEMPLATE
void FENRA_WEB_PROTO::RedirectMethodStep(FenraWebRequestProto& request)
{
    if (RedirectHelper::RequiresGet(request.Transport()->GetResponseCode()))
    {
        request.m_Method = kWebRequestMethodGet;
        if (request.m_DownloadHandler == nullptr)
            WarningString(FormatString("Redirect to %s expects a GET, but DownloadHandler is not set",
                                       request.m_Url.c_str()).c_str());
    }
    request.StoreError(request.Transport()->GetError());
}

FENRA_WEB_PROTO_TEMPLATE
void FENRA_WEB_PROTO::FinishStep(FenraWebRequestProto& request)
{
    if (request.Transport() != nullptr)
    {
        if (!IsWebError(request.GetError()))
            request.Transport()->StopConnection();
        request.Transport()->ReleaseConnection();
    }
    if (TDownload* handler = request.m_DownloadHandler)
    {
        while (handler->IsBusy())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (IsWebError(request.GetError()))
            handler->OnAbort();
        else
        {
            handler->PrepareCompletion();
            if (handler->NeedsMainThreadCompletion())
            {
                request.m_Steps.push_back(&CompleteStep);
                request.m_Steps.push_back(nullptr);
                GetBackgroundJobQueue().ScheduleMainThreadJob(&CompleteContentOnMainThread, &request);
                return;
            }
            handler->OnCompleteContent();
        }
    }
    CompleteStep(request);
}

FENRA_WEB_PROTO_TEMPLATE
void FENRA_WEB_PROTO::CompleteContentOnMainThread(void* request)
{
    auto& self = *static_cast<FenraWebRequestProto*>(request);
    self.m_DownloadHandler->OnCompleteContent();
    self.ScheduleSteps();
}

namespace
{
void InvokeWebRequestCompletion(void* operation)
{
    auto* asyncOperation = static_cast<AsyncOperation*>(operation);
    asyncOperation->InvokeCompletionEvent();
    asyncOperation->Release();
}
}

FENRA_WEB_PROTO_TEMPLATE
void FENRA_WEB_PROTO::CompleteStep(FenraWebRequestProto& request)
{
    if (request.m_DownloadHandler != nullptr)
        request.StoreError(request.m_DownloadHandler->GetErrorCode());
    const int64_t error = request.GetError();
    request.SetState(!IsWebError(error) ? kWebRequestDone
                     : error == kWebErrorGenericHttpError ? kWebRequestHttpError
                                                          : kWebRequestNetworkError);
    if (request.m_AsyncOperation != nullptr)
    {
        GetBackgroundJobQueue().ScheduleMainThreadJob(&InvokeWebRequestCompletion, request.m_AsyncOperation);
        request.m_AsyncOperation = nullptr;
    }
}

FENRA_WEB_PROTO_TEMPLATE
void FENRA_WEB_PROTO::Abort()
{
    const int64_t before = GetError();
    const WebRequestState state = GetState();
    if (state == kWebRequestInProgress)
    {
        // Before the prepare step made the transport, the code stops it.
        if (TTransport* transport = Transport())
            transport->Abort();
        else
            StoreError(kWebErrorAborted);
    }
    else if (state == kWebRequestModifiable)
        StoreError(kWebErrorAborted);
    else
        return;
    if (before != kWebErrorAborted && m_DownloadHandler != nullptr)
        m_DownloadHandler->OnAbort();
}

template class FenraWebRequestProto<FenraWebRequestTransport, AtomicRefCounter, RedirectHelper, ResponseHelper,
                                    DownloadHandler, UploadHandler, HeaderHelper, FenraWebRequestAsyncOperation>;

FenraWebRequest::FenraWebRequest() = default;

FenraWebRequest::~FenraWebRequest()
{
    if (FenraWebRequestManager* manager = GetFenraWebRequestManagerIfExists())
        manager->RemoveRequest(this);
}

FenraWebRequest* FenraWebRequest::Create()
{
    FenraWebRequest* request = FENRA_NEW(FenraWebRequest, kMemWebRequest)();
    GetFenraWebRequestManager().AddRequest(request);
    return request;
}

FenraWebRequestTransport* FenraWebRequest::CreateTransport()
{
    if (IsLocalFileUrl(m_Url.c_str()))
        return FENRA_NEW(TransportVFS, kMemWebRequest)();
    return FENRA_NEW(TransportiPhone, kMemWebRequest)();
}

ScriptingObjectPtr FenraWebRequest::SendFromScript()
{
    if (!IsModifiable())
        RaiseInvalidOperationException("FenraWebRequest has already been sent; cannot begin sending the request again");
    auto* operation = FENRA_NEW(FenraWebRequestAsyncOperation, kMemWebRequest)(this);
    m_AsyncOperation = operation;
    operation->AddRef();
    const int32_t code = BeginWebRequest();
    if (code == kWebErrorOK || code == kWebErrorOKCached)
    {
        const FenraWebRequestScriptingClasses* classes = GetFenraWebRequestScriptingClasses();
        ScriptingObjectPtr wrapper =
            WrapAsyncOperationIn(classes != nullptr ? classes->webRequestAsyncOperation : nullptr, operation);
        if (wrapper != nullptr)
            operation->BindScriptWrapper(wrapper);
        return wrapper;
    }
    operation->Release();
    if (code == kWebErrorAborted)
        return nullptr;
    RaiseInvalidOperationException("%s", GetWebErrorString(code) != nullptr ? GetWebErrorString(code) : "");
}

FenraWebRequestAsyncOperation::FenraWebRequestAsyncOperation(FenraWebRequest* request)
    : AsyncOperation(kMemWebRequest), m_Request(request)
{
    request->Retain();
}

FenraWebRequestAsyncOperation::~FenraWebRequestAsyncOperation()
{
    if (m_ScriptWrapper.HasHandle())
    {
        if (FenraWebRequestManager* manager = GetFenraWebRequestManagerIfExists())
            manager->RemoveScriptOperation(this);
        m_ScriptWrapper.Release();
    }
    if (m_Request != nullptr)
        m_Request->Release();
}

void FenraWebRequestAsyncOperation::BindScriptWrapper(ScriptingObjectPtr wrapper)
{
    m_ScriptWrapper.AcquireWeak(wrapper);
    GetFenraWebRequestManager().AddScriptOperation(this);
}

void FenraWebRequestAsyncOperation::ReleaseScriptReference()
{
    ScriptingObjectPtr wrapper = m_ScriptWrapper.GetTarget();
    if (wrapper == nullptr || ScriptingObjectGetCachedPtr(wrapper) != this)
        return;
    ScriptingObjectSetCachedPtr(wrapper, nullptr);
    Release();
}

bool FenraWebRequestAsyncOperation::IsDone() const
{
    return m_Request == nullptr || m_Request->IsDone();
}

float FenraWebRequestAsyncOperation::GetProgress() const
{
    if (IsDone())
        return 1.0f;
    const int handlers = (m_Request->GetUploadHandler() != nullptr ? 1 : 0) +
                         (m_Request->GetDownloadHandler() != nullptr ? 1 : 0);
    if (handlers == 0)
        return 0.0f;
    const float progress = (m_Request->GetUploadProgress() + m_Request->GetDownloadProgress()) / handlers;
    return std::clamp(progress, 0.0f, 1.0f);
}

void FenraWebRequestAsyncOperation::InvokeCompletionEvent()
{
    AsyncOperation::InvokeCompletionEvent();
    if (m_Request != nullptr)
    {
        FenraWebRequest* request = m_Request;
        m_Request = nullptr;
        request->Release();
    }
}
