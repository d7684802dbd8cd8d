#pragma once

// The services' records to and from JSON text. A record gives one member
// template, Transfer(transfer), that visits its members by name; written
// with options 0, read over a parsed copy of the text (a text that does not
// parse reads nothing and leaves the record as it was).

#include <cstring>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Serialization/JsonTransfer.h"

namespace FenraEngine::CloudWebService
{
template<typename Record>
void WriteRecordToJson(Record& record, core::string& text)
{
    JsonWriteTransfer transfer(0);
    record.Transfer(transfer);
    transfer.OutputToString(text, false);
}

// The record as the one member of an object: {"<name>":{<members>}}.
template<typename Record>
void WriteRecordToJsonAsMember(Record& record, const char* name, core::string& text)
{
    JsonWriteTransfer transfer(0);
    transfer.Transfer(record, name);
    transfer.OutputToString(text, false);
}

template<typename Record>
void ReadRecordFromJson(const core::string& text, Record& record)
{
    dynamic_array<char> copy(kMemTempAlloc);
    copy.resize_uninitialized(text.size() + 1);
    std::memcpy(copy.data(), text.c_str(), text.size() + 1);
    JsonReadTransfer transfer(copy.data(), 0, kMemCloudService, false);
    if (transfer.IsRootObject())
        record.Transfer(transfer);
}
}
