#pragma once

// The process's list of live web requests (not retained), aborted at
// shutdown, and the per-frame step of the main-thread delivery handlers.
// One manager per process, in a runtime static; the module's initialize
// callback starts it and installs its per-frame step in the player loop.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Threads/Mutex.h"

class FenraWebRequest;
class FenraWebRequestAsyncOperation;

// A handler serviced on the main thread every frame until it reports it finished.
class WebRequestDeliveryHandler
{
public:
    virtual ~WebRequestDeliveryHandler() = default;
    // True when finished: it is then removed from the list.
    virtual bool Service() = 0;
};

class FenraWebRequestManager
{
public:
    FenraWebRequestManager() = default;
    virtual ~FenraWebRequestManager() = default;
    FenraWebRequestManager(const FenraWebRequestManager&) = delete;
    FenraWebRequestManager& operator=(const FenraWebRequestManager&) = delete;

    void Initialize();
    // Main thread. Aborts every listed request still in progress, waits (a
    // little) for their steps to end, runs the completions of the requests
    // that ended, and drops the references that managed operation objects
    // hold (the runtime finalises nothing after it).
    void Shutdown();
    // Lists the request; logs an error (and does not list it) before Initialize.
    void AddRequest(FenraWebRequest* request);
    void RemoveRequest(FenraWebRequest* request);
    void AddDeliveryHandler(WebRequestDeliveryHandler* handler);
    // The operations handed to scripts, not retained.
    void AddScriptOperation(FenraWebRequestAsyncOperation* operation);
    void RemoveScriptOperation(FenraWebRequestAsyncOperation* operation);
    // Main thread, every frame.
    void Update();

    bool IsInitialized() const { return m_Initialized; }
    size_t LiveRequestCount();

protected:
    virtual void OnInitialize() {}
    virtual void OnShutdown() {}

private:
    bool AnyRequestInProgress();
    void FinishEndedRequests();

    dynamic_array<WebRequestDeliveryHandler*> m_DeliveryHandlers{kMemWebRequest};
    Mutex m_DeliveryMutex;
    bool m_Initialized = false;
    dynamic_array<FenraWebRequest*> m_Requests{kMemWebRequest};
    dynamic_array<FenraWebRequestAsyncOperation*> m_ScriptOperations{kMemWebRequest};
    Mutex m_RequestsMutex;
};

FenraWebRequestManager& GetFenraWebRequestManager();
// Null once the runtime's cleanup destroyed it.
FenraWebRequestManager* GetFenraWebRequestManagerIfExists();

// The module's registration (the build's module list) and its callbacks.
void RegisterModule_WebRequest();
void WebRequestModuleInitialize();
void WebRequestModuleCleanup();
