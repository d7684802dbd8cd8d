// The procedural system's queues, the hand-over to its worker and the
// main-thread update; what the worker's commands run is in SubstanceLinking.cpp.
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image/ImageSizes.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/ProceduralLoadingService.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/SubstanceLinking.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Set by CreateSubstanceSystem and cleared by DestroySubstanceSystem. SubstanceLoading uses it
// without a null check, so that service may be installed only while this is set.
SubstanceSystem* s_SubstanceSystem = nullptr;

// Commands carry instance IDs rather than pointers, because a material can be destroyed between
// posting and execution. The result is null when the object is gone or is of another type, so
// callers test it.
ProceduralMaterial* FindProceduralMaterial(int32_t id)
{
    return dynamic_cast<ProceduralMaterial*>(Object::FindLiveObject(id));
}

bool IsDoNothingBehavior(int32_t behavior)
{
    return behavior == kProceduralLoadingDoNothing || behavior == kProceduralLoadingDoNothingAndCache;
}

void UpdateSubstanceSystemOfFrame()
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->Update(false);
}

// What scene loading, below, asks of the system; installed while it exists.
class SubstanceLoading final : public ProceduralLoadingService
{
public:
    void AddPendingLoad() override { s_SubstanceSystem->AddPendingLoad(); }
    bool IsProcessing() override { return s_SubstanceSystem->IsProcessing(); }
    void Update(bool skipAnimation) override { s_SubstanceSystem->Update(skipAnimation); }
    void WaitForWorker(double timeoutSeconds) override { s_SubstanceSystem->WaitForWorkerBatch(timeoutSeconds); }
};

SubstanceLoading s_SubstanceLoading;

void DestroyRecord(SubstanceRequestData* record)
{
    FENRA_DELETE(record, kMemSubstance);
}

void DestroyOutput(ProceduralGeneratedOutput* output)
{
    FENRA_DELETE(output, kMemSubstance);
}

// A command's own heap data, freed when it is dropped without running.
void DropCommand(const SubstanceCommand& command)
{
    if (command.record != nullptr)
        DestroyRecord(command.record);
    if (command.output != nullptr)
        DestroyOutput(command.output);
}
}

SubstanceSystem* GetSubstanceSystem()
{
    return s_SubstanceSystem;
}

void CreateSubstanceSystem()
{
    CreateSubstanceSystem(true);
}

// A second call does nothing, so the first choice about the worker stands. Without a worker
// thread, batches are still handed over by Update but run inside WaitUntilIdle.
void CreateSubstanceSystem(bool startWorker)
{
    if (s_SubstanceSystem != nullptr)
        return;
    s_SubstanceSystem = FENRA_NEW(SubstanceSystem, kMemSubstance)(startWorker);
    // The pointer is already set here, because the frame callback and the loading service both
    // reach the system through it.
    GetPlayerLoopSubsystemCalls().updateProceduralMaterials = &UpdateSubstanceSystemOfFrame;
    ServiceRegistry::Install<ProceduralLoadingService>(s_SubstanceLoading);
}

void DestroySubstanceSystem()
{
    if (s_SubstanceSystem == nullptr)
        return;
    PlayerLoopSubsystemCalls& calls = GetPlayerLoopSubsystemCalls();
    // Cleared only if it is still this system's callback, so a callback installed by someone else
    // survives.
    if (calls.updateProceduralMaterials == &UpdateSubstanceSystemOfFrame)
        calls.updateProceduralMaterials = nullptr;
    ServiceRegistry::Uninstall<ProceduralLoadingService>(s_SubstanceLoading);
    // The global pointer keeps referring to the system while the destructor runs, and is cleared
    // afterwards.
    FENRA_DELETE(s_SubstanceSystem, kMemSubstance);
    s_SubstanceSystem = nullptr;
}

SubstanceSystem::SubstanceSystem(bool startWorker) : m_HasWorkerThread(startWorker)
{
    m_KitContext.allocate = &SubstanceSystem::OnMalloc;
    m_KitContext.output = &SubstanceSystem::OnKitOutput;
    m_KitContext.image = &SubstanceSystem::OnKitImageInput;
    m_KitContext.userData = this;
    // Both semaphores must exist before the worker starts, since its first action is to wait on
    // one of them.
    m_WakeSemaphore.Create();
    m_ReleaseSemaphore.Create();
    SubstanceCommand enable;
    enable.kind = kSubstanceEnable;
    // This is the first command in the worker queue, so generation is enabled before any record
    // queued later is looked at. Until it runs, GenerateRecord skips its records.
    Post(m_WorkerQueue, enable);
    if (!m_HasWorkerThread)
        return;
    m_Worker.SetName("Procedural Worker");
    m_Worker.Run(&SubstanceSystem::RunWorker, this);
}

