#include "Runtime/Objects/PreloadManager.h"

#include <chrono>
#include <climits>

#include "Platform/Host/Clock.h"
#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Objects/ScenePlayerService.h"
#include "Runtime/Objects/UnloadUnusedAssets.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingThreads.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"

namespace
{
PreloadManager* s_PreloadManager = nullptr;

constexpr int kLoadingThreadPriority = 1;
constexpr size_t kLoadingThreadTempBlock = 256 * 1024;
constexpr size_t kLoadingThreadStack = 128 * 1024;
constexpr int kLoadingThreadProcessorMask = 1;
constexpr int kCatchUpTimeoutSeconds = 10;

uint64_t NowTicks()
{
    return static_cast<uint64_t>(PlatformHost::GetTimeSinceStartup() * 1e9);
}

float TicksToMs(uint64_t ticks)
{
    return static_cast<float>(static_cast<double>(ticks) / 1e6);
}

// The loading thread is attached to the managed runtime, so a collection on
// the main thread would have to stop it; while it sleeps it is parked instead
// (its stack is still scanned), and no collection waits on a sleeper.
void WaitParked(PlatformSemaphore& semaphore)
{
    ScriptingThreadBlockedWait([](void* waited) { static_cast<PlatformSemaphore*>(waited)->WaitForSignal(); },
                               &semaphore);
}

// Waits until the main thread lets the loading thread go on.
void PassParked(Mutex& holdBack)
{
    ScriptingThreadBlockedWait(
        [](void* held) {
            static_cast<Mutex*>(held)->Lock();
            static_cast<Mutex*>(held)->Unlock();
        },
        &holdBack);
}
} // namespace

int GetIntegrationBudgetForPriority(int priority)
{
    switch (priority)
    {
    case 0: return 2;
    case 1: return 4;
    case 2: return 10;
    case 3: return 4;
    case 4: return 50;
    default: return 4;
    }
}

// Unused assets ------------------------------------------------------------------

namespace
{
void UnloadIdleSerializedFiles()
{
    if (PathNamePersistentManager* persistent = GetPathNamePersistentManagerPtr())
        persistent->UnloadIdleSerializedFiles();
}
}

// On the virtual clock the files close at integration, on the main thread, while
// the loading thread waits for it: which files are idle, and where the line that
// counts them falls among the main thread's, then repeat from run to run.
void UnloadUnusedAssetsOperation::Perform()
{
    if (!PlatformHost::IsVirtualClockSet())
        UnloadIdleSerializedFiles();
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    if (PlatformHost::IsVirtualClockSet())
        UnloadIdleSerializedFiles();
    GarbageCollectUnusedAssets(m_Flag != 0);
    SetProgress(1.0f);
}

UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(int32_t flag)
{
    auto* operation =
        FENRA_NEW(UnloadUnusedAssetsOperation, kMemDefault)(kMemDefault, flag);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

// The manager --------------------------------------------------------------------

PreloadManager::PreloadManager() : m_LoadingQueue(kMemFile), m_IntegrationQueue(kMemFile)
{
    m_WorkSemaphore.Create();
    m_IntegrationSemaphore.Create();
    m_Thread.SetName("FenraPreload");
    m_Thread.SetPriority(kLoadingThreadPriority);
}

PreloadManager::~PreloadManager()
{
    StopLoadingThread();
    m_IntegrationSemaphore.Destroy();
    m_WorkSemaphore.Destroy();
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    {
        Mutex::AutoLock lock(m_QueueMutex);
        operation->AddRef();
        m_LoadingQueue.push_back(operation);
    }
    m_WorkSemaphore.Signal();
}

void PreloadManager::StartLoadingThread(bool dontStart)
{
    if (dontStart || m_Thread.IsRunning())
        return;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_LoadingQueue.empty())
            return;
    }
    // Managed objects may be made while loading.
    m_ScriptingDomain = ScriptingDomainGet();
    m_Thread.SetStackAllocatorSize(kLoadingThreadTempBlock);
    m_Thread.Run(&LoadingThreadEntry, this, kLoadingThreadStack, kLoadingThreadProcessorMask);
}

