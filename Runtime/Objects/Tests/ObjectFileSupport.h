#pragma once

// Serialized files of engine objects for the tests: objects are written by
// the project's file writer, and each stored object is read back from the
// file's bytes by the stream read or the converting read.

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/SerializedFileFormat.h"
#include "Runtime/Serialization/SerializedFileWriter.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

// A written file, parsed.
class StoredObjectFile
{
public:
    explicit StoredObjectFile(const SerializedFileWriter& writer) : m_Bytes(Written(writer)), m_Source(m_Bytes)
    {
        EXPECT_EQ(ReadSerializedFileInfo(m_Bytes.data(), m_Bytes.size(), 0, m_Header, m_Metadata),
                  SerializedFileFormat::kHeaderAccepted);
    }

    // Reads the stored object with the identifier by its stored type tree; false when it is not stored.
    bool ConvertingRead(int64_t localIdentifier, Object& object, uint32_t flags = 0)
    {
        const SerializedObjectRecord* record = Find(localIdentifier);
        if (record == nullptr)
            return false;
        const TypeTree& tree = m_Metadata.types[record->typeID].typeTree;
        const uint64_t start = m_Header.dataOffset + record->byteStart;
        ConvertingReadTransfer transfer(flags, kMemTest);
        transfer.InitRead(tree.Root(), start, record->byteSize).InitRead(m_Source, start, record->byteSize);
        transfer.BeginTransfer("Base", object.GetClassTypeRecord()->className, nullptr, true);
        object.TransferConvertingRead(transfer);
        transfer.EndTransfer();
        transfer.GetCachedReader().End();
        return true;
    }

    // Reads the stored object's bytes in stream layout; the end position must be the object's end.
    bool StreamRead(int64_t localIdentifier, Object& object, uint32_t flags = 0)
    {
        const SerializedObjectRecord* record = Find(localIdentifier);
        if (record == nullptr)
            return false;
        const uint64_t start = m_Header.dataOffset + record->byteStart;
        StreamReadTransfer transfer(flags, kMemTest);
        transfer.GetCachedReader().InitRead(m_Source, start, record->byteSize);
        object.TransferStreamRead(transfer);
        EXPECT_EQ(transfer.GetCachedReader().End(), start + record->byteSize);
        return true;
    }

private:
    static dynamic_array<uint8_t> Written(const SerializedFileWriter& writer)
    {
        dynamic_array<uint8_t> bytes(kMemTest);
        EXPECT_TRUE(writer.Write(bytes));
        return bytes;
    }

    const SerializedObjectRecord* Find(int64_t localIdentifier) const
    {
        for (const SerializedObjectRecord& record : m_Metadata.objects)
        {
            if (record.localIdentifier == localIdentifier)
                return &record;
        }
        return nullptr;
    }

    dynamic_array<uint8_t> m_Bytes;
    SerializedFileHeader m_Header;
    SerializedFileMetadata m_Metadata;
    MemoryCacheReader m_Source;
};

// The bytes of a file holding the object alone (identifier 1) with its type tree.
inline dynamic_array<uint8_t> WrittenObjectFile(Object& object)
{
    WritableObject writable(object);
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    writer.AddObject(1, writable);
    dynamic_array<uint8_t> bytes(kMemTest);
    EXPECT_TRUE(writer.Write(bytes));
    return bytes;
}