SubstanceSystem::~SubstanceSystem()
{
    // The worker finishes its batch; what is left queued is dropped.
    if (m_HasWorkerThread)
    {
        // Also ends a wait for an image that no update will serve.
        m_Quit = true;
        // The worker may be blocked in OnKitImageInput or waiting for the main queue lock, and
        // both waits use this semaphore. Signalling on every pass lets it wake, see the quit flag
        // or the free lock, and finish its batch.
        while (m_WorkerBusy.load() != 0)
        {
            m_ReleaseSemaphore.Signal();
            Thread::Sleep(0.001);
        }
        // The worker now sleeps on the wake semaphore. This signal finds no batch to run, so
        // RunWorker goes on to read the quit flag and returns.
        m_WakeSemaphore.Signal();
        m_Worker.WaitForExit(false);
    }
    // No batch runs any more (an unthreaded system's handed batch is dropped below), so a kit handle
    // whose last record is dropped is released at once rather than queued for a worker.
    m_WorkerBusy.store(0);
    // This may be the last share of the active linked substance. It is dropped after the busy flag
    // was cleared, so ReleaseKitHandle takes its direct path.
    m_ActiveHold.reset();
    for (SubstanceCommandQueue* queue : {&m_WorkerQueue, &m_WorkerBatch, &m_MainQueue})
        for (const SubstanceCommand& command : *queue)
            DropCommand(command);
    // Records whose add command has run but whose pack command has not are owned by this list
    // alone, so the queues above do not cover them.
    for (SubstanceRequestData* record : m_PendingPackList)
        DestroyRecord(record);
    for (auto& [materialID, uploads] : m_UploadQueue)
        for (const SubstanceUpload& upload : uploads)
            DestroyOutput(upload.output);
    m_UploadQueue.clear();
    m_GeneratedOutputs.clear();
    m_WakeSemaphore.Destroy();
    m_ReleaseSemaphore.Destroy();
}

void* SubstanceSystem::RunWorker(void* userData)
{
    auto& system = *static_cast<SubstanceSystem*>(userData);
    while (true)
    {
        system.m_WakeSemaphore.WaitForSignal();
        // A batch handed over before the quit still ends its busy state.
        system.RunWorkerBatch();
        if (system.m_Quit.load())
            return nullptr;
    }
}

// The busy flag says who owns m_WorkerBatch: at 1 the batch belongs to whoever runs it, at 0
// Update may swap a new one in. A wake-up without a batch returns here.
void SubstanceSystem::RunWorkerBatch()
{
    if (m_WorkerBusy.load() == 0)
        return;
    ProcessCommands(m_WorkerBatch);
    // Must come last, since the main thread may swap the batch vector as soon as this is visible.
    m_WorkerBusy.store(0);
}

// Posting and executing ----------------------------------------------------------------------------

void SubstanceSystem::Post(SubstanceCommandQueue& queue, const SubstanceCommand& command)
{
    // Counted before the command is in the queue, so IsProcessing cannot miss it. The queue itself
    // is not locked here: the caller must own it, which for the main queue means holding its lock.
    m_PendingCommands.fetch_add(1);
    // Capacity doubles from one: 1, 2, 4, 8 and so on.
    if (queue.size() == queue.capacity())
        queue.reserve(queue.capacity() == 0 ? 1 : queue.capacity() * 2);
    queue.push_back(command);
}

void SubstanceSystem::ProcessCommands(SubstanceCommandQueue& queue)
{
    // Executing a command must not append to the queue being walked, as growth would invalidate
    // the iteration. Main queue commands therefore post to the worker queue, and worker commands
    // to the main queue.
    for (const SubstanceCommand& command : queue)
    {
        Execute(command);
        // Subtracted after execution, so follow-up commands or waiting outputs are already counted
        // and the system does not look idle in between.
        m_PendingCommands.fetch_sub(1);
    }
    // An unusually large batch gives its storage back, while up to 32 commands keep theirs for
    // reuse.
    if (queue.size() > 32)
        queue.clear_dealloc();
    else
        queue.clear();
}

