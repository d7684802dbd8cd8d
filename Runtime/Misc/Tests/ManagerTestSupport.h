#pragma once

// Helpers of the manager tests: the build's classes, managers made for one
// test and placed in their table slot, and the stored forms of an object.

#include <gtest/gtest.h>

#include "Platform/Host/Clock.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

// Real time is a virtual clock, starting at the given reading, while the holder lives.
struct ScopedVirtualClock
{
    explicit ScopedVirtualClock(double seconds) { PlatformHost::SetVirtualClock(seconds); }
    ~ScopedVirtualClock() { PlatformHost::ClearVirtualClock(); }
    ScopedVirtualClock(const ScopedVirtualClock&) = delete;
    ScopedVirtualClock& operator=(const ScopedVirtualClock&) = delete;
};

// A manager of class T made for one test, in its table slot while it lives.
template<typename T>
class ScopedManager
{
public:
    explicit ScopedManager(int slot) : m_Slot(slot)
    {
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        m_Previous = GetGameManagerAt(slot);
        m_Manager = static_cast<T*>(
            Object::ProduceObject(T::s_ClassTypeRecord, &T::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        SetGameManagerAt(slot, m_Manager);
    }
    ~ScopedManager()
    {
        DestroyAndFreeObject(m_Manager);
        SetGameManagerAt(m_Slot, m_Previous);
    }
    ScopedManager(const ScopedManager&) = delete;
    ScopedManager& operator=(const ScopedManager&) = delete;

    T* operator->() const { return m_Manager; }
    T& operator*() const { return *m_Manager; }
    T* Get() const { return m_Manager; }

private:
    int m_Slot;
    Object* m_Previous;
    T* m_Manager;
};

// An object's (or a test record's) type tree and stream bytes, as a serialized file keeps them.
struct StoredForm
{
    TypeTree tree{kMemTest};
    dynamic_array<uint8_t> bytes{kMemTest};
};

// The stored form of an engine object: its type-tree transfer under "Base", its stream write.
StoredForm StoreObject(Object& object);
// Stream read of the bytes into the object; answers where the reader ended.
uint64_t StreamReadObject(const StoredForm& stored, Object& object);
// Converting read of the stored form into the object.
void ConvertingReadObject(const StoredForm& stored, Object& object);

// The stored form of a record with a Transfer template, under "Base" of the given type.
template<typename T>
StoredForm StoreRecord(T& record, const char* typeName)
{
    StoredForm stored;
    TypeTreeBuildTransfer build(stored.tree);
    build.BeginTransfer("Base", typeName, &record, 0);
    record.Transfer(build);
    build.EndTransfer();
    MemoryCacheWriter sink(stored.bytes);
    StreamWriteTransfer write;
    write.GetCachedWriter().InitWrite(sink);
    record.Transfer(write);
    EXPECT_TRUE(write.GetCachedWriter().CompleteWriting());
    return stored;
}
