/*
 * Links the graphs of a batch of material requests into one binary with one render handle, then
 * sets inputs, requests outputs and computes on that handle for a request at a time.
 * PackSubstances must run first: it leaves in the record the linked substance, the input indices
 * and the output UIDs that GenerateSubstance uses. In a 64-bit output UID the upper half stays the
 * package's own and identifies the output in sets, while the lower half follows the linker and is
 * what the kit is given. A record that fails to pack is marked and later skipped by both steps;
 * errors during generation are posted to the system instead.
 */
#include "Runtime/Shaders/Procedural/SubstanceLinking.h"

#include <algorithm>
#include <cstring>

#include "Platform/Host/ProcessInfo.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// The record whose graph the linker is adding; read by the collision callback.
SubstanceRequestData* s_PackingRecord = nullptr;

constexpr uint32_t kHalfMask = 0xFFFFFFFFu;

uint32_t UpperHalf(uint64_t uid)
{
    return uint32_t(uid >> 32);
}

uint32_t LowerHalf(uint64_t uid)
{
    return uint32_t(uid & kHalfMask);
}

// Leaves the upper half alone: 0x0000000A0000000B with lower 0x2C becomes 0x0000000A0000002C.
void SetLowerHalf(uint64_t& uid, uint32_t lower)
{
    uid = (uid & ~uint64_t(kHalfMask)) | lower;
}

bool IsSizeOrSeed(const SubstanceInput& input)
{
    return input.name == "$outputsize" || input.name == "$randomseed";
}

// True for the two inputs whose values packing fixes into the binary; they may then have no index
// there, and no value is pushed for them when generating.
bool IsFixedConstant(const SubstanceRequestData& record, const SubstanceInput& input)
{
    return (record.m_Flags & kProceduralConstantSizeAndSeed) != 0 && IsSizeOrSeed(input);
}

void MarkFailed(SubstanceRequestData& record)
{
    record.m_Flags |= kProceduralFailed;
}

void LogPackingError(const char* message, const SubstanceRequestData* record)
{
    ErrorStringWithInstanceID(message, record != nullptr ? record->materialID : 0);
}

// Reached from the linker when a UID it is adding is already taken and gets a new number. Matching
// uses the package's UIDs, which stay fixed, and the new number goes into the linked ones: an
// output with both halves 100 that collides and becomes 205 keeps 100 above and has 205 below.
void* SubstanceLinkerUIDCollisionCallback(void* userData, int kind, uint32_t oldUID, uint32_t newUID)
{
    SubstanceRequestData* record = s_PackingRecord;
    if (record == nullptr)
        return userData;
    if (kind == prockit::kCollisionOutput)
    {
        // No early exit here, since several outputs may use the same output as alpha source.
        for (ProceduralOutputRecord& output : record->outputs)
        {
            if (UpperHalf(output.textureUID) == oldUID)
                SetLowerHalf(output.textureUID, newUID);
            if (UpperHalf(output.alphaSourceUID) == oldUID)
                SetLowerHalf(output.alphaSourceUID, newUID);
        }
    }
    else if (kind == prockit::kCollisionInput)
    {
        for (SubstanceInput& input : record->m_Inputs)
        {
            if (input.internalIdentifier == oldUID)
            {
                input.linkedUID = newUID;
                break;
            }
        }
    }
    return userData;
}

// A linker context with its collision callback and one handle; false when either cannot be made.
struct LinkerSession
{
    prockit::LinkerContext* context = nullptr;
    prockit::LinkerHandle* handle = nullptr;

    bool Open()
    {
        if (prockit::LinkerCreateContext(&context, prockit::kLinkerVersion, prockit::kLinkerFormat) != 0)
            return false;
        // The callback is installed before the handle exists, so no push can renumber a UID
        // unnoticed.
        return prockit::LinkerSetContextCallback(context, prockit::kLinkerCallbackUIDCollision,
                                                 &SubstanceLinkerUIDCollisionCallback, nullptr) == 0 &&
               prockit::LinkerCreateHandle(&handle, context) == 0;
    }
    ~LinkerSession()
    {
        // Released in reverse order of creation: the handle was made from the context.
        prockit::LinkerReleaseHandle(handle);
        prockit::LinkerReleaseContext(context);
    }
};

