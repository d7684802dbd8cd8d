#pragma once

// Writes serialized files: format 17, little-endian, with or without type
// trees. Each object is described by its type-tree transfer and written by its
// stream write transfer; objects are stored in ascending order of local
// identifier, each at a 4-aligned position of the file.
//
//     SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
//     writer.AddObject(1, settings);
//     writer.AddObject(2, texture);
//     dynamic_array<uint8_t> file(kMemSerialization);
//     bool written = writer.Write(file);

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"

class Object;
class StreamWriteTransfer;
class TypeTreeBuildTransfer;

// What the writer needs of an object.
class SerializedFileWritable
{
public:
    virtual ~SerializedFileWritable() = default;
    virtual int32_t GetPersistentClassID() const = 0;
    // Opens the root node ("Base", the class name), visits the fields, closes it.
    virtual void TransferTypeTree(TypeTreeBuildTransfer& transfer) = 0;
    virtual void TransferStreamWrite(StreamWriteTransfer& transfer) = 0;
};

// An engine object as the writer stores it: its class id, its type tree
// under "Base" with its class name, and its stream write.
class WritableObject : public SerializedFileWritable
{
public:
    explicit WritableObject(Object& object) : m_Object(object) {}
    int32_t GetPersistentClassID() const override;
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferStreamWrite(StreamWriteTransfer& transfer) override;

private:
    Object& m_Object;
};

class SerializedFileWriter
{
public:
    enum TypeTreeMode
    {
        kWithoutTypeTrees = 0,
        kWriteTypeTrees = 1,
    };

    // transferOptions: the option flags of every object's stream write.
    explicit SerializedFileWriter(TypeTreeMode mode, uint32_t transferOptions = 0);

    // The object must live until Write.
    void AddObject(int64_t localIdentifier, SerializedFileWritable& object);
    // An external file that references with file id n name as its (n - 1)-th entry.
    void AddExternalReference(const char* path, const uint32_t guid[4] = nullptr, int32_t type = 0);

    // Replaces the content of out with the file. False (logged) when two
    // objects share a local identifier, one has identifier 0, or the file
    // would exceed 4 GB.
    bool Write(dynamic_array<uint8_t>& out) const;

private:
    struct Entry
    {
        int64_t localIdentifier;
        SerializedFileWritable* object;
    };
    struct External
    {
        core::string path;
        uint32_t guid[4];
        int32_t type;
    };

    TypeTreeMode m_Mode;
    uint32_t m_TransferOptions;
    dynamic_array<Entry> m_Objects{kMemSerialization};
    dynamic_array<External> m_Externals{kMemSerialization};
};
