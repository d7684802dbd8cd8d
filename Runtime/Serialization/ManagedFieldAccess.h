#pragma once

// What the managed kinds' operations share: the reader and writer views of
// the stream transfers (kind 2 reads every multi-byte number byte-swapped),
// counts capped by the bytes left, access to managed fields, arrays, lists
// and the native values behind managed wrappers, object references and
// serialization callbacks. Included by the operation files only.

#include <cstdint>

#include "Platform/Orrery/MetadataFlags.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Serialization/ManagedSerializationService.h"
#include "Runtime/Serialization/PPtr.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializationCommands.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferFlags.h"

namespace managed_stream
{
// Booleans share the byte routines; the boolean meta flag makes each byte read from data 0 or 1.
inline void NormalizeBooleans(const SerializationCommandData& command, uint8_t* data, size_t count)
{
    if ((command.metaFlags & kBooleanValueMetaFlag) == 0)
        return;
    for (size_t i = 0; i < count; ++i)
        data[i] = data[i] != 0 ? 1 : 0;
}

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
        ScriptingArrayNew(command.valueClass, ScriptingClassArrayElementSize(command.valueClass), count);
    if (array == nullptr)
        return false;
    state.arraySlot = {array, count};
    return true;
}

inline int32_t WrittenCount(const CommandExecutionState& state)
{
    return state.arraySlot.array != nullptr && state.arraySlot.count > 0 ? state.arraySlot.count : 0;
}

// The object in a record or wrapper field or element; a null one is replaced
// by a new default instance of the class (its constructor run), stored in the
// field when store is set.
inline ScriptingObjectPtr GetOrCreateRecordInstance(ScriptingObjectPtr& reference, ScriptingClassPtr klass, bool store)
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

// The native value behind a managed wrapper (its first field, at byte 16); null for a null wrapper.
template<typename Native>
Native* WrapperNative(ScriptingObjectPtr wrapper)
{
    return wrapper != nullptr
               ? *reinterpret_cast<Native**>(reinterpret_cast<uint8_t*>(wrapper) + orrery::kObjectHeaderSize)
               : nullptr;
}

// An array field, or a generic list's backing array and size.
struct ManagedArrayFieldAccessor
{
    bool isList = false;
    ScriptingObjectPtr list = nullptr;
    ScriptingArrayPtr* items = nullptr;
    int32_t* size = nullptr;
    ScriptingObjectPtr* field = nullptr;

    // Takes the list object from the field, or a new one (not stored yet); false when none could be made.
    bool Bind(const SerializationCommandData& command, CommandExecutionState& state)
    {
        field = &ReferenceAt(state.FieldAddress(command));
        isList = command.typeCode != orrery::kTypeSZArray;
        if (!isList)
            return true;
        list = *field != nullptr ? *field : ScriptingObjectCreateAndConstructLogged(command.fieldClass);
        ScriptingFieldPtr itemsField = ScriptingListGetItemsField(command.fieldClass);
        if (list == nullptr || itemsField == nullptr)
            return false;
        uint8_t* itemsAddress = reinterpret_cast<uint8_t*>(list) + ScriptingFieldGetOffset(itemsField);
        items = reinterpret_cast<ScriptingArrayPtr*>(itemsAddress);
        size = reinterpret_cast<int32_t*>(itemsAddress + sizeof(void*));
        return true;
    }
    ManagedArrayView Slot() const
    {
        ScriptingArrayPtr array = isList ? *items : reinterpret_cast<ScriptingArrayPtr>(*field);
        if (array == nullptr)
            return {};
        return {array, isList ? *size : ScriptingArrayLength(array)};
    }
    void StoreBack(const ManagedArrayView& slot) const
    {
        if (!isList)
        {
            *field = reinterpret_cast<ScriptingObjectPtr>(slot.array);
            return;
        }
        *items = slot.array;
        *size = slot.count;
        *field = list;
    }
};

// The state for the value of a nested record: a struct in place in the
// enclosing value, or the object in the field, a null one replaced by a new
// default instance stored in the field. False when no object could be made.
inline bool MakeRecordState(const SerializationCommandData& command, const CommandExecutionState& state,
                            CommandExecutionState& record)
{
    record = CommandExecutionState{};
    record.transfer = state.transfer;
    record.klass = command.fieldClass;
    if (command.isValueType)
    {
        record.isHeapObject = 0;
        record.base = state.base;
        record.embeddedOffset = static_cast<int32_t>(state.FieldAddress(command) - state.base);
        return true;
    }
    ScriptingObjectPtr object = GetOrCreateRecordInstance(ReferenceAt(state.FieldAddress(command)), command.fieldClass, true);
    record.base = reinterpret_cast<uint8_t*>(object);
    return object != nullptr;
}

