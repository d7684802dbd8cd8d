#pragma once

// The service that turns procedural-material requests into uploaded
// textures. The main thread posts commands to the worker queue and hands the
// queue to the procedural worker thread as one batch; the worker links graphs
// and computes outputs with the procedural kit and posts its results to the
// main queue under the main-queue lock; Update (once per frame) applies them,
// uploading the outputs of at most 40 materials a frame.
//
// Threads: QueueSubstance, QueueForPacking, Update, WaitUntilIdle and the
// animated list on the main thread; the commands of the worker queue and the
// operations they run (SubstanceLinking.cpp) on the worker.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "Platform/Host/PlatformSemaphore.h"
#include "Platform/ProceduralKit/ProceduralEngine.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Shaders/Procedural/ProceduralOutputCache.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"

class ProceduralMaterial;
struct ProceduralInputImage;
struct SubstanceRequestData;
struct LinkedSubstance;

enum SubstanceCommandKind : int32_t
{
    kSubstanceAddMaterialToHandle = 0,
    kSubstanceReleaseRecord = 1,
    kSubstanceLogError = 2,
    kSubstancePackPending = 3,
    kSubstanceEnable = 5,
    kSubstanceGenerate = 6,
    kSubstanceRequeueAndRelease = 7,
    kSubstanceAddToPackList = 8,
    kSubstanceApplyAndGenerate = 9,
    kSubstanceReleaseKitHandle = 10,
    kSubstanceApplyRecord = 11,
    kSubstanceQueueUpload = 12,
    kSubstanceWaitOnFence = 13,
    kSubstanceSkipGeneration = 14,
};

struct SubstanceCommand
{
    int32_t kind = 0;
    SubstanceRequestData* record = nullptr;
    prockit::RenderHandle* handle = nullptr;
    int32_t materialID = 0;
    // Kind 2: the status; kind 12: the texture; kind 13: the fence.
    uint32_t value = 0;
    const char* message = nullptr;
    ProceduralGeneratedOutput* output = nullptr;
};

using SubstanceCommandQueue = dynamic_array<SubstanceCommand>;

// One output waiting for its upload.
struct SubstanceUpload
{
    int32_t textureID = 0;
    ProceduralGeneratedOutput* output = nullptr;
};

class SubstanceSystem
{
public:
    static constexpr int kMaximumMaterialsUploadedPerFrame = 40;

    // Starts the worker and enables generation. Without a worker thread the
    // caller runs each handed batch with RunWorkerBatch (a deterministic step).
    explicit SubstanceSystem(bool startWorker = true);
    // Drains the work and stops the worker.
    ~SubstanceSystem();
    SubstanceSystem(const SubstanceSystem&) = delete;
    SubstanceSystem& operator=(const SubstanceSystem&) = delete;

    // Loading thread: a load that may bring procedural materials begins; the system counts as
    // processing until its next update.
    void AddPendingLoad() { m_PendingLoads.fetch_add(1); }

    // Main thread ----------------------------------------------------------------------------------

    // A generation for a linked material, else its packing; with
    // releaseMemory, the release of its handle's memory budget instead.
    void QueueSubstance(ProceduralMaterial& material, bool releaseMemory);
    // True when a packing request for the material was already queued.
    bool QueueForPacking(ProceduralMaterial& material);
    void Update(bool skipAnimation);
    // Pending commands, outputs waiting, fences outstanding, or loads counted since the last update.
    bool IsProcessing() const;
    void WaitUntilIdle();
    // Until the worker has run the batch it was handed (serving its image requests meanwhile), at most the
    // given real time; false when it is still busy then.
    bool WaitForWorkerBatch(double timeoutSeconds);
    void AddAnimatedMaterial(const ProceduralMaterial& material);
    void RemoveAnimatedMaterial(int32_t materialID);
    void ReleaseKitHandle(prockit::RenderHandle* handle);
    void RemoveMaterialFromHandle(prockit::RenderHandle* handle, int32_t materialID);
    // Drops the handle's set of materials when the handle is released.
    void ForgetHandle(prockit::RenderHandle* handle);
    // Applies a worker record to its material (when it lives) and destroys the record.
    ProceduralMaterial* ApplyRecordToMaterial(SubstanceRequestData* record);
    // Decodes the texture the worker asked for into its image and wakes the worker.
    void ServiceImageInputRequest();
    // Frees the decoded images of the image inputs of the handle's materials.
    void ReleaseCachedImageInputs(prockit::RenderHandle* handle);

    // Either side --------------------------------------------------------------------------------

    void ProcessCommands(SubstanceCommandQueue& queue);
    static void* OnMalloc(size_t size, size_t alignment);

    // Worker ----------------------------------------------------------------------------------------

    // Executes the batch handed over (when there is one) and ends the worker's busy state.
    void RunWorkerBatch();
    void PostMainThreadCommand(const SubstanceCommand& command, bool lock);
    void AcquireMainQueueLock();
    void ReleaseMainQueueLock();
    // Kind 2 under the lock.
    void PostError(int32_t materialID, const char* message, uint32_t status);
    void PackPendingRecords();
    void GenerateRecord(SubstanceRequestData* record);
    void ReleaseRecord(SubstanceRequestData* record);
    // The handle whose budget is the active one; the worker holds it until another is activated.
    void ActivateLinkedSubstance(const std::shared_ptr<LinkedSubstance>& linked);
    void SetMemoryBudget(LinkedSubstance* linked, bool active);
    void AddMaterialToHandle(prockit::RenderHandle* handle, int32_t materialID);

