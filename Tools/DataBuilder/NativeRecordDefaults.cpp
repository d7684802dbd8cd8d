#include "Tools/DataBuilder/NativeRecordDefaults.h"

#include <cstring>

#include "Runtime/Animation/ClipCurves.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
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
    record.Transfer(write);
    write.GetCachedWriter().CompleteWriting();
}

struct RecordDefaults
{
    const char* typeName;
    void (*write)(dynamic_array<uint8_t>& bytes);
};

const RecordDefaults kRecordDefaults[] = {
    {FenraTexEnv::GetTypeString(), &WriteDefaultRecord<FenraTexEnv>},
    {QuaternionCurve::GetTypeString(), &WriteDefaultRecord<QuaternionCurve>},
    {Vector3Curve::GetTypeString(), &WriteDefaultRecord<Vector3Curve>},
    {FloatCurve::GetTypeString(), &WriteDefaultRecord<FloatCurve>},
    {PPtrCurve::GetTypeString(), &WriteDefaultRecord<PPtrCurve>},
    {ClipGenericBinding::GetTypeString(), &WriteDefaultRecord<ClipGenericBinding>},
    {kinetra::ValueConstant::GetTypeString(), &WriteDefaultRecord<kinetra::ValueConstant>},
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