void* PreloadManager::LoadingThreadEntry(void* self)
{
    PreloadManager& manager = *static_cast<PreloadManager*>(self);
    ScriptingThreadPtr scriptingThread =
        manager.m_ScriptingDomain != nullptr ? ScriptingThreadAttach(manager.m_ScriptingDomain) : nullptr;
    for (;;)
    {
        WaitParked(manager.m_WorkSemaphore);
        PassParked(manager.m_HoldBackMutex);
        GlobalCallbacks::Get().loadingThreadPass.Invoke();
        if (manager.m_Thread.IsQuitSignaled())
            break;
        manager.PerformOneOperation();
        // The thread's temporary block shrinks back once nothing is left on it.
        if (BaseAllocator* temporary = GetMemoryManager().GetAllocator(kMemTempAlloc))
            temporary->FrameMaintenance(false);
    }
    if (scriptingThread != nullptr)
        ScriptingThreadDetach(scriptingThread);
    return nullptr;
}

void PreloadManager::PerformOneOperation()
{
    PreloadManagerOperation* operation = nullptr;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_LoadingQueue.empty())
            return;
        size_t best = 0;
        for (size_t i = 1; i < m_LoadingQueue.size(); ++i)
        {
            if (m_LoadingQueue[i]->GetPriority() > m_LoadingQueue[best]->GetPriority())
                best = i;
        }
        operation = m_LoadingQueue[best];
        m_LoadingQueue.erase(m_LoadingQueue.begin() + best);
        m_IntegrationQueue.push_back(operation);
    }
    operation->m_StartTime = NowTicks();
    operation->Perform();
    operation->m_LoadDuration = NowTicks() - operation->m_StartTime;
    const bool loadNext = operation->CanLoadNextBeforeIntegration();
    operation->SetState(PreloadManagerOperation::kPerformed);
    if (!loadNext)
        WaitParked(m_IntegrationSemaphore);
}

PreloadManagerOperation* PreloadManager::FirstToIntegrate()
{
    Mutex::AutoLock lock(m_QueueMutex);
    return m_IntegrationQueue.empty() ? nullptr : m_IntegrationQueue.front();
}

void PreloadManager::RemoveFromIntegrationQueue(PreloadManagerOperation* operation)
{
    Mutex::AutoLock lock(m_QueueMutex);
    for (size_t i = 0; i < m_IntegrationQueue.size(); ++i)
    {
        if (m_IntegrationQueue[i] == operation)
        {
            m_IntegrationQueue.erase(m_IntegrationQueue.begin() + i);
            return;
        }
    }
}

bool PreloadManager::UpdatePreloading(int flags, int budgetMs)
{
    StartLoadingThread((flags & kDontStartAndForceActivation) != 0);
    ScenePlayerService& player = ServiceRegistry::Get<ScenePlayerService>();
    player.AsyncUploadStep();
    if (player.IsProceduralProcessing())
    {
        player.UpdateProcedural((flags & kDontStartAndForceActivation) != 0);
        if ((flags & kInStepWithWorkers) != 0)
            player.WaitForProceduralWorker(kCatchUpTimeoutSeconds);
    }

    PreloadManagerOperation* operation = FirstToIntegrate();
    if (operation == nullptr)
        return false;
    const int32_t state = operation->GetState();

    const uint64_t sliceStart = NowTicks();
    const bool integrated = operation->IntegrateTimeSliced(budgetMs);
    operation->m_IntegrationTime += NowTicks() - sliceStart;
    if (!integrated)
        return false;

    const bool activationAllowed = (flags & (kDontStartAndForceActivation | kForceActivation)) != 0 ||
                                   operation->GetAllowSceneActivation();
    if (state != PreloadManagerOperation::kPerformed || !activationAllowed || (flags & kTimeSlicedStepOnly) != 0)
        return false;

    RemoveFromIntegrationQueue(operation);
    const uint64_t mainStart = NowTicks();
    operation->IntegrateMainThread();
    m_LastTookWholeStep = operation->TakesWholeIntegrationStep();
    const uint64_t mainDuration = NowTicks() - mainStart;
    if (!operation->CanLoadNextBeforeIntegration())
        m_IntegrationSemaphore.Signal();
    operation->ReportTimings(TicksToMs(operation->m_LoadDuration), TicksToMs(mainDuration),
                             TicksToMs(operation->m_IntegrationTime), TicksToMs(NowTicks() - operation->m_StartTime));
    operation->SetState(PreloadManagerOperation::kDone);
    operation->InvokeCompletionEvent();
    operation->Release();
    return true;
}