// The state for element index of an array of records: a struct in place in
// the array, or the element object, a null one replaced by a new default
// instance stored in the array. False when no object could be made.
inline bool PrepareRecordArrayElement(const SerializationCommandData& command, const CommandExecutionState& state,
                             ScriptingArrayPtr array, int32_t index, CommandExecutionState& element)
{
    element = CommandExecutionState{};
    element.transfer = state.transfer;
    element.klass = command.valueClass;
    if (ScriptingClassIsValueType(command.valueClass))
    {
        element.isHeapObject = 0;
        element.base = reinterpret_cast<uint8_t*>(array);
        element.embeddedOffset = static_cast<int32_t>(
            uint64_t(index) * ScriptingClassArrayElementSize(command.valueClass) + orrery::kArrayHeaderSize);
        return true;
    }
    ScriptingObjectPtr object = GetOrCreateRecordInstance(*ScriptingArrayRefElementAddress(array, index), command.valueClass, true);
    element.base = reinterpret_cast<uint8_t*>(object);
    return object != nullptr;
}

// The wrapper of an instance id through the installed wrapper layer (a load
// on the loading thread looks the object up threaded); null for 0 and for an
// object that is not of the class.
inline ScriptingObjectPtr InstanceIDToScriptingObjectForTransfer(int32_t instanceID, ScriptingClassPtr klass,
                                                                  uint32_t flags)
{
    if (instanceID == 0)
        return nullptr;
    ManagedSerializationService& wrappers = ServiceRegistry::Get<ManagedSerializationService>();
    ScriptingObjectPtr object = (flags & kTransferPersistentManagerLoad)
                                    ? wrappers.InstanceIDToScriptingObjectThreaded(instanceID)
                                    : wrappers.InstanceIDToScriptingObject(instanceID);
    if (object != nullptr && !ScriptingClassHasAncestor(ScriptingObjectGetClass(object), klass))
        return nullptr;
    return object;
}

inline int32_t WrapperInstanceID(ScriptingObjectPtr wrapper)
{
    return wrapper != nullptr ? ServiceRegistry::Get<ManagedSerializationService>().ScriptingWrapperGetInstanceID(wrapper)
                              : 0;
}

// One record per element of the view's array: its instance id (0 for null
// elements and for wrappers whose object is gone) and the command's value class.
inline dynamic_array<ManagedObjectReference> CopyObjectReferencesOut(const SerializationCommandData& command,
                                                                     const ManagedArrayView& view)
{
    dynamic_array<ManagedObjectReference> references(kMemTempAlloc);
    const int32_t count = view.array != nullptr && view.count > 0 ? view.count : 0;
    references.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        references.push_back(
            ManagedObjectReference{WrapperInstanceID(*ScriptingArrayRefElementAddress(view.array, i)), nullptr,
                                   command.valueClass});
    return references;
}

// Makes the state's view hold an array of one element per record (the current
// array when its count matches) and stores in each element the wrapper of its
// id; false when no array could be made.
inline bool CopyObjectReferencesIn(const dynamic_array<ManagedObjectReference>& references,
                                   const SerializationCommandData& command, CommandExecutionState& state, uint32_t flags)
{
    if (!PrepareArrayForRead(command, state, static_cast<int32_t>(references.size())))
        return false;
    for (size_t i = 0; i < references.size(); ++i)
        ScriptingArraySetRefElement(state.arraySlot.array, static_cast<int64_t>(i),
                                    InstanceIDToScriptingObjectForTransfer(references[i].instanceID,
                                                                           references[i].klass, flags));
    return true;
}

// Calls the callback command's method on the value of the state: the object, or a struct in place.
inline void InvokeSerializationCallback(const SerializationCommandData& command, CommandExecutionState& state)
{
    uint8_t* target = state.isHeapObject ? state.base : state.base + state.embeddedOffset;
    ScriptingInvocation invocation(reinterpret_cast<ScriptingObjectPtr>(target), command.callbackMethod);
    invocation.Invoke();
}
}
