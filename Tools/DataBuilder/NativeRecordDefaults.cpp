/*
 * Produces the stream bytes of a default-constructed engine record, picked by its type name.
 * WriteNativeRecordDefaults searches a constant table that pairs each type's name with an
 * instantiation of one of two templates, and calls the one that matches. The template constructs
 * the record and sends it through the record's own Transfer into the caller's array, so the bytes
 * follow the same field order and constructors as the engine's. The templates differ in that one
 * also supplies an allocator for records with offset pointers.
 */
#include "Tools/DataBuilder/NativeRecordDefaults.h"

#include <cstring>

#include "Runtime/Animation/ClipCurves.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Director/AvatarConstant.h"
#include "Runtime/Animation/Director/ControllerConstant.h"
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
    // Ends the write that InitWrite began, after Transfer, so that bytes holds the whole record on
    // return.
    write.GetCachedWriter().CompleteWriting();
}

// A runtime constant's record: its null offset pointers are written with
// default targets, which come from an allocator of their own.
template<typename Record>
void WriteDefaultBlobRecord(dynamic_array<uint8_t>& bytes)
{
    // Declared first and so destroyed last: the record and the writer that use it are gone before
    // its memory is.
    kinetra::memory::ChainedAllocator allocator(kMemTempAlloc);
    Record record;
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer write;
    // Must precede Transfer, since the default targets are allocated while the record is being
    // written.
    write.SetUserData(static_cast<kinetra::memory::Allocator*>(&allocator));
    write.GetCachedWriter().InitWrite(sink);
    record.Transfer(write);
    write.GetCachedWriter().CompleteWriting();
}

struct RecordDefaults
{
    const char* typeName;
    void (*write)(dynamic_array<uint8_t>& bytes);
};

// A record with offset pointers needs the blob form, others the plain one. The first row with an
// equal name wins.
const RecordDefaults kRecordDefaults[] = {
    {FenraTexEnv::GetTypeString(), &WriteDefaultRecord<FenraTexEnv>},
    {QuaternionCurve::GetTypeString(), &WriteDefaultRecord<QuaternionCurve>},
    {Vector3Curve::GetTypeString(), &WriteDefaultRecord<Vector3Curve>},
    {FloatCurve::GetTypeString(), &WriteDefaultRecord<FloatCurve>},
    {PPtrCurve::GetTypeString(), &WriteDefaultRecord<PPtrCurve>},
    {ClipGenericBinding::GetTypeString(), &WriteDefaultRecord<ClipGenericBinding>},
    {kinetra::ValueConstant::GetTypeString(), &WriteDefaultRecord<kinetra::ValueConstant>},
    {kinetra::LayerConstant::GetTypeString(), &WriteDefaultBlobRecord<kinetra::LayerConstant>},
    {kinetra::StateConstant::GetTypeString(), &WriteDefaultBlobRecord<kinetra::StateConstant>},
    {kinetra::TransitionConstant::GetTypeString(), &WriteDefaultBlobRecord<kinetra::TransitionConstant>},
    {kinetra::ConditionConstant::GetTypeString(), &WriteDefaultRecord<kinetra::ConditionConstant>},
    {kinetra::BlendTreeNodeConstant::GetTypeString(), &WriteDefaultBlobRecord<kinetra::BlendTreeNodeConstant>},
    {kinetra::math::xform::GetTypeString(), &WriteDefaultRecord<kinetra::math::xform>},
    {kinetra::skeleton::Node::GetTypeString(), &WriteDefaultRecord<kinetra::skeleton::Node>},
    {kinetra::skeleton::Axes::GetTypeString(), &WriteDefaultRecord<kinetra::skeleton::Axes>},
    {kinetra::human::Handle::GetTypeString(), &WriteDefaultRecord<kinetra::human::Handle>},
    {kinetra::human::Collider::GetTypeString(), &WriteDefaultRecord<kinetra::human::Collider>},
};
}

bool WriteNativeRecordDefaults(const char* typeName, dynamic_array<uint8_t>& bytes)
{
    for (const RecordDefaults& entry : kRecordDefaults)
    {
        if (std::strcmp(entry.typeName, typeName) == 0)
        {
            // Cleared only on a match: bytes then holds this record alone, while for an unlisted
            // name it keeps what it had.
            bytes.clear();
            entry.write(bytes);
            return true;
        }
    }
    return false;
}
