#pragma once

// The worker side of the procedural system: packing (linking the graphs of
// every material waiting into one binary with one kit handle), generation
// (pushing a material's changed inputs and the outputs it needs, computing,
// reading and writing the output cache) and the kit handles' memory budget.
// Worker thread, except where a material drops its linked substance on the
// main thread (its counters are atomic and the handle's release defers to
// the worker while it is busy).

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

#include "Platform/ProceduralKit/ProceduralEngine.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Shaders/Procedural/ProceduralOutputCache.h"
#include "Runtime/Shaders/Procedural/SubstanceRecords.h"

class SubstanceSystem;
struct SubstanceRequestData;
struct ProceduralOutputRecord;

// Linked bytes shared by a linked substance and its package (saved per prototype).
struct LinkedSubstanceBinary
{
    dynamic_array<uint8_t, 32> bytes{kMemSubstance};
};

// A linked binary with the kit handle made from it. Counted by the records
// that render with it (shared_ptr); the last release frees the handle.
struct LinkedSubstance
{
    std::shared_ptr<const LinkedSubstanceBinary> binary;
    prockit::RenderHandle* handle = nullptr;
    // +1 per material attached, -1 when its first results were uploaded.
    std::atomic<int32_t> pendingMaterials{0};
    int32_t budgetLevel = 0;
    int32_t idleBudgetLevel = 4;
};

using SubstanceGeneratedOutputs = std::map<int32_t, ProceduralGeneratedOutput>;

// An empty linked substance whose last release removes its handle's entry and releases the handle.
std::shared_ptr<LinkedSubstance> MakeLinkedSubstance();

void PackSubstances(SubstanceSystem& system, dynamic_array<SubstanceRequestData*>& pending);
// Whether outputs were produced (from the cache or the kit).
bool GenerateSubstance(SubstanceSystem& system, SubstanceRequestData& record, SubstanceGeneratedOutputs& outputs);
// One shuffled output per record, its new UID as the texture UID's lower half; the first failing status.
int ShuffleOutputs(prockit::LinkerHandle* linker, dynamic_array<ProceduralOutputRecord>& outputs,
                   dynamic_array<SubstanceInput>& inputs);
void SubstanceReleaseRenderHandle(prockit::RenderHandle* handle);

// The kit format the linker is asked for, by engine format.
int KitFormatForEngineFormat(int32_t engineFormat);
// The budget of a level: 64, 128, 256 MiB, then 0; above 3 the active
// budget is 64 MiB and the idle one 1 byte.
uint64_t GetSubstanceMemoryBudget(int32_t level, bool active);
// Processor slots 9 (use) or 1: use 1 only slot 0, use 2 the first half of the processors, else all 32.
void FillProcessorSlots(prockit::RenderResources& resources, int32_t processorUse, int processorCount);

// The cached outputs of a Cache material become the generated outputs; true when every output was read.
bool LoadOutputsFromCache(SubstanceRequestData& record, SubstanceGeneratedOutputs& outputs, SubstanceUIDSet& cached);
void SaveOutputsToCache(SubstanceRequestData& record, const SubstanceGeneratedOutputs& outputs,
                        const SubstanceUIDSet& cached);
core::string GetProceduralCacheFolder(const SubstanceRequestData& record);