// Runs on the thread that processes the queue the command was posted to. Records and outputs
// carried by a command change owner here: each case frees them, passes them on or stores them.
void SubstanceSystem::Execute(const SubstanceCommand& command)
{
    switch (command.kind)
    {
    case kSubstanceAddMaterialToHandle: AddMaterialToHandle(command.handle, command.materialID); break;
    case kSubstanceReleaseRecord: ReleaseRecord(command.record); break;
    case kSubstanceLogError:
    {
        const ProceduralMaterial* material = FindProceduralMaterial(command.materialID);
        ErrorStringWithInstanceID(FormatString("%s Material(%s) Error Code (%u)", command.message,
                                               material != nullptr ? material->GetName() : "INVALID", command.value)
                                      .c_str(),
                                  command.materialID);
        break;
    }
    case kSubstancePackPending: PackPendingRecords(); break;
    case kSubstanceEnable: m_Enabled.store(1); break;
    case kSubstanceGenerate: GenerateRecord(command.record); break;
    case kSubstanceRequeueAndRelease:
        // By now the earlier apply commands of the batch have queued their generations, so the
        // release queued here lands behind them in the worker queue.
        if (ProceduralMaterial* material = FindProceduralMaterial(command.materialID))
            QueueSubstance(*material, true);
        break;
    case kSubstanceAddToPackList: m_PendingPackList.push_back(command.record); break;
    case kSubstanceApplyAndGenerate:
        // A null result means the material has been destroyed. The record is freed in either case,
        // and there is nothing left to generate.
        if (ProceduralMaterial* material = ApplyRecordToMaterial(command.record))
            QueueSubstance(*material, false);
        break;
    case kSubstanceReleaseKitHandle: SubstanceReleaseRenderHandle(command.handle); break;
    case kSubstanceApplyRecord: ApplyRecordToMaterial(command.record); break;
    case kSubstanceQueueUpload:
        // The value field carries the texture's instance ID, cast to unsigned by GenerateRecord
        // and cast back here. The upload queue now owns the output until UploadQueuedOutputs
        // destroys it.
        m_UploadQueue[command.materialID].push_back(SubstanceUpload{int32_t(command.value), command.output});
        m_OutputsWaiting.fetch_add(1);
        break;
    case kSubstanceWaitOnFence:
        // Polled: the device's own wait shares its wake-ups with the main thread's waits.
        while (IsGfxDeviceCreated() && !GetGfxDevice().HasCPUFencePassed(command.value))
            Thread::Sleep(0.001);
        // Balances the increment made when the fence was posted, and also runs when there is no
        // device to poll.
        m_FencesOutstanding.fetch_sub(1);
        break;
    case kSubstanceSkipGeneration:
        if (ProceduralMaterial* material = FindProceduralMaterial(command.materialID))
            material->DecrementPendingGenerations();
        break;
    default: break;
    }
}

// Consumes the record whether or not the material still exists, so callers must not touch it
// afterwards.
ProceduralMaterial* SubstanceSystem::ApplyRecordToMaterial(SubstanceRequestData* record)
{
    ProceduralMaterial* material = FindProceduralMaterial(record->materialID);
    if (material != nullptr)
        material->ApplyWorkerRecord(*record);
    DestroyRecord(record);
    return material;
}

// Main thread ----------------------------------------------------------------------------------------

void SubstanceSystem::QueueSubstance(ProceduralMaterial& material, bool releaseMemory)
{
    // With a kit handle, the work goes to the worker as a generation or a memory release. Without
    // one, the material is queued for packing first and generated once the packed record comes
    // back.
    SubstanceRequestData& data = material.GetSubstanceData();
    if ((data.m_Flags & kProceduralFailed) != 0 || material.CheckIfFrozen("QueueSubstance"))
        return;
    // Packing and generation read the package: a material without its data (a clone before its copy) waits.
    if (data.packageData == nullptr)
        return;
    const LinkedSubstance* linked = data.linkedSubstance.get();
    if (linked != nullptr && linked->handle != nullptr)
    {
        if (releaseMemory)
            ReleaseCachedImageInputs(linked->handle);
        const int32_t kind = releaseMemory ? kSubstanceReleaseRecord : kSubstanceGenerate;
        // Looks for equivalent work that has not been handed over yet, to avoid queuing it twice.
        // Commands already in the worker's batch are not in this queue and are left alone.
        for (SubstanceCommand& queued : m_WorkerQueue)
        {
            if (queued.kind != kind || queued.record == nullptr)
                continue;
            // One release per linked substance is enough, even when several materials share it.
            if (releaseMemory && queued.record->linkedSubstance.get() == linked)
                return;
            if (!releaseMemory && queued.record->materialID == data.materialID)
            {
                // The queued record is refreshed with the newest inputs, so several changes before
                // the next hand-over cost one generation. The extra pending count is dropped
                // because only that one generation will report back.
                material.CopyForWorker(*queued.record);
                material.DecrementPendingGenerations();
                return;
            }
        }
        SubstanceCommand command;
        command.kind = kind;
        command.record = FENRA_NEW(SubstanceRequestData, kMemSubstance)();
        material.CopyForWorker(*command.record);
        Post(m_WorkerQueue, command);
        return;
    }
    const int32_t behavior = data.m_LoadingBehavior;
    // Must be set before QueueForPacking copies the material. PackPendingRecords reads the flag
    // from the copy to tell an explicit request from a load that should not generate.
    if (IsPlayModeActive() && IsDoNothingBehavior(behavior))
        data.m_Flags |= kProceduralGenerationRequested;
    // True means an add command for this material was already waiting, so the count of this second
    // request has no completion of its own.
    if (QueueForPacking(material) && !(IsPlayModeActive() && behavior == kProceduralLoadingBakeAndDiscard))
        material.DecrementPendingGenerations();
}