void PreloadManager::UpdatePreloadingSingleStep(bool inStepWithLoadingThread)
{
    bool mustComplete = false;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        for (const auto* queue : {&m_LoadingQueue, &m_IntegrationQueue})
        {
            for (PreloadManagerOperation* operation : *queue)
                mustComplete |= operation->MustCompleteNextFrame();
        }
    }
    if (mustComplete)
    {
        WaitForAllAsyncOperationsToComplete();
        return;
    }
    const int budget = GetIntegrationBudgetForPriority(m_Thread.GetPriority());
    const double start = PlatformHost::GetTimeSinceStartup();
    int remaining = budget;
    // A scene's activation or a collection uses up the budget whatever the clock says (the virtual clock stands
    // still within a frame): the next operation then takes its time-sliced step only, and integrates next frame.
    bool budgetUsedUp = false;
    for (;;)
    {
        if (inStepWithLoadingThread)
            WaitForLoadingThreadToCatchUp();
        const int flags = (inStepWithLoadingThread ? kInStepWithWorkers : 0) | (budgetUsedUp ? kTimeSlicedStepOnly : 0);
        if (!UpdatePreloading(flags, remaining))
            break;
        budgetUsedUp = m_LastTookWholeStep;
        remaining = budget - static_cast<int>((PlatformHost::GetTimeSinceStartup() - start) * 1000.0);
        if (remaining <= 0)
            break;
    }
    GlobalCallbacks::Get().afterLoadingIntegration.Invoke(false);
}

bool PreloadManager::IsLoadingOrQueued()
{
    return GetQueuedCount() != 0;
}

size_t PreloadManager::GetQueuedCount()
{
    Mutex::AutoLock lock(m_QueueMutex);
    return m_LoadingQueue.size() + m_IntegrationQueue.size();
}

void PreloadManager::WaitForAllAsyncOperationsToComplete()
{
    const int priority = m_Thread.GetPriority();
    m_Thread.SetPriority(4);
    while (IsLoadingOrQueued())
    {
        UpdatePreloading(kForceActivation, 16);
        Thread::Sleep(0.01);
        Thread::Sleep(0.001);
        GlobalCallbacks::Get().afterLoadingIntegration.Invoke(IsLoadingOrQueued());
    }
    m_Thread.SetPriority(priority);
}

void PreloadManager::WaitForLoadingThreadToCatchUp()
{
    StartLoadingThread(false);
    // Real time: the virtual clock stands still within a frame.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(kCatchUpTimeoutSeconds);
    for (;;)
    {
        {
            Mutex::AutoLock lock(m_QueueMutex);
            if (m_LoadingQueue.empty() && m_IntegrationQueue.empty())
                return;
            if (!m_IntegrationQueue.empty() &&
                m_IntegrationQueue.front()->GetState() != PreloadManagerOperation::kQueued)
                return;
        }
        if (!m_Thread.IsRunning() || std::chrono::steady_clock::now() >= giveUp)
            return;
        Thread::Sleep(0.0002);
    }
}

void PreloadManager::StopLoadingThread()
{
    m_Thread.SignalQuit();
    m_WorkSemaphore.Signal();
    for (;;)
    {
        bool integrationPending;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            integrationPending = !m_IntegrationQueue.empty();
        }
        if (!m_Thread.IsRunning() && !integrationPending)
            break;
        UpdatePreloading(kDontStartAndForceActivation, INT_MAX);
        Thread::Sleep(0.01);
    }
    m_Thread.WaitForExit(false);

    // What was never performed is cancelled; it counts as done so that no waiter hangs.
    dynamic_array<PreloadManagerOperation*> cancelled(kMemTempAlloc);
    {
        Mutex::AutoLock lock(m_QueueMutex);
        cancelled.swap(m_LoadingQueue);
    }
    for (PreloadManagerOperation* operation : cancelled)
    {
        operation->CancelCompletion();
        operation->SetState(PreloadManagerOperation::kDone);
        operation->Release();
    }
}

PreloadManager& GetPreloadManager()
{
    if (s_PreloadManager == nullptr)
        s_PreloadManager = FENRA_NEW(PreloadManager, kMemFile)();
    return *s_PreloadManager;
}

PreloadManager* GetPreloadManagerPtr()
{
    return s_PreloadManager;
}

void DestroyPreloadManager()
{
    if (s_PreloadManager == nullptr)
        return;
    PreloadManager* manager = s_PreloadManager;
    FENRA_DELETE(manager, kMemFile);
    s_PreloadManager = nullptr;
}