// Reads the inputs' UIDs in the package through a temporary link; false when the linker fails.
bool ReadInputIdentifiers(SubstanceSystem& system, SubstanceRequestData& record)
{
    LinkerSession session;
    const dynamic_array<uint8_t>& assembly = record.packageData->assembly;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    if (!session.Open() || prockit::LinkerPushAssembly(session.handle, assembly.data(), assembly.size()) != 0 ||
        prockit::LinkerLink(session.handle, &bytes, &size) != 0)
        return false;
    prockit::RenderHandle* kitHandle = nullptr;
    if (prockit::RenderHandleInit(&kitHandle, &system.GetKitContext(), bytes, size) != 0)
        return true;
    // internalIndex must still be the index within the package alone. Packing later overwrites it
    // with the index in the joint binary, which is why the caller runs this only while the first
    // input's identifier is 0.
    for (SubstanceInput& input : record.m_Inputs)
    {
        prockit::InputDescription description;
        if (prockit::RenderGetInputDescription(kitHandle, input.internalIndex, &description) == 0)
            input.internalIdentifier = description.uid;
    }
    prockit::RenderReleaseHandle(kitHandle);
    return true;
}

// Deleter of the shared pointer from MakeLinkedSubstance, run when the last holder lets go. With a
// system present, its references to the handle and to this object are dropped before the handle is
// released; without one the handle is released directly.
void DestroyLinkedSubstance(LinkedSubstance* linked)
{
    if (linked->handle != nullptr)
    {
        if (SubstanceSystem* system = GetSubstanceSystem())
        {
            system->ForgetHandle(linked->handle);
            system->ClearActiveLinkedSubstance(linked);
            system->ReleaseKitHandle(linked->handle);
        }
        else
        {
            SubstanceReleaseRenderHandle(linked->handle);
        }
    }
    // Comes last because the handle was initialised from the bytes that this object's binary
    // holds.
    FENRA_DELETE(linked, kMemSubstance);
}

// The linker's result is reached through a pointer into its session, which ends with packing; the
// copy lets the binary live on.
std::shared_ptr<LinkedSubstanceBinary> CopyLinkedBytes(const uint8_t* bytes, size_t size)
{
    auto binary = std::make_shared<LinkedSubstanceBinary>();
    binary->bytes.assign(bytes, bytes + size);
    return binary;
}

// The binary of a batch: linked now, or the one its package saved for a material linked alone.
std::shared_ptr<const LinkedSubstanceBinary> LinkBinary(prockit::LinkerHandle* linker,
                                                        dynamic_array<SubstanceRequestData*>& listed)
{
    SubstanceRequestData& first = *listed[0];
    // A binary linked for several materials depends on which graphs were batched together, so just
    // a batch of one that carries the flag is looked up or saved by prototype name.
    const bool alone = listed.size() == 1 && (first.m_Flags & kProceduralShareLinkedBinary) != 0;
    const SubstancePackageData& package = *first.packageData;
    if (alone)
    {
        const auto saved = package.linkedBinaries.find(first.m_PrototypeName);
        if (saved != package.linkedBinaries.end())
            return saved->second;
    }
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    if (prockit::LinkerLink(linker, &bytes, &size) != 0)
    {
        LogPackingError("Failed to pack substances (substanceLinkerHandleLink)", &first);
        return nullptr;
    }
    std::shared_ptr<const LinkedSubstanceBinary> binary = CopyLinkedBytes(bytes, size);
    if (alone)
        package.linkedBinaries[first.m_PrototypeName] = binary;
    return binary;
}

// Picks the source channel that feeds alpha: the first for a grayscale source, the fourth for a
// colour one.
uint32_t ShuffleSourceChannel(const ProceduralOutputRecord& output)
{
    return output.alphaSourceIsGrayscale ? 0 : 3;
}
}