// Returns true only when the material is already waiting in the worker queue. It returns false
// both when a new command was posted and when no packing is possible or needed.
bool SubstanceSystem::QueueForPacking(ProceduralMaterial& material)
{
    const SubstanceRequestData& data = material.GetSubstanceData();
    if ((data.m_Flags & kProceduralFailed) != 0 ||
        (data.linkedSubstance != nullptr && data.linkedSubstance->handle != nullptr))
        return false;
    for (const SubstanceCommand& queued : m_WorkerQueue)
    {
        if (queued.kind == kSubstanceAddToPackList && queued.record->materialID == data.materialID)
            return true;
    }
    SubstanceCommand command;
    command.kind = kSubstanceAddToPackList;
    command.record = FENRA_NEW(SubstanceRequestData, kMemSubstance)();
    material.CopyForWorker(*command.record);
    Post(m_WorkerQueue, command);
    // Makes the next Update post a single pack command behind the add commands.
    m_PackRequests.fetch_add(1);
    return false;
}

void SubstanceSystem::Update(bool skipAnimation)
{
    // A counted load kept the system busy until now; from here on the awakes
    // of its objects (main thread) queue the materials it brings.
    m_PendingLoads.store(0);

    // However many materials asked, one pack command is posted, so they are linked together. It
    // must go in before the swap below to travel in the same batch as their add commands.
    if (m_PackRequests.exchange(0) > 0)
    {
        SubstanceCommand pack;
        pack.kind = kSubstancePackPending;
        Post(m_WorkerQueue, pack);
    }

    int32_t free = 0;
    // Tries once and does not block: if the worker holds the lock, the frame goes on and the
    // commands wait for the next update.
    if (m_MainQueueLock.compare_exchange_strong(free, 1))
    {
        ProcessCommands(m_MainQueue);
        ReleaseMainQueueLock();
    }

    if (!m_WorkerQueue.empty())
    {
        int32_t idle = 0;
        // The exchange succeeds only when the previous batch is finished and cleared, so the swap
        // gives the worker the queued commands and leaves an empty queue here. Otherwise commands
        // keep collecting, where later requests can still merge with them.
        if (m_WorkerBusy.compare_exchange_strong(idle, 1))
        {
            m_WorkerQueue.swap(m_WorkerBatch);
            m_WakeSemaphore.Signal();
        }
    }

    ServiceImageInputRequest();

    // Animation is left out while WaitUntilIdle calls this in a loop, and when the caller asks for
    // that.
    if (!m_Waiting && !skipAnimation && IsPlayModeActive())
    {
        const float time = float(GetTimeManager().GetCurTime());
        for (size_t i = 0; i < m_AnimatedMaterials.size();)
        {
            ProceduralMaterial* material = FindProceduralMaterial(m_AnimatedMaterials[i]);
            if (material == nullptr)
            {
                // The index stays put after an erase, because the next ID has moved into this
                // position.
                m_AnimatedMaterials.erase(m_AnimatedMaterials.begin() + i);
                continue;
            }
            material->UpdateAnimation(time);
            ++i;
        }
    }

    UploadQueuedOutputs();
}

