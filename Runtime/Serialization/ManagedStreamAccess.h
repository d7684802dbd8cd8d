#pragma once

// What the stream kinds' managed operations share: the reader and writer
// views of the transfer (kind 2 reads every multi-byte number byte-swapped),
// counts capped by the bytes left, and access to managed fields and arrays.
// Included by the operation files only.

#include <cstdint>

#include "Platform/Orrery/MetadataFlags.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Serialization/PPtr.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializationCommands.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"

namespace managed_stream
{
template<bool kSwap>
class Reader
{
public:
    explicit Reader(CommandExecutionState& state)
        : m_Transfer(*static_cast<StreamReadTransfer*>(state.transfer)), m_Stream(m_Transfer.GetCachedReader())
    {
    }

    template<typename T, bool kSwapped = kSwap>
    void Value(T& value)
    {
        m_Stream.Read(value);
        if constexpr (kSwapped && sizeof(T) > 1)
            SwapEndianBytes(value);
    }
    void Bytes(void* destination, uint64_t length)
    {
        if (length > 0)
            m_Stream.ReadDirect(destination, length);
    }
    void Skip(uint64_t length) { m_Stream.Skip(length); }
    void Align() { m_Stream.Align(); }

    // The stored count, or -1 (the read failed) when it is negative or its
    // elements cannot fit in the bytes left.
    int32_t Count(uint64_t minimumElementSize)
    {
        int32_t count = 0;
        Value(count);
        if (m_Stream.HasFailed())
            return -1;
        if (count < 0)
        {
            m_Stream.CheckBounds(m_Stream.GetPosition(), ~uint64_t(0));
            return -1;
        }
        if (!m_Stream.CheckBounds(m_Stream.GetPosition(), uint64_t(count) * minimumElementSize))
            return -1;
        return count;
    }
    bool String(core::string& text)
    {
        const int32_t length = Count(1);
        if (length < 0)
            return false;
        text.resize(static_cast<size_t>(length));
        Bytes(text.data(), static_cast<uint64_t>(length));
        Align();
        return true;
    }
    uint32_t GetFlags() const { return m_Transfer.GetFlags(); }

private:
    StreamReadTransfer& m_Transfer;
    BlockCachedReader& m_Stream;
};

class Writer
{
public:
    explicit Writer(CommandExecutionState& state)
        : m_Transfer(*static_cast<StreamWriteTransfer*>(state.transfer)), m_Stream(m_Transfer.GetCachedWriter())
    {
    }

    template<typename T, bool = false>
    void Value(const T& value)
    {
        m_Stream.Write(value);
    }
    void Bytes(const void* source, uint64_t length) { m_Stream.WriteLarge(source, length); }
    void Align() { m_Stream.Align(); }
    void String(const core::string& text)
    {
        Value(static_cast<uint32_t>(text.size()));
        Bytes(text.data(), text.size());
        Align();
    }
    uint32_t GetFlags() const { return m_Transfer.GetFlags(); }
    StreamWriteTransfer& GetTransfer() { return m_Transfer; }

private:
    StreamWriteTransfer& m_Transfer;
    BlockCachedWriter& m_Stream;
};

// Managed memory.

inline ScriptingObjectPtr& ReferenceAt(uint8_t* address)
{
    return *reinterpret_cast<ScriptingObjectPtr*>(address);
}

inline uint8_t* ArrayData(ScriptingArrayPtr array)
{
    return reinterpret_cast<uint8_t*>(array) + orrery::kArrayHeaderSize;
}

// Makes the slot hold an array of count elements: the current one when its
// count matches, a new one otherwise. False when no array could be made.
inline bool PrepareArrayForRead(const SerializationCommandData& command, CommandExecutionState& state, int32_t count)
{
    if (state.arraySlot.count == count && (state.arraySlot.array != nullptr || count == 0))
        return true;
    ScriptingArrayPtr array =
        ScriptingArrayNew(command.elementClass, ScriptingClassArrayElementSize(command.elementClass), count);
    if (array == nullptr)
        return false;
    state.arraySlot = {array, count};
    return true;
}

inline int32_t WrittenCount(const CommandExecutionState& state)
{
    return state.arraySlot.array != nullptr && state.arraySlot.count > 0 ? state.arraySlot.count : 0;
}

// The object in a reference field or element; a null one is replaced by a new
// default instance of the class (its constructor run) when store is set.
inline ScriptingObjectPtr GetOrCreateObject(ScriptingObjectPtr& reference, ScriptingClassPtr klass, bool store)
{
    if (reference != nullptr)
        return reference;
    ScriptingObjectPtr created = ScriptingObjectCreateAndConstructLogged(klass);
    if (store)
        reference = created;
    return created;
}

// An object reference's instance id: with file references the stored pair
// goes through the persistent manager, otherwise the first number is the id.
template<bool kSwap>
int32_t ReadInstanceID(Reader<kSwap>& in)
{
    FileReference reference;
    in.Value(reference.fileID);
    in.Value(reference.pathID);
    return (in.GetFlags() & kTransferFileReferences) ? SerializedIdentifierToInstanceID(reference) : reference.fileID;
}

inline void WriteInstanceID(Writer& out, int32_t instanceID)
{
    TransferPPtrStreamWrite(instanceID, out.GetTransfer());
}
}