std::shared_ptr<LinkedSubstance> MakeLinkedSubstance()
{
    return std::shared_ptr<LinkedSubstance>(FENRA_NEW(LinkedSubstance, kMemSubstance)(), &DestroyLinkedSubstance);
}

void SubstanceReleaseRenderHandle(prockit::RenderHandle* handle)
{
    prockit::RenderReleaseHandle(handle);
}

// Not reversible: 32 and 33 both give 7. A format without a case gives 0, as 5 does, whose
// different channel order ShuffleOutputs handles itself.
int KitFormatForEngineFormat(int32_t engineFormat)
{
    switch (engineFormat)
    {
    case 10: return 1;
    case 12: return 17;
    case 19: return 80;
    case 20: return 64;
    case 32:
    case 33: return 7;
    case 34: return 11;
    default: return 0;
    }
}

// Levels 0 to 2 double from 67108864 to 268435456 and level 3 gives 0. A level outside the table,
// such as -1, gives 67108864 when active and 1 when idle.
uint64_t GetSubstanceMemoryBudget(int32_t level, bool active)
{
    static constexpr uint64_t kBudgets[] = {67108864, 134217728, 268435456, 0};
    if (level >= 0 && level <= 3)
        return kBudgets[level];
    return active ? 67108864 : 1;
}

// Sets the first slots to 9 and the rest of the 32 to 1. Use 1 takes one slot; use 2 takes half
// the processors but at least one, so 6 processors give 3 slots and 1 processor gives 1; other
// values take all 32.
void FillProcessorSlots(prockit::RenderResources& resources, int32_t processorUse, int processorCount)
{
    int used = 32;
    if (processorUse == 1)
        used = 1;
    else if (processorUse == 2)
        used = std::max(1, std::max(1, processorCount) / 2);
    for (int slot = 0; slot < 32; ++slot)
        resources.processorSlots[slot] = slot < used ? 9 : 1;
}

// Picks the level for the active or the idle state, so an active substance with budgetLevel 1 gets
// 134217728. Does nothing until packing has given it a handle.
void SubstanceSystem::SetMemoryBudget(LinkedSubstance* linked, bool active)
{
    if (linked == nullptr || linked->handle == nullptr)
        return;
    prockit::RenderResources resources;
    FillProcessorSlots(resources, m_ProcessorUse.load(), PlatformHost::GetProcessorCount());
    resources.memoryBudget = GetSubstanceMemoryBudget(active ? linked->budgetLevel : linked->idleBudgetLevel, active);
    if (prockit::RenderSetResources(linked->handle, resources) != 0)
        ErrorString("Failed to set substance memory budget");
    // Setting the resources is not enough: the handle takes up the new budget through a compute
    // call, even with no outputs requested.
    if (prockit::RenderCompute(linked->handle) != 0)
        ErrorString("Failed to update substance memory budget");
}

