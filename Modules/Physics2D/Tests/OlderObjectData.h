#pragma once

// Stored data of an older layout for the converting-read tests: the fields
// Derived::Fields visits, stored under a class's name and id, and read into
// an object of today's class.

#include "Runtime/Objects/Tests/ObjectFileSupport.h"

template<typename Derived>
class OlderObjectData : public SerializedFileWritable
{
public:
    OlderObjectData(int32_t classID, const char* className) : m_ClassID(classID), m_ClassName(className) {}

    int32_t GetPersistentClassID() const override { return m_ClassID; }
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override
    {
        transfer.BeginTransfer("Base", m_ClassName, nullptr, kNoTransferMetaFlags);
        static_cast<Derived*>(this)->Fields(transfer);
        transfer.EndTransfer();
    }
    void TransferStreamWrite(StreamWriteTransfer& transfer) override { static_cast<Derived*>(this)->Fields(transfer); }

    // Writes the data to a file and reads it into object by its stored type tree.
    bool ConvertInto(Object& object)
    {
        SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
        writer.AddObject(1, *this);
        StoredObjectFile file(writer);
        return file.ConvertingRead(1, object);
    }

private:
    int32_t m_ClassID;
    const char* m_ClassName;
};