void SubstanceSystem::UploadQueuedOutputs()
{
    // The limit counts materials, not textures: all waiting outputs of a chosen material are
    // uploaded in the same call. The rest stay queued for later frames.
    const size_t count = std::min(m_UploadQueue.size(), size_t(kMaximumMaterialsUploadedPerFrame));
    for (size_t n = 0; n < count; ++n)
    {
        auto entry = m_UploadQueue.begin();
        ProceduralMaterial* material = FindProceduralMaterial(entry->first);
        for (const SubstanceUpload& upload : entry->second)
        {
            if (material != nullptr)
            {
                // The texture may have been destroyed since its output was generated. The upload
                // is then skipped, but the output is still freed and uncounted.
                if (auto* texture = dynamic_cast<ProceduralTexture*>(Object::FindLiveObject(upload.textureID)))
                    texture->UploadGeneratedOutput(upload.output->pixels.data(), upload.output->descriptor);
            }
            DestroyOutput(upload.output);
            m_OutputsWaiting.fetch_sub(1);
        }
        if (material != nullptr)
        {
            SubstanceRequestData& data = material->GetSubstanceData();
            // The flag records that this material is included in pendingMaterials. Clearing it
            // along with the subtraction keeps later uploads from subtracting again.
            if ((data.m_Flags & kProceduralCountedOnLinked) != 0)
            {
                data.m_Flags &= ~uint32_t(kProceduralCountedOnLinked);
                if (data.linkedSubstance != nullptr)
                    data.linkedSubstance->pendingMaterials.fetch_sub(1);
            }
            material->DecrementPendingGenerations();
        }
        m_UploadQueue.erase(entry);
    }
    // The fence is inserted once nothing is left to upload, so it covers the uploads spread over
    // several frames. If the limit left outputs behind, a later call does it.
    if (count > 0 && m_OutputsWaiting.load() == 0)
    {
        m_FencesOutstanding.fetch_add(1);
        SubstanceCommand fence;
        fence.kind = kSubstanceWaitOnFence;
        // Without a device the value is 0 and is not used, since the wait ends at once.
        fence.value = IsGfxDeviceCreated() ? GetGfxDevice().InsertCPUFence() : 0;
        Post(m_WorkerQueue, fence);
    }
}

// Main thread half of the exchange with OnKitImageInput. The worker stays blocked until this has
// run, so each main thread loop that waits for the worker has to call it.
void SubstanceSystem::ServiceImageInputRequest()
{
    // Changing the flag from 1 to 0 claims the request, so one request is decoded once.
    int32_t requested = 1;
    if (!m_ImageRequestFlag.compare_exchange_strong(requested, 0))
        return;
    const ProceduralMaterial* material = FindProceduralMaterial(m_ImageRequestMaterialID);
    DecodeTextureForImageInput(dynamic_cast<Texture*>(Object::FindLiveObject(m_ImageRequestTextureID)),
                               material != nullptr ? material->GetName() : "INVALID", *m_ImageRequestTarget);
    // Stored after decoding, because the worker reads the target image as soon as it sees this
    // value. The signal follows, so the woken worker finds the flag set.
    m_ImageRequestServed.store(1);
    m_ReleaseSemaphore.Signal();
}

void SubstanceSystem::ReleaseCachedImageInputs(prockit::RenderHandle* handle)
{
    // The set is copied under the lock and walked without it, so the worker is not held up while
    // the materials are looked up.
    std::set<int32_t> materials;
    {
        std::lock_guard<std::mutex> guard(m_HandlesLock);
        const auto found = m_MaterialsPerHandle.find(handle);
        if (found != m_MaterialsPerHandle.end())
            materials = found->second;
    }
    for (int32_t materialID : materials)
    {
        if (ProceduralMaterial* material = FindProceduralMaterial(materialID))
            for (ProceduralImageInput& input : material->GetSubstanceData().imageInputs)
                input.decoded.reset();
    }
}

bool SubstanceSystem::IsProcessing() const
{
    // Work moves between these counters: a command becomes a waiting output, and uploaded outputs
    // lead to a fence. All four must be zero for the system to be idle.
    return m_PendingCommands.load() > 0 || m_OutputsWaiting.load() > 0 || m_FencesOutstanding.load() > 0 ||
           m_PendingLoads.load() > 0;
}

void SubstanceSystem::WaitUntilIdle()
{
    // Set by the main thread alone, to hold animation back in Update. Another thread may call this
    // too, but then it only waits and relies on the main thread's own updates.
    m_Waiting = CurrentThread::IsMainThread() || m_Waiting;
    while (IsProcessing())
    {
        if (CurrentThread::IsMainThread())
            Update(false);
        // Without a worker thread, the batch that Update just handed over has to run here, or the
        // pending count would not fall.
        if (!m_HasWorkerThread)
            RunWorkerBatch();
        Thread::Sleep(0.001);
    }
    if (CurrentThread::IsMainThread())
        m_Waiting = false;
}

bool SubstanceSystem::WaitForWorkerBatch(double timeoutSeconds)
{
    // A fence passes when the render thread reaches it, which may wait for the frame's own submission.
    if (!m_HasWorkerThread || m_FencesOutstanding.load() > 0)
        return m_WorkerBusy.load() == 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // Waits for the batch already handed over, not for commands still in the worker queue. True
    // means the worker is idle, false that the time ran out or the wait was refused.
    while (m_WorkerBusy.load() != 0)
    {
        // The worker may be blocked on an image that only the main thread decodes. Without this
        // call the loop would last until the timeout.
        ServiceImageInputRequest();
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        Thread::Sleep(0.0002);
    }
    return true;
}