// Adds to the linker, for each output, a new output assembled channel by channel from the graph's
// own, and stores its UID in the lower half of textureUID. Stops at the first nonzero status and
// returns it; outputs handled before that already carry their new UIDs.
int ShuffleOutputs(prockit::LinkerHandle* linker, dynamic_array<ProceduralOutputRecord>& outputs,
                   dynamic_array<SubstanceInput>& inputs)
{
    for (ProceduralOutputRecord& output : outputs)
    {
        // Saved now because the lower half of textureUID is replaced below by the UID of the
        // shuffled output.
        output.selectedUID = LowerHalf(output.textureUID);
        const uint32_t L = output.selectedUID;
        const uint32_t alphaLower = LowerHalf(output.alphaSourceUID);
        // Alpha comes from the output itself when no alpha source is chosen or its linked UID is
        // 0.
        const uint32_t A = output.alphaSource != 0 && alphaLower != 0 ? alphaLower : L;
        using Channel = prockit::ShuffleChannel;
        // The last two values are what the low and high ends of the source channel map to: 0, 1
        // passes it through, 1, 0 inverts it and 1, 1 gives a constant 1.
        Channel red{L, 0, 0, 1};
        Channel green{L, 1, 0, 1};
        Channel blue{L, 2, 0, 1};
        Channel alpha{A, int32_t(output.alphaSource != 0 ? ShuffleSourceChannel(output) : 3), 0, 1};
        // Becomes 1 exactly when some channel below departs from the plain 0, 1 mapping.
        int32_t remap = 0;
        if (output.usage == 3)
        {
            // Red and blue are held at 1, green is the inverted second channel and alpha carries
            // the first. The alpha source and its inversion play no part for usage 3 or 4.
            red = {L, 1, 1, 1};
            green = {L, 1, 1, 0};
            blue = {L, 1, 1, 1};
            alpha = {L, 0, 0, 1};
            remap = 1;
        }
        else if (output.usage == 4)
        {
            red = {L, 0, 0, 1};
            green = {L, 1, 1, 0};
            blue = {L, 2, 0, 1};
            alpha = {L, 3, 0, 1};
            remap = 1;
        }
        else if (output.alphaSourceIsInverted)
        {
            alpha.low = 1;
            alpha.high = 0;
            remap = 1;
        }
        prockit::ShuffleDescription description;
        description.remap = remap;
        // This format stores alpha first, so the same four channels are handed over in a different
        // order.
        if (output.engineFormat == 5)
        {
            description.channels[0] = alpha;
            description.channels[1] = red;
            description.channels[2] = green;
            description.channels[3] = blue;
        }
        else
        {
            description.channels[0] = red;
            description.channels[1] = green;
            description.channels[2] = blue;
            description.channels[3] = alpha;
        }
        uint32_t newUID = 0;
        const int status = prockit::LinkerAddShuffledOutput(linker, &newUID, KitFormatForEngineFormat(output.engineFormat),
                                                            output.mipmaps, 2, description);
        if (status != 0)
            return status;
        SetLowerHalf(output.textureUID, newUID);
        if (output.alphaSource != 0)
        {
            // An input that alters the alpha source now alters this output too. With output 7
            // taking alpha from 9, an input listing {9} ends up with {9, 7}; otherwise changing it
            // would leave the alpha of 7 out of date.
            for (SubstanceInput& input : inputs)
            {
                if (input.alteredTexturesUID.count(UpperHalf(output.alphaSourceUID)) != 0)
                    input.alteredTexturesUID.insert(UpperHalf(output.textureUID));
            }
        }
    }
    return 0;
}

