/*
 * Converts shader tags between the integer ids held in memory and the name strings in the stored
 * data. Both reading transfers go through ReadTags and both the type tree and the stream write go
 * through WriteTags, so the described layout and the written one come from the same code. Each
 * direction passes through a temporary string map, which TagNameRegistry translates to or from
 * ids.
 */
#include "Runtime/Shaders/Serialized/SerializedTagMap.h"

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/GfxDevice/TagNameRegistry.h"
#include "Runtime/Shaders/Serialized/SerializedFieldTransfers.h"

namespace
{
using TagStringMap = std::map<core::string, core::string, std::less<core::string>,
                              stl_allocator<std::pair<const core::string, core::string>, kMemTempAllocId>>;

// When the field cannot be read, this returns before touching tags, so the earlier entries
// survive.
template<typename TransferFunction>
void ReadTags(TagIDMap& tags, TransferFunction& transfer)
{
    TagStringMap stored;
    if (!ReadOrderedMapField<core::string, core::string>(stored, "tags", transfer))
        return;
    // Entries the data does not name stay; two names of one tag end as the later one's value.
    for (const auto& [name, value] : stored)
        tags[TagNameRegistry::Register(name)] = TagNameRegistry::Register(value);
}

template<typename TransferFunction>
void WriteTags(const TagIDMap& tags, TransferFunction& transfer)
{
    // Ordered by name, so the stored order does not depend on the id values.
    TagStringMap named;
    for (const auto& [nameID, valueID] : tags)
        named[TagNameRegistry::GetName(nameID)] = TagNameRegistry::GetName(valueID);
    WriteOrderedMapField<core::string, core::string>(named, "tags", transfer);
}
}

void SerializedTagMap::TransferTypeTree(TypeTreeBuildTransfer& transfer)
{
    WriteTags(tags, transfer);
}

void SerializedTagMap::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    ReadTags(tags, transfer);
}

void SerializedTagMap::TransferStreamRead(StreamReadTransfer& transfer)
{
    ReadTags(tags, transfer);
}

void SerializedTagMap::TransferStreamWrite(StreamWriteTransfer& transfer)
{
    WriteTags(tags, transfer);
}