void SubstanceSystem::AddAnimatedMaterial(const ProceduralMaterial& material)
{
    // IDs are stored instead of pointers, so Update can drop materials that have died. The search
    // keeps a material from being listed, and thus animated, twice per frame.
    const int32_t id = material.GetInstanceID();
    if ((material.GetFlags() & kProceduralAnimated) != 0 &&
        std::find(m_AnimatedMaterials.begin(), m_AnimatedMaterials.end(), id) == m_AnimatedMaterials.end())
        m_AnimatedMaterials.push_back(id);
}

void SubstanceSystem::RemoveAnimatedMaterial(int32_t materialID)
{
    const auto found = std::find(m_AnimatedMaterials.begin(), m_AnimatedMaterials.end(), materialID);
    if (found != m_AnimatedMaterials.end())
        m_AnimatedMaterials.erase(found);
}

void SubstanceSystem::ReleaseKitHandle(prockit::RenderHandle* handle)
{
    // The running batch may still be using the handle, so the release waits for a later batch. On
    // the worker, or when it is idle, the release happens at once.
    if (CurrentThread::IsMainThread() && m_WorkerBusy.load() > 0)
    {
        SubstanceCommand release;
        release.kind = kSubstanceReleaseKitHandle;
        release.handle = handle;
        Post(m_WorkerQueue, release);
        return;
    }
    SubstanceReleaseRenderHandle(handle);
}

void SubstanceSystem::AddMaterialToHandle(prockit::RenderHandle* handle, int32_t materialID)
{
    std::lock_guard<std::mutex> guard(m_HandlesLock);
    // Creates the handle's entry on first use. Adding the same material twice leaves it counted
    // once.
    m_MaterialsPerHandle[handle].insert(materialID);
}

void SubstanceSystem::RemoveMaterialFromHandle(prockit::RenderHandle* handle, int32_t materialID)
{
    std::lock_guard<std::mutex> guard(m_HandlesLock);
    const auto found = m_MaterialsPerHandle.find(handle);
    // An emptied entry stays in the map until ForgetHandle removes it, and GetMaterialsOfHandle
    // then reports 0, as it does for an unknown handle.
    if (found != m_MaterialsPerHandle.end())
        found->second.erase(materialID);
}

void SubstanceSystem::ForgetHandle(prockit::RenderHandle* handle)
{
    std::lock_guard<std::mutex> guard(m_HandlesLock);
    m_MaterialsPerHandle.erase(handle);
}

size_t SubstanceSystem::GetMaterialsOfHandle(prockit::RenderHandle* handle)
{
    std::lock_guard<std::mutex> guard(m_HandlesLock);
    const auto found = m_MaterialsPerHandle.find(handle);
    return found != m_MaterialsPerHandle.end() ? found->second.size() : 0;
}

void* SubstanceSystem::OnMalloc(size_t size, size_t alignment)
{
    // Alignment is raised to at least 16: a request for 4 gets 16, one for 32 keeps 32.
    // OnKitOutput frees pixel buffers under the same memory label.
    void* memory = FENRA_MALLOC_ALIGNED(kMemSubstance, size, std::max<size_t>(alignment, 16));
    if (memory == nullptr)
        ErrorString(FormatString("Could not allocate %d bytes in OnMalloc (SubstanceSystem)", int(size)).c_str());
    // Null goes back to the kit after the error has been logged.
    return memory;
}

// Worker ------------------------------------------------------------------------------------------------

void SubstanceSystem::AcquireMainQueueLock()
{
    while (true)
    {
        int32_t free = 0;
        if (m_MainQueueLock.compare_exchange_strong(free, 1))
            return;
        // The waiter announces itself and then tries again. Without the second attempt, a release
        // falling between the first attempt and this store would send no signal, and the worker
        // could sleep beside a free lock.
        m_LockWaiter.store(1);
        free = 0;
        if (m_MainQueueLock.compare_exchange_strong(free, 1))
            return;
        // A wake-up does not prove the lock is free, since image requests signal the same
        // semaphore and an earlier signal may be left over. The loop therefore starts again with a
        // fresh attempt.
        m_ReleaseSemaphore.WaitForSignal();
    }
}

void SubstanceSystem::ReleaseMainQueueLock()
{
    // The lock is freed before the waiter flag is read, matching the opposite order in
    // AcquireMainQueueLock, so at least one side notices the other.
    m_MainQueueLock.store(0);
    int32_t waiting = 1;
    if (m_LockWaiter.compare_exchange_strong(waiting, 0))
        m_ReleaseSemaphore.Signal();
}