// A problem with one record marks and drops that record while the others go on; a failure to open
// the linker, clear the selection, link or create the render handle fails all records still in
// play.
void PackSubstances(SubstanceSystem& system, dynamic_array<SubstanceRequestData*>& pending)
{
    if (pending.empty())
        return;
    LinkerSession session;
    if (!session.Open())
    {
        ErrorString("Failed to initialize substance linker");
        for (SubstanceRequestData* record : pending)
            MarkFailed(*record);
        return;
    }

    dynamic_array<SubstanceRequestData*> listed(kMemSubstance);
    for (SubstanceRequestData* record : pending)
    {
        if ((record->m_Flags & kProceduralFailed) != 0 || record->m_LoadingBehavior == kProceduralLoadingBakeAndDiscard)
            continue;
        // Packing reads the package's assembly: a record without it cannot be linked.
        if (record->packageData == nullptr)
        {
            LogPackingError("Failed to initialize substance linker", record);
            MarkFailed(*record);
            continue;
        }
        // Set before the push, during which the collision callback needs to know whose UIDs to
        // renumber.
        s_PackingRecord = record;
        // An earlier pack may have left a shuffled UID here, so the lower half starts again from
        // the package's UID.
        for (ProceduralOutputRecord& output : record->outputs)
            SetLowerHalf(output.textureUID, UpperHalf(output.textureUID));
        if (!record->m_Inputs.empty() && record->m_Inputs[0].internalIdentifier == 0 &&
            !ReadInputIdentifiers(system, *record))
        {
            LogPackingError("Failed to initialize substance linker", record);
            MarkFailed(*record);
            continue;
        }
        // The default for an input that does not collide. It has to precede the push, or it would
        // undo what the callback writes.
        for (SubstanceInput& input : record->m_Inputs)
            input.linkedUID = input.internalIdentifier;
        for (ProceduralOutputRecord& output : record->outputs)
            SetLowerHalf(output.alphaSourceUID, UpperHalf(output.alphaSourceUID));

        const SubstancePackageData& package = *record->packageData;
        // Different prototypes of a package share one push in a batch, while a repeated prototype
        // pushes the assembly again to get its own graph. For prototypes A, B, A the first and
        // third records push and the second does not.
        if (!package.pushed || package.pushedPrototypes.count(record->m_PrototypeName) != 0)
        {
            if (prockit::LinkerPushAssembly(session.handle, package.assembly.data(), package.assembly.size()) != 0)
            {
                LogPackingError("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)", record);
                MarkFailed(*record);
                continue;
            }
            package.pushed = true;
        }
        package.pushedPrototypes.insert(record->m_PrototypeName);

        // Runs after the push because it builds on the lower halves, which a collision may just
        // have changed.
        const int status = ShuffleOutputs(session.handle, record->outputs, record->m_Inputs);
        if (status != 0)
        {
            LogPackingError(FormatString("Failed to pack substance (ShuffleOutputs, %d)", status).c_str(), record);
            MarkFailed(*record);
            continue;
        }
        if ((record->m_Flags & kProceduralConstantSizeAndSeed) != 0)
        {
            for (const SubstanceInput& input : record->m_Inputs)
            {
                if (!IsSizeOrSeed(input))
                    continue;
                // The kit is given integers here, so fractions are cut off towards zero: 8.9
                // becomes 8.
                const int32_t values[4] = {int32_t(input.value.scalar[0]), int32_t(input.value.scalar[1]),
                                           int32_t(input.value.scalar[2]), int32_t(input.value.scalar[3])};
                if (prockit::LinkerFixInput(session.handle, input.linkedUID, values) != 0)
                    break;
            }
        }
        listed.push_back(record);
    }
    // From here on the callback finds no record and changes nothing.
    s_PackingRecord = nullptr;

    const auto failListed = [&]()
    {
        for (SubstanceRequestData* record : listed)
            MarkFailed(*record);
    };
    // The push state sits in the shared packages and outlives this linker session. Left set, it
    // would make the next batch skip a push its new handle needs. It covers all pending records,
    // because one dropped after its push has set the state too.
    const auto clearPushState = [&]()
    {
        for (SubstanceRequestData* record : pending)
        {
            if (record->packageData != nullptr)
            {
                record->packageData->pushed = false;
                record->packageData->pushedPrototypes.clear();
            }
        }
    };
    // Starts from an empty selection, so the binary is built for the shuffled outputs selected
    // below and not for the graphs' original ones.
    if (!listed.empty() && prockit::LinkerSelectOutputs(session.handle, prockit::kSelectClear, 0) != 0)
    {
        ErrorString("Failed to pack substances (substanceLinkerHandleSelectOutputs)");
        failListed();
        clearPushState();
        return;
    }
    // Runs backwards so that erasing does not disturb entries still to be visited: with three
    // records, erasing index 1 moves index 2 down, and index 0 comes next.
    for (size_t i = listed.size(); i-- > 0;)
    {
        SubstanceRequestData& record = *listed[i];
        for (const ProceduralOutputRecord& output : record.outputs)
        {
            const int status = prockit::LinkerSelectOutputs(session.handle, prockit::kSelectOne,
                                                            LowerHalf(output.textureUID));
            if (status != 0)
            {
                LogPackingError(
                    FormatString("Failed to pack substance (Substance_Linker_Select_Select, %d)", status).c_str(),
                    &record);
                MarkFailed(record);
                listed.erase(listed.begin() + i);
                break;
            }
        }
    }
    if (listed.empty())
    {
        clearPushState();
        return;
    }

    std::shared_ptr<LinkedSubstance> linked = MakeLinkedSubstance();
    linked->binary = LinkBinary(session.handle, listed);
    clearPushState();
    if (linked->binary == nullptr)
    {
        failListed();
        return;
    }
    const dynamic_array<uint8_t, 32>& bytes = linked->binary->bytes;
    // The bytes passed belong to linked, which also owns the handle, so they stay valid for as
    // long as the handle does.
    if (prockit::RenderHandleInit(&linked->handle, &system.GetKitContext(), bytes.data(), bytes.size()) != 0)
    {
        LogPackingError("Failed to pack substances (substanceHandleInit)", listed[0]);
        failListed();
        return;
    }
    for (SubstanceRequestData* record : listed)
    {
        bool failed = false;
        for (SubstanceInput& input : record->m_Inputs)
        {
            // 0xFFFFFFFF means not found. The scan compares linked UIDs until the kit has no
            // further description, so an input whose UID is third in the joint binary gets index
            // 2.
            input.internalIndex = uint32_t(-1);
            prockit::InputDescription description;
            for (uint32_t index = 0; prockit::RenderGetInputDescription(linked->handle, index, &description) == 0;
                 ++index)
            {
                if (description.uid == input.linkedUID)
                {
                    input.internalIndex = index;
                    break;
                }
            }
            // An input fixed into the binary may be absent; a missing input of another kind fails
            // the record.
            if (input.internalIndex == uint32_t(-1) && !IsFixedConstant(*record, input))
                failed = true;
        }
        if (failed)
        {
            LogPackingError("Failed to pack substances (SubstanceInputDesc)", record);
            MarkFailed(*record);
            continue;
        }
        // The records of the batch share this object, and the last of them to let go destroys it.
        record->linkedSubstance = linked;
        linked->pendingMaterials.fetch_add(1);
        // Notes that this record is included in pendingMaterials; the flag and the count must
        // change together.
        record->m_Flags |= kProceduralCountedOnLinked;
        system.AddMaterialToHandle(linked->handle, record->materialID);
    }
}