    prockit::RenderContext& GetKitContext() { return m_KitContext; }
    // The generation's outputs, keyed by texture id (worker).
    std::map<int32_t, ProceduralGeneratedOutput>& GetGeneratedOutputs() { return m_GeneratedOutputs; }
    std::map<uint32_t, ProceduralOutputRecord>& GetOutputLookup() { return m_OutputLookup; }
    SubstanceRequestData* GetCurrentRecord() const { return m_CurrentRecord; }
    LinkedSubstance* GetActiveLinkedSubstance() const { return m_ActiveLinkedSubstance.load(); }
    void ClearActiveLinkedSubstance(LinkedSubstance* linked);

    // 0 all processors, 1 one, 2 half of them.
    void SetProcessorUse(int32_t use) { m_ProcessorUse = use; }
    int32_t GetProcessorUse() const { return m_ProcessorUse.load(); }
    size_t GetMaterialsOfHandle(prockit::RenderHandle* handle);
    int32_t GetOutputsWaiting() const { return m_OutputsWaiting.load(); }
    const dynamic_array<int32_t>& GetAnimatedMaterials() const { return m_AnimatedMaterials; }
    const SubstanceCommandQueue& GetWorkerQueue() const { return m_WorkerQueue; }
    void SetEnabled(bool enabled) { m_Enabled = enabled ? 1 : 0; }

private:
    void Post(SubstanceCommandQueue& queue, const SubstanceCommand& command);
    void Execute(const SubstanceCommand& command);
    void UploadQueuedOutputs();
    static void* RunWorker(void* system);
    static void OnKitOutput(void* system, uint32_t uid, void* pixels, const prockit::OutputDescriptor& descriptor);
    // The image of an image input (its ProceduralImageInput): decoded once, on the main thread.
    static int OnKitImageInput(void* system, const void* source, prockit::InputImage* image);

    prockit::RenderContext m_KitContext;
    std::map<uint32_t, ProceduralOutputRecord> m_OutputLookup;
    PlatformSemaphore m_WakeSemaphore;
    PlatformSemaphore m_ReleaseSemaphore;
    std::atomic<int32_t> m_PendingCommands{0};
    std::atomic<int32_t> m_WorkerBusy{0};
    SubstanceCommandQueue m_WorkerQueue{kMemSubstance};
    SubstanceCommandQueue m_WorkerBatch{kMemSubstance};
    SubstanceCommandQueue m_MainQueue{kMemSubstance};
    std::atomic<int32_t> m_MainQueueLock{0};
    std::atomic<int32_t> m_LockWaiter{0};
    std::atomic<int32_t> m_PackRequests{0};
    dynamic_array<SubstanceRequestData*> m_PendingPackList{kMemSubstance};
    SubstanceRequestData* m_CurrentRecord = nullptr;
    std::map<int32_t, ProceduralGeneratedOutput> m_GeneratedOutputs;
    std::map<int32_t, dynamic_array<SubstanceUpload>> m_UploadQueue;
    std::atomic<int32_t> m_OutputsWaiting{0};
    std::atomic<int32_t> m_FencesOutstanding{0};
    std::atomic<int32_t> m_PendingLoads{0};
    std::atomic<int32_t> m_Enabled{0};
    // The texture the worker waits for: whose, which, into what; the flag is 1
    // while the request waits for the main thread, served 1 once it is filled.
    int32_t m_ImageRequestMaterialID = 0;
    int32_t m_ImageRequestTextureID = 0;
    ProceduralInputImage* m_ImageRequestTarget = nullptr;
    std::atomic<int32_t> m_ImageRequestFlag{0};
    std::atomic<int32_t> m_ImageRequestServed{0};
    dynamic_array<int32_t> m_AnimatedMaterials{kMemSubstance};
    std::atomic<LinkedSubstance*> m_ActiveLinkedSubstance{nullptr};
    // Worker only: keeps the active one alive while its pointer is published.
    std::shared_ptr<LinkedSubstance> m_ActiveHold;
    std::atomic<int32_t> m_ProcessorUse{0};
    bool m_Waiting = false;
    // Read on both threads (kind 0 on the worker, releases on the main thread).
    std::mutex m_HandlesLock;
    std::map<prockit::RenderHandle*, std::set<int32_t>> m_MaterialsPerHandle;
    Thread m_Worker;
    bool m_HasWorkerThread = false;
    std::atomic<bool> m_Quit{false};
};

// The process's system; null before CreateSubstanceSystem and after DestroySubstanceSystem.
SubstanceSystem* GetSubstanceSystem();
// Made before the first procedural material and installed in the player loop;
// without a worker thread (tests) the caller runs the handed batches.
void CreateSubstanceSystem();
void CreateSubstanceSystem(bool startWorker);
void DestroySubstanceSystem();