// Pass false only when the caller already holds the lock: it is not recursive, and taking it twice
// would block forever.
void SubstanceSystem::PostMainThreadCommand(const SubstanceCommand& command, bool lock)
{
    if (lock)
        AcquireMainQueueLock();
    Post(m_MainQueue, command);
    if (lock)
        ReleaseMainQueueLock();
}

// Hands the message to the main thread, where Execute looks up the material's name and logs it.
void SubstanceSystem::PostError(int32_t materialID, const char* message, uint32_t status)
{
    SubstanceCommand error;
    error.kind = kSubstanceLogError;
    error.materialID = materialID;
    error.message = message;
    error.value = status;
    PostMainThreadCommand(error, true);
}

void SubstanceSystem::PackPendingRecords()
{
    if (m_PendingPackList.empty())
        return;
    PackSubstances(*this, m_PendingPackList);
    bool releaseAfterGeneration = false;
    int32_t lastMaterialID = 0;
    for (SubstanceRequestData* record : m_PendingPackList)
    {
        const bool doNothing = IsDoNothingBehavior(record->m_LoadingBehavior);
        // A failed record is not generated. Otherwise a do-nothing material in play mode generates
        // only on an explicit request, while other behaviors, and any behavior outside play mode,
        // do so straight away.
        const bool generate = (record->m_Flags & kProceduralFailed) == 0 &&
                              ((record->m_Flags & kProceduralGenerationRequested) != 0 ||
                               !(IsPlayModeActive() && doNothing));
        releaseAfterGeneration = releaseAfterGeneration || (generate && !doNothing);
        // Read before the post, since the main thread may apply and free the record as soon as the
        // lock is released.
        lastMaterialID = record->materialID;
        SubstanceCommand apply;
        apply.kind = generate ? kSubstanceApplyAndGenerate : kSubstanceApplyRecord;
        apply.record = record;
        PostMainThreadCommand(apply, true);
    }
    // The memory of the batch's handle is released after its generations.
    if (releaseAfterGeneration)
    {
        SubstanceCommand release;
        // One material is enough to reach the linked substance that the release is for, so the
        // last of the batch is used.
        release.kind = kSubstanceRequeueAndRelease;
        release.materialID = lastMaterialID;
        PostMainThreadCommand(release, true);
    }
    // Clears pointers only: the apply commands own the records now.
    m_PendingPackList.clear();
}

void SubstanceSystem::GenerateRecord(SubstanceRequestData* record)
{
    // The material counted this generation when it was requested, so a skip command is sent to end
    // the count even though nothing is computed.
    if (m_Enabled.load() <= 0)
    {
        SubstanceCommand skip;
        skip.kind = kSubstanceSkipGeneration;
        skip.materialID = record->materialID;
        PostMainThreadCommand(skip, true);
        DestroyRecord(record);
        return;
    }
    // Lets OnKitImageInput name the material when the kit asks for an image during the call below.
    m_CurrentRecord = record;
    m_GeneratedOutputs.clear();
    const bool produced = GenerateSubstance(*this, *record, m_GeneratedOutputs);
    const int32_t materialID = record->materialID;
    // Held over all the posts that follow, so the main thread finds the record and its outputs in
    // one pass. The record comes first, so the material is updated before any output is queued for
    // upload.
    AcquireMainQueueLock();
    SubstanceCommand apply;
    apply.kind = kSubstanceApplyRecord;
    apply.record = record;
    Post(m_MainQueue, apply);
    // A generation without outputs (a failed record, nothing to compute) still ends its pending count.
    if (produced && !m_GeneratedOutputs.empty())
    {
        for (auto& [textureID, output] : m_GeneratedOutputs)
        {
            SubstanceCommand upload;
            upload.kind = kSubstanceQueueUpload;
            upload.materialID = materialID;
            upload.value = uint32_t(textureID);
            // The pixels are moved to the heap, so the upload owns them and m_GeneratedOutputs can
            // be cleared for the next generation.
            upload.output = FENRA_NEW(ProceduralGeneratedOutput, kMemSubstance)(std::move(output));
            Post(m_MainQueue, upload);
        }
    }
    else
    {
        SubstanceCommand skip;
        skip.kind = kSubstanceSkipGeneration;
        skip.materialID = materialID;
        Post(m_MainQueue, skip);
    }
    ReleaseMainQueueLock();
    m_GeneratedOutputs.clear();
    m_CurrentRecord = nullptr;
}

void SubstanceSystem::ReleaseRecord(SubstanceRequestData* record)
{
    SetMemoryBudget(record->linkedSubstance.get(), false);
    // The budget is changed first, because this may drop the last share of the linked substance
    // and with it the handle.
    DestroyRecord(record);
}