// Generation ---------------------------------------------------------------------------------------

namespace
{
// The text as zero-terminated 32-bit code points; a broken sequence reads as U+FFFD.
dynamic_array<uint32_t> DecodeUtf8(const core::string& text)
{
    dynamic_array<uint32_t> codePoints(kMemSubstance);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
    const size_t size = text.size();
    for (size_t i = 0; i < size;)
    {
        const unsigned char lead = bytes[i];
        // The leading bits give the sequence length, and 0 marks a byte that cannot start one. For
        // 0xC3 0xA9 the length is 2 and the bits 0x03 and 0x29 join to 0xE9.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        uint32_t codePoint = length == 1 ? lead : length == 2 ? (lead & 0x1Fu) : length == 3 ? (lead & 0x0Fu) : (lead & 0x07u);
        // Checked before the loop below, so a sequence cut off at the end of the text is never
        // read past it.
        bool valid = length != 0 && i + size_t(length) <= size;
        for (int k = 1; valid && k < length; ++k)
        {
            valid = (bytes[i + size_t(k)] & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (bytes[i + size_t(k)] & 0x3Fu);
        }
        codePoints.push_back(valid ? codePoint : 0xFFFD);
        // After a broken sequence just one byte is skipped, so 0xC3 0x41 gives U+FFFD and then the
        // letter A.
        i += valid ? size_t(length) : 1;
    }
    codePoints.push_back(0);
    return codePoints;
}

// The input's type decides the form of the value: floats for 0 to 3, integers for 4 and 8 to 10, a
// pointer for an image, code points for 6. An error is posted for the material but does not mark
// the record as failed.
void PushInputValue(SubstanceSystem& system, SubstanceRequestData& record, SubstanceInput& input,
                    const ProceduralImageInput* image)
{
    prockit::RenderHandle* handle = record.linkedSubstance->handle;
    int status = 0;
    const int type = input.internalType;
    if (type >= 0 && type <= 3)
    {
        status = prockit::RenderSetInput(handle, 0, input.internalIndex, type, input.value.scalar);
    }
    else if (type == 4 || (type >= 8 && type <= 10))
    {
        const int32_t values[4] = {int32_t(input.value.scalar[0]), int32_t(input.value.scalar[1]),
                                   int32_t(input.value.scalar[2]), int32_t(input.value.scalar[3])};
        status = prockit::RenderSetInput(handle, 0, input.internalIndex, type, values);
    }
    else if (type == kSubstanceImageInput)
    {
        // Happens when the record holds fewer images than it has image inputs; the kit is then not
        // called for this input.
        if (image == nullptr)
        {
            system.PostError(record.materialID, "Failed to apply substance input image", 0);
            return;
        }
        status = prockit::RenderSetInput(handle, 0, input.internalIndex, type, image);
    }
    else if (type == 6)
    {
        const dynamic_array<uint32_t> codePoints = DecodeUtf8(input.value.stringvalue);
        status = prockit::RenderSetInput(handle, 0, input.internalIndex, type, codePoints.data());
    }
    else
    {
        system.PostError(record.materialID, "Unsupported substance input type", 0);
        return;
    }
    if (status != 0)
        system.PostError(record.materialID, "Failed to apply substance input", 0);
}

// Pass 0 pushes values and collects the UIDs of the outputs they alter; pass 1 repeats changed
// inputs as hints and clears their flags. The flags have to survive pass 0 because pass 1 reads
// them.
void ApplySubstanceInputs(SubstanceSystem& system, SubstanceRequestData& record, bool& changed, int pass,
                          SubstanceUIDSet& outputSet)
{
    size_t imageIndex = 0;
    for (SubstanceInput& input : record.m_Inputs)
    {
        const bool isImage = input.internalType == kSubstanceImageInput;
        // Images pair with image inputs by order, so the counter advances even for an input that
        // is skipped further down.
        const ProceduralImageInput* image =
            isImage && imageIndex < record.imageInputs.size() ? &record.imageInputs[imageIndex] : nullptr;
        if (isImage)
            ++imageIndex;
        const bool constant = IsFixedConstant(record, input);
        const bool forced = (input.flags & kSubstanceInputForced) != 0;
        if (forced)
            changed = true;
        if (constant && !forced)
            continue;
        if (pass == 1)
        {
            if ((input.flags & (kSubstanceInputModified | kSubstanceInputPushed)) != 0 &&
                (input.flags & 0x1) == 0)
            {
                const int status = prockit::RenderSetInput(record.linkedSubstance->handle, prockit::kRenderHint,
                                                           input.internalIndex, input.internalType, nullptr);
                if (status != 0)
                    system.PostError(record.materialID, "Failed to apply substance input as hint", uint32_t(status));
                changed = true;
                // Cleared here and not in pass 0; the pushed flag stays, so such an input is
                // hinted again next time.
                input.flags &= ~uint32_t(kSubstanceInputModified);
            }
            if (forced)
            {
                changed = true;
                input.flags &= ~uint32_t(kSubstanceInputForced);
            }
            continue;
        }
        // An image is pushed on each generation, even when not marked as modified.
        if (!forced && (input.flags & kSubstanceInputModified) == 0 && !isImage)
            continue;
        // A forced constant reaches this point: its value is already in the binary, but the
        // outputs it alters still have to be regenerated.
        if (!constant)
            PushInputValue(system, record, input, image);
        outputSet.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
    }
}

// Requests the outputs that have a texture, are in the set and did not come from the cache. Pass 0
// first adds those never generated; pass 1 sends the same list as a hint.
void ApplySubstanceOutputs(SubstanceSystem& system, SubstanceRequestData& record, bool& changed, int pass,
                           SubstanceUIDSet& outputSet, const SubstanceUIDSet& cached)
{
    if (pass == 0)
    {
        for (const ProceduralOutputRecord& output : record.outputs)
        {
            if (output.textureID != 0 && !output.generated)
            {
                outputSet.insert(UpperHalf(output.textureUID));
                changed = true;
            }
        }
    }
    std::map<uint32_t, ProceduralOutputRecord>& lookup = system.GetOutputLookup();
    lookup.clear();
    dynamic_array<uint32_t> requested(kMemSubstance);
    for (const ProceduralOutputRecord& output : record.outputs)
    {
        const uint32_t upper = UpperHalf(output.textureUID);
        if (output.textureID == 0 || outputSet.count(upper) == 0 || cached.count(upper) != 0)
            continue;
        // Keyed by the linked UID, the number the kit is given for this output, whereas the sets
        // hold package UIDs.
        lookup[LowerHalf(output.textureUID)] = output;
        requested.push_back(LowerHalf(output.textureUID));
    }
    if (requested.empty())
    {
        // Emptying the set makes pass 1 end here as well, which resets changed even if the input
        // hints have just set it.
        outputSet.clear();
        changed = false;
        return;
    }
    const int status = prockit::RenderRequestOutputs(record.linkedSubstance->handle,
                                                     pass == 0 ? prockit::kRenderRequest : prockit::kRenderRequestHint,
                                                     requested.data(), uint32_t(requested.size()));
    if (status != 0)
        system.PostError(record.materialID, "Failed to apply substance texture outputs", uint32_t(status));
}
}

// Returns false only when there was nothing to compute. A failed record, one without a handle and
// one served from the cache return true, as does a computation whose start reported an error.
bool GenerateSubstance(SubstanceSystem& system, SubstanceRequestData& record, SubstanceGeneratedOutputs& outputs)
{
    if ((record.m_Flags & kProceduralFailed) != 0 || record.linkedSubstance == nullptr ||
        record.linkedSubstance->handle == nullptr)
        return true;
    SubstanceUIDSet cached;
    if (LoadOutputsFromCache(record, outputs, cached))
    {
        // The cache has supplied the outputs, so requests to regenerate are dropped here as a
        // computation would have dropped them.
        for (SubstanceInput& input : record.m_Inputs)
            input.flags &= ~uint32_t(kSubstanceInputForced);
        record.m_Flags &= ~uint32_t(kProceduralRegenerateAll);
        return true;
    }
    system.ActivateLinkedSubstance(record.linkedSubstance);

    const bool readable = (record.m_Flags & kProceduralReadable) != 0;
    // A readable material regenerates all its outputs each time. The flag is read before the next
    // line clears it, so it lasts for one generation.
    const bool all = (record.m_Flags & kProceduralRegenerateAll) != 0 || readable;
    record.m_Flags &= ~uint32_t(kProceduralRegenerateAll);
    bool changed = false;
    SubstanceUIDSet outputSet;
    ApplySubstanceInputs(system, record, changed, 0, outputSet);
    if (all)
    {
        for (const ProceduralOutputRecord& output : record.outputs)
            outputSet.insert(UpperHalf(output.textureUID));
    }
    // Values go in before outputs are requested, and the hints follow the real requests; the set
    // filled by the first call drives both output passes.
    ApplySubstanceOutputs(system, record, changed, 0, outputSet, cached);
    ApplySubstanceInputs(system, record, changed, 1, outputSet);
    ApplySubstanceOutputs(system, record, changed, 1, outputSet, cached);

    prockit::RenderHandle* handle = record.linkedSubstance->handle;
    // With readable or all set, the computation runs even if no output was requested and changed
    // was reset.
    if (readable || all || changed)
    {
        const int status = prockit::RenderCompute(handle);
        if (status != 0)
            system.PostError(record.materialID, "Failed to start substance computation", uint32_t(status));
        prockit::RenderEndBatch(handle);
        SaveOutputsToCache(record, outputs, cached);
        return true;
    }
    prockit::RenderEndBatch(handle);
    return false;
}
