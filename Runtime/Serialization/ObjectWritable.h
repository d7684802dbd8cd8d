#pragma once

// An engine object as the serialized-file writer takes it: its class id, its
// fields under "Base" with the class name, and its stream write.

#include "Runtime/Serialization/SerializedFileWriter.h"

class Object;

class ObjectWritable final : public SerializedFileWritable
{
public:
    explicit ObjectWritable(Object& object) : m_Object(object) {}
    int32_t GetPersistentClassID() const override;
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferStreamWrite(StreamWriteTransfer& transfer) override;

private:
    Object& m_Object;
};