void SubstanceSystem::ClearActiveLinkedSubstance(LinkedSubstance* linked)
{
    LinkedSubstance* expected = linked;
    // Clears the pointer only if it still names this substance, so another one activated in the
    // meantime stays active.
    m_ActiveLinkedSubstance.compare_exchange_strong(expected, nullptr);
}

void SubstanceSystem::ActivateLinkedSubstance(const std::shared_ptr<LinkedSubstance>& linked)
{
    // Takes the old pointer out before any budget changes. The previous substance is lowered only
    // if its handle differs, as lowering a shared one would hit the handle about to be used.
    LinkedSubstance* previous = m_ActiveLinkedSubstance.exchange(nullptr);
    if (previous != nullptr && previous->handle != linked->handle)
        SetMemoryBudget(previous, false);
    SetMemoryBudget(linked.get(), true);
    m_ActiveLinkedSubstance.store(linked.get());
    // The shared hold keeps the raw pointer valid. It is replaced last, because this can free the
    // previous substance, which by now is no longer published as active.
    m_ActiveHold = linked;
}

void SubstanceSystem::OnKitOutput(void* userData, uint32_t uid, void* pixels,
                                  const prockit::OutputDescriptor& descriptor)
{
    auto& system = *static_cast<SubstanceSystem*>(userData);
    const auto found = system.m_OutputLookup.find(uid);
    // A zero mip count is replaced by one computed from the size, so the copy below covers those
    // levels. The stored descriptor keeps the zero.
    const int mipCount = descriptor.mipCount != 0 ? descriptor.mipCount
                                                  : CalculateMipMapCount3D(descriptor.width, descriptor.height, 1);
    if (found != system.m_OutputLookup.end())
    {
        // Entries are keyed by texture ID, so a second output for the same texture replaces the
        // first.
        ProceduralGeneratedOutput& output = system.m_GeneratedOutputs[found->second.textureID];
        const uint64_t size = CalculateImageMipMapSize(descriptor.width, descriptor.height, kTexFormatRGBA32, mipCount);
        output.pixels.assign(static_cast<const uint8_t*>(pixels), static_cast<const uint8_t*>(pixels) + size);
        output.descriptor = ProceduralOutputDescriptor{descriptor.width, descriptor.height, descriptor.kitFormat,
                                                       descriptor.kept, descriptor.mipCount};
    }
    // The callback owns the buffer, so it is freed even when the UID matched no texture and
    // nothing was copied.
    FENRA_FREE(kMemSubstance, pixels);
}

int SubstanceSystem::OnKitImageInput(void* userData, const void* source, prockit::InputImage* image)
{
    auto& system = *static_cast<SubstanceSystem*>(userData);
    // The source is the generated record's own entry (SubstanceLinking.cpp pushes it), which the worker owns.
    auto& input = *const_cast<ProceduralImageInput*>(static_cast<const ProceduralImageInput*>(source));
    // An input decoded earlier is reused without involving the main thread. Otherwise the decode
    // is requested there, and this thread waits for it.
    if (input.decoded == nullptr)
    {
        auto decoded = std::make_shared<ProceduralInputImage>();
        system.m_ImageRequestMaterialID = system.m_CurrentRecord != nullptr ? system.m_CurrentRecord->materialID : 0;
        system.m_ImageRequestTextureID = input.textureID;
        system.m_ImageRequestTarget = decoded.get();
        // The request's fields and the reset of the served flag come before the request flag,
        // which publishes them. Raising it earlier could let the main thread read stale IDs, or
        // let the reset erase its answer.
        system.m_ImageRequestServed.store(0);
        system.m_ImageRequestFlag.store(1);
        // Without a worker thread the batch runs on the main thread, which serves the request itself.
        if (CurrentThread::IsMainThread())
            system.ServiceImageInputRequest();
        // The semaphore is shared with the main queue lock, so a wake-up may be meant for
        // something else and the condition is checked again. The quit flag ends the wait during
        // destruction.
        while (system.m_ImageRequestServed.load() == 0 && !system.m_Quit.load())
            system.m_ReleaseSemaphore.WaitForSignal();
        system.m_ImageRequestTarget = nullptr;
        // Still unserved means the system is shutting down. The kit gets a nonzero status, and the
        // input stays without an image.
        if (system.m_ImageRequestServed.load() == 0)
            return 1;
        // Kept in the record's entry because the image handed to the kit points into these pixels
        // and does not own them.
        input.decoded = std::move(decoded);
    }
    *image = prockit::InputImage{input.decoded->width, input.decoded->height, input.decoded->pixels.data()};
    return 0;
}
