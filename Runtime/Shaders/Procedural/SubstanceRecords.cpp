/*
 * Stores the inputs of a substance graph and makes candidate values fit them. One set of transfer
 * templates serves writing, reading, type tree building and converting reads, so the order of the
 * calls is the stored layout and the strings are the field names. SubstanceInput nests
 * SubstanceValue and SubstanceEnumItem, and passes its UID set through a temporary array.
 * ClampValue relies on the input type for the number of scalars to visit and whether they hold
 * integers.
 */
#include "Runtime/Shaders/Procedural/SubstanceRecords.h"

#include <algorithm>

#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Shaders/Serialized/SerializedFieldTransfers.h"

namespace
{
// A "set" as stored: its elements ascending, merged when read.
struct StoredUIDSet
{
    static const char* GetTypeString() { return "set"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(entries);
    }
    dynamic_array<uint32_t> entries{kMemTempAlloc};
};

// Copies the set into an array when not reading, and rebuilds the set from the array when reading.
// Duplicate stored UIDs collapse on insertion: 7, 3, 7 becomes 3, 7.
template<typename TransferFunction>
void TransferUIDSet(SubstanceUIDSet& set, const char* name, TransferFunction& transfer)
{
    StoredUIDSet stored;
    if constexpr (!TransferFunction::IsReading())
    {
        for (uint32_t uid : set)
            stored.entries.push_back(uid);
    }
    transfer.Transfer(stored, name);
    if constexpr (TransferFunction::IsReading())
    {
        if constexpr (kIsConvertingRead<TransferFunction>)
        {
            // A converting read that did not find the field leaves the set as it was, instead of
            // replacing it with the empty temporary.
            if (!transfer.DidReadLastField())
                return;
        }
        set.clear();
        set.insert(stored.entries.begin(), stored.entries.end());
    }
}

// Engine input types whose values are integers.
bool IsIntegerInputType(int32_t internalType)
{
    return internalType == 4 || internalType == 8 || internalType == 9 || internalType == 10;
}
}

template<typename TransferFunction>
void SubstanceValue::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(scalar[0], "scalar[0]");
    transfer.Transfer(scalar[1], "scalar[1]");
    transfer.Transfer(scalar[2], "scalar[2]");
    transfer.Transfer(scalar[3], "scalar[3]");
    transfer.Transfer(texture, "texture");
    transfer.Transfer(stringvalue, "stringvalue");
}

template<typename TransferFunction>
void SubstanceEnumItem::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(value, "value");
    transfer.Transfer(text, "text");
}

template<typename TransferFunction>
void SubstanceInput::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(label, "label");
    transfer.Transfer(group, "group");
    transfer.Transfer(visibleIf, "visibleIf");
    transfer.Transfer(type, "type");
    transfer.Transfer(value, "value");
    transfer.Transfer(internalType, "internalType");
    transfer.Transfer(internalIndex, "internalIndex");
    transfer.Transfer(internalIdentifier, "internalIdentifier");
    TransferVectorField(componentLabels, "componentLabels", transfer);
    transfer.Transfer(minimum, "minimum");
    transfer.Transfer(maximum, "maximum");
    transfer.Transfer(step, "step");
    transfer.Transfer(flags, "flags");
    TransferUIDSet(alteredTexturesUID, "alteredTexturesUID", transfer);
    TransferVectorField(enumValues, "enumValues", transfer);
    // Every input read is pushed again at the next generation.
    if constexpr (TransferFunction::IsReading())
        flags = (flags & ~uint32_t(kSubstanceInputForced | kSubstanceInputPushed)) | kSubstanceInputForced;
}

#define FENRA_INSTANTIATE_SUBSTANCE_TRANSFERS(Record)                       \
    template void Record::Transfer(StreamWriteTransfer&);                   \
    template void Record::Transfer(StreamReadTransfer&);                    \
    template void Record::Transfer(TypeTreeBuildTransfer&);                 \
    template void Record::Transfer(ConvertingReadTransfer&);

FENRA_INSTANTIATE_SUBSTANCE_TRANSFERS(SubstanceValue)
FENRA_INSTANTIATE_SUBSTANCE_TRANSFERS(SubstanceEnumItem)
FENRA_INSTANTIATE_SUBSTANCE_TRANSFERS(SubstanceInput)

int SubstanceInput::GetComponentCount() const
{
    // Engine input types: 0-3 float to float4, 4 integer, 5-7 image, string
    // and none, 8-10 integer2 to integer4.
    static constexpr int kComponents[] = {1, 2, 3, 4, 1, 0, 0, 0, 2, 3, 4};
    // Types outside 0 to 10 count as zero components, as do image, string and none, so loops over
    // the scalars skip them. Type 9, for example, gives 3.
    return internalType >= 0 && internalType <= 10 ? kComponents[internalType] : 0;
}

bool SubstanceInput::HasIntegerType() const
{
    return IsIntegerInputType(internalType);
}

// Changes the candidate in place and leaves the input's own value alone. The enumeration check
// comes first, so the item it falls back to is still rounded and clamped below.
void SubstanceInput::ClampValue(SubstanceValue& candidate) const
{
    if (type == kSubstanceInputEnum && !enumValues.empty())
    {
        const bool listed = std::any_of(enumValues.begin(), enumValues.end(), [&](const SubstanceEnumItem& item)
                                        { return float(item.value) == candidate.scalar[0]; });
        // An unlisted number becomes the first item: with items 2, 5 and 9, a candidate of 4 turns
        // into 2.
        if (!listed)
            candidate.scalar[0] = float(enumValues[0].value);
    }
    const bool integer = HasIntegerType();
    for (int k = 0; k < GetComponentCount(); ++k)
    {
        float& component = candidate.scalar[k];
        // One half is added before the truncating cast, so 2.4 becomes 2 and 2.6 becomes 3. This
        // happens even when clamping is off.
        if (integer)
            component = float(int(component + 0.5f));
        if ((flags & kSubstanceInputClamp) == 0)
            continue;
        // Integer inputs truncate their bounds too, so a clamped result stays whole: a range of
        // 0.5 to 3.9 acts as 0 to 3.
        const float low = integer ? float(int(minimum)) : minimum;
        const float high = integer ? float(int(maximum)) : maximum;
        // std::clamp needs ordered bounds. With a minimum of 5 and a maximum of 2 the upper bound
        // is raised to 5, and the result is 5.
        component = std::clamp(component, low, std::max(low, high));
    }
}
