#pragma once

// One opened serialized file: its type records, object records, script
// references and external references, and the reads that fill engine
// objects from it. An object whose stored type tree equals its class's
// current one (or that has no stored tree) is read directly in stream
// layout; any other is read field by field by the converting read.
//
//     SerializedFile* file = FENRA_NEW(SerializedFile, kMemSerialization)(kMemSerialization);
//     if (file->InitializeRead(path, images, 7168, false, 0) != SerializedFile::kReadOK)
//         file->Release();
//     file->ReadObject(localIdentifier, 1, true, &tree, &converted, *object);
//
// The reference count starts at 1; Release destroys the file at zero. One
// thread at a time uses a file (the persistent manager's file lock).

#include <atomic>
#include <cstdint>
#include <deque>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Serialization/ResourceImage.h"
#include "Runtime/Serialization/SerializedFileFormat.h"

class FileCacherRead;
class Object;
class TypeTree;
struct ClassTypeRecord;

class SerializedFile
{
public:
    enum InitializeResult
    {
        kReadInvalid = -1,
        kReadOK = 0,
        kReadNewerFormat = 1,
        kReadTooLarge = 2,
    };

    // Tree states of a type record.
    enum TreeState
    {
        kTreeNotCompared = -1,
        kTreeEqualsClass = 0,
        kTreeDiffersFromClass = 1,
    };

    struct Type
    {
        // Null for no engine class.
        const ClassTypeRecord* classRecord = nullptr;
        uint32_t scriptID[4] = {};
        uint32_t typeHash[4] = {};
        bool isStripped = false;
        // False when the class was taken from an object record: the tree then
        // describes another class and is never taken as the class's own.
        bool mayCompare = true;
        int16_t scriptTypeIndex = -1;
        // Owned; null when the file stores none.
        TypeTree* typeTree = nullptr;
        int32_t treeState = kTreeNotCompared;
    };

    struct ObjectRecord
    {
        int64_t localIdentifier = 0;
        // From the file's start, data offset included.
        uint32_t byteStart = 0;
        uint32_t byteSize = 0;
        uint32_t typeIndex = 0;
    };

    using ExternalReferenceList =
        std::deque<ExternalReference, stl_allocator<ExternalReference, kMemSerializationId>>;

    explicit SerializedFile(MemLabelId label);
    // Only through Release.
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // Opens the file at path. The file takes ownership of the resource images
    // (any may be null). A region size of -1 reaches to the end of the file.
    InitializeResult InitializeRead(const core::string& path, const ResourceImageGroup& resourceImages,
                                    uint64_t cacheSize, bool readAhead, uint32_t options, uint32_t startOffset = 0,
                                    int64_t regionSize = -1);

    // Fills object from the file; nothing happens for an absent identifier.
    // storedTree receives the type's stored tree (null when none), converted
    // whether the converting read was used. Mode 1 reads for the persistent manager.
    void ReadObject(int64_t localIdentifier, int mode, bool isPersistent, const TypeTree** storedTree,
                    bool* converted, Object& object);

    // After InitializeRead answered kReadInvalid: what is wrong with the file
    // ("the file is empty", ...); empty otherwise.
    const core::string& GetInvalidReason() const { return m_InvalidReason; }

    // Whether an object read ran out of its stored bytes or read another
    // length than stored: the file is damaged.
    bool HasReadErrors() const { return m_HasReadErrors.load(std::memory_order_relaxed); }

    bool IsAvailable(int64_t localIdentifier) const { return FindObject(localIdentifier) != nullptr; }
    const ClassTypeRecord* GetClassRecord(int64_t localIdentifier) const;
    // False when absent; script is {-1, 0} when the type has no script reference.
    bool GetObjectInfo(int64_t localIdentifier, const ClassTypeRecord*& classRecord,
                       ScriptReference& script, MemLabelId& label) const;
    // Appends, in file order, the identifiers of objects whose class can be created.
    void GetAllLocalIdentifiers(dynamic_array<int64_t>& out) const;
    int64_t GetHighestLocalIdentifier() const;

    void AddExternalReference(const ExternalReference& reference);
    const ExternalReferenceList& GetExternalReferences() const { return m_Externals; }
    const dynamic_array<ScriptReference>& GetScriptReferences() const { return m_ScriptReferences; }
    const dynamic_array<ObjectRecord>& GetObjects() const { return m_Objects; }
    const dynamic_array<Type>& GetTypes() const { return m_Types; }
    const ObjectRecord* FindObject(int64_t localIdentifier) const;
    bool IsSwappingBytes() const { return m_SwapBytes; }
    bool HasTypeTrees() const { return m_HasTypeTrees; }
    uint32_t GetOptions() const { return m_Options; }
    MemLabelId GetMemoryLabel() const { return m_Label; }

    void Retain() { m_ReferenceCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one destroys the file.
    void Release();

private:
    SerializedFileFormat::HeaderResult ReadHeader(SerializedFileHeader& header);
    // kReadInvalid, with the reason kept for GetInvalidReason.
    InitializeResult RefuseInvalid(const core::string& reason);
    bool ReadMetadata(const SerializedFileHeader& header, const uint8_t* begin, const uint8_t* end);
    bool ReadMetadataSwapped(const SerializedFileHeader& header, const uint8_t* begin, const uint8_t* end);
    bool ReadMetadataInByteOrder(const SerializedFileHeader& header, const uint8_t* begin, const uint8_t* end);
    void ReadType(const SerializedTypeRecord& stored, Type& type);
    bool AssignObjectTypes(const SerializedFileHeader& header, SerializedFileMetadata& metadata);
    bool ExtractScriptReference(const Type& type, uint64_t objectPosition, uint64_t objectSize,
                                ScriptReference& reference);
    bool PassesEngineVersionCheck(const core::string& engineVersion) const;
    void RemapObsoleteClassIDs();
    int32_t FindOrAddScriptReference(const ScriptReference& reference);
    uint32_t FindOrAddType(const ClassTypeRecord* classRecord, bool isStripped, int16_t scriptTypeIndex,
                           int64_t sourceIndex);
    void DetermineTreeState(Type& type, Object& object);
    void ReportSerializationMismatch(const Object& object, uint64_t expectedSize, uint64_t readSize);

    MemLabelId m_Label;
    FileCacherRead* m_Cacher = nullptr;
    ResourceImageGroup m_ResourceImages;
    uint32_t m_StartOffset = 0;
    uint64_t m_RegionSize = 0;
    bool m_SwapBytes = false;
    uint32_t m_Options = 0;
    bool m_HasTypeTrees = true;
    int32_t m_TargetPlatform = -2;
    dynamic_array<Type> m_Types;
    dynamic_array<ObjectRecord> m_Objects;
    dynamic_array<ScriptReference> m_ScriptReferences;
    // Entries never move while the list grows.
    ExternalReferenceList m_Externals;
    std::atomic<int32_t> m_ReferenceCount{1};
    std::atomic<bool> m_HasReadErrors{false};
    core::string m_InvalidReason;
};
