#include "Modules/FenraWebRequest/Public/FenraWebRequestManager.h"

#include <chrono>
#include <thread>

#include "Modules/FenraWebRequest/Public/FenraWebRequest.h"
#include "Runtime/Core/Callbacks/ModuleCallbacks.h"
#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/Core/Jobs/BackgroundJobQueue.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerLoop.h"

namespace
{
RuntimeStatic<FenraWebRequestManager> s_WebRequestManager(kMemWebRequest, "WebRequest", "FenraWebRequestManager",
                                                         kRuntimeStaticCreateOnRuntimeInitialize);

// How long the shutdown waits for aborted requests to end their steps.
constexpr int kShutdownWaitMs = 2000;

void WebRequestBindings() {}

void WebRequestManagerUpdateSlot()
{
    GetFenraWebRequestManager().Update();
}

// Moves the last entry into the removed one's place.
template<class T>
bool RemoveUnordered(dynamic_array<T>& list, T entry)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i] != entry)
            continue;
        list[i] = list.back();
        list.pop_back();
        return true;
    }
    return false;
}
}

FenraWebRequestManager& GetFenraWebRequestManager()
{
    return s_WebRequestManager.Get();
}

FenraWebRequestManager* GetFenraWebRequestManagerIfExists()
{
    return s_WebRequestManager.GetIfExists();
}

void FenraWebRequestManager::Initialize()
{
    if (m_Initialized)
        return;
    m_Initialized = true;
    OnInitialize();
}

void FenraWebRequestManager::Shutdown()
{
    if (!m_Initialized)
        return;
    dynamic_array<FenraWebRequestAsyncOperation*> operations(kMemTempAlloc);
    {
        Mutex::AutoLock lock(m_RequestsMutex);
        for (FenraWebRequest* request : m_Requests)
            if (request->GetState() == kWebRequestInProgress)
                request->Abort();
    }
    FinishEndedRequests();
    {
        Mutex::AutoLock lock(m_RequestsMutex);
        operations.assign(m_ScriptOperations.begin(), m_ScriptOperations.end());
    }
    // A release may destroy the operation, which then leaves the list.
    for (FenraWebRequestAsyncOperation* operation : operations)
        operation->ReleaseScriptReference();
    // Those its script still holds are forgotten: one freed after the shutdown would stay listed, stale, into
    // the next start.
    {
        Mutex::AutoLock lock(m_RequestsMutex);
        m_ScriptOperations.clear();
    }
    OnShutdown();
    m_Initialized = false;
}

bool FenraWebRequestManager::AnyRequestInProgress()
{
    Mutex::AutoLock lock(m_RequestsMutex);
    for (FenraWebRequest* request : m_Requests)
        if (request->GetState() == kWebRequestInProgress)
            return true;
    return false;
}

void FenraWebRequestManager::FinishEndedRequests()
{
    BackgroundJobQueue* queue = GetBackgroundJobQueueIfExists();
    if (queue == nullptr)
        return;
    // Aborted requests end their steps on the job threads, some of which wait for the main thread.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kShutdownWaitMs);
    while (AnyRequestInProgress())
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            WarningString("Web requests still in progress at shutdown; their operations are not freed");
            break;
        }
        queue->ExecuteMainThreadJobs();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A request that ended holds its operation until the operation's completion runs on the main thread,
    // and the operation holds the request: the completions not yet run let both go.
    queue->ExecuteMainThreadJobs();
}

void FenraWebRequestManager::AddRequest(FenraWebRequest* request)
{
    if (!m_Initialized)
    {
        ErrorString("Cannot create web request without initializing the system");
        return;
    }
    Mutex::AutoLock lock(m_RequestsMutex);
    m_Requests.push_back(request);
    OnInitialize();
}

void FenraWebRequestManager::RemoveRequest(FenraWebRequest* request)
{
    Mutex::AutoLock lock(m_RequestsMutex);
    if (RemoveUnordered(m_Requests, request))
        OnShutdown();
}

void FenraWebRequestManager::AddScriptOperation(FenraWebRequestAsyncOperation* operation)
{
    Mutex::AutoLock lock(m_RequestsMutex);
    m_ScriptOperations.push_back(operation);
}

void FenraWebRequestManager::RemoveScriptOperation(FenraWebRequestAsyncOperation* operation)
{
    Mutex::AutoLock lock(m_RequestsMutex);
    RemoveUnordered(m_ScriptOperations, operation);
}

void FenraWebRequestManager::AddDeliveryHandler(WebRequestDeliveryHandler* handler)
{
    Mutex::AutoLock lock(m_DeliveryMutex);
    m_DeliveryHandlers.push_back(handler);
}

void FenraWebRequestManager::Update()
{
    Mutex::AutoLock lock(m_DeliveryMutex);
    for (size_t i = 0; i < m_DeliveryHandlers.size();)
    {
        if (m_DeliveryHandlers[i]->Service())
        {
            m_DeliveryHandlers[i] = m_DeliveryHandlers.back();
            m_DeliveryHandlers.pop_back();
        }
        else
            ++i;
    }
}

size_t FenraWebRequestManager::LiveRequestCount()
{
    Mutex::AutoLock lock(m_RequestsMutex);
    return m_Requests.size();
}

void RegisterModule_WebRequest()
{
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    callbacks.initialize.Register(&WebRequestModuleInitialize);
    callbacks.bindings.Register(&WebRequestBindings);
    callbacks.cleanup.Register(&WebRequestModuleCleanup);
}

void WebRequestModuleInitialize()
{
    GetFenraWebRequestManager().Initialize();
    GetPlayerLoopCallbacks().slots[kPlayerLoopWebRequestUpdate] = &WebRequestManagerUpdateSlot;
}

void WebRequestModuleCleanup()
{
    if (FenraWebRequestManager* manager = GetFenraWebRequestManagerIfExists())
        manager->Shutdown();
    GetPlayerLoopCallbacks().slots[kPlayerLoopWebRequestUpdate] = nullptr;
}
