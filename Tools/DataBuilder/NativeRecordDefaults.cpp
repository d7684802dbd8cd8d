#include "Tools/DataBuilder/NativeRecordDefaults.h"

#include <cstring>

#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Shaders/Materials/FenraPropertySheet.h"

namespace
{
template<typename Record>
void WriteDefaultRecord(dynamic_array<uint8_t>& bytes)
{
    Record record;
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer write;
    write.GetCachedWriter().InitWrite(sink);
    record.TransferStreamWrite(write);
    write.GetCachedWriter().CompleteWriting();
}

struct RecordDefaults
{
    const char* typeName;
    void (*write)(dynamic_array<uint8_t>& bytes);
};

const RecordDefaults kRecordDefaults[] = {
    {FenraTexEnv::GetTypeString(), &WriteDefaultRecord<FenraTexEnv>},
};
}

bool WriteNativeRecordDefaults(const char* typeName, dynamic_array<uint8_t>& bytes)
{
    for (const RecordDefaults& entry : kRecordDefaults)
    {
        if (std::strcmp(entry.typeName, typeName) == 0)
        {
            bytes.clear();
            entry.write(bytes);
            return true;
        }
    }
    return false;
}
