#include "Runtime/Serialization/ManagedStreamTransfers.h"

#include <algorithm>
#include <cstring>

#include "Platform/Orrery/MetadataFlags.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialization/PPtr.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Serialization/ManagedFieldSelection.h"
#include "Runtime/Serialization/ManagedSerializationCalls.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Utilities/StringFormat.h"

using namespace orrery;

namespace
{

// Elements of arrays of classes whose commands move no bytes are not capped
// by the bytes left; this bounds them instead.
constexpr int32_t kMaximumEmptyElementCount = 1 << 16;

// Stream access -------------------------------------------------------------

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

// Managed memory ------------------------------------------------------------

ScriptingObjectPtr& ReferenceAt(uint8_t* address)
{
    return *reinterpret_cast<ScriptingObjectPtr*>(address);
}

uint8_t* ArrayData(ScriptingArrayPtr array)
{
    return reinterpret_cast<uint8_t*>(array) + kArrayHeaderSize;
}

// Makes the slot hold an array of count elements: the current one when its
// count matches, a new one otherwise. False when no array could be made.
bool PrepareArrayForRead(const SerializationCommandData& command, CommandExecutionState& state, int32_t count)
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

int32_t WrittenCount(const CommandExecutionState& state)
{
    return state.arraySlot.array != nullptr && state.arraySlot.count > 0 ? state.arraySlot.count : 0;
}

// The object in a reference field or element; a null one is replaced by a new
// default instance of the class (its constructor run) when store is set.
ScriptingObjectPtr GetOrCreateObject(ScriptingObjectPtr& reference, ScriptingClassPtr klass, bool store)
{
    if (reference != nullptr)
        return reference;
    ScriptingObjectPtr created = ScriptingObjectCreateAndConstructLogged(klass);
    if (store)
        reference = created;
    return created;
}

// Plain rows ----------------------------------------------------------------

// A value of count scalars, moved as one block in arrays.
template<typename S, int kCount, bool kSwapped = true>
struct PlainRow
{
    using Scalar = S;
    static constexpr int kScalars = kCount;
    static constexpr uint64_t kSize = sizeof(S) * kCount;
    static constexpr bool kSwapsBytes = kSwapped;
    // Values narrower than 4 bytes are padded after each field and after each array.
    static constexpr bool kAligns = sizeof(S) < 4;
    static constexpr bool kBoolean = false;
};

struct BooleanRow : PlainRow<uint8_t, 1>
{
    static constexpr bool kBoolean = true;
};

template<typename Row>
void NormalizeBooleans(uint8_t* data, uint64_t count)
{
    if constexpr (Row::kBoolean)
    {
        // Any non-zero byte reads as true, so a corrupt byte never makes an invalid bool.
        for (uint64_t i = 0; i < count; ++i)
            data[i] = data[i] != 0 ? 1 : 0;
    }
}

template<typename Row, bool kSwap>
void SwapScalars(uint8_t* data, uint64_t scalarCount)
{
    if constexpr (kSwap && Row::kSwapsBytes && sizeof(typename Row::Scalar) > 1)
    {
        for (uint64_t i = 0; i < scalarCount; ++i)
        {
            typename Row::Scalar value;
            std::memcpy(&value, data + i * sizeof(value), sizeof(value));
            SwapEndianBytes(value);
            std::memcpy(data + i * sizeof(value), &value, sizeof(value));
        }
    }
}

template<typename Row, bool kSwap>
void ReadPlainField(const SerializationCommandData& command, CommandExecutionState& state)
{
    Reader<kSwap> in(state);
    uint8_t* address = state.FieldAddress(command);
    for (int i = 0; i < Row::kScalars; ++i)
    {
        typename Row::Scalar value;
        in.template Value<typename Row::Scalar, kSwap && Row::kSwapsBytes>(value);
        std::memcpy(address + i * sizeof(value), &value, sizeof(value));
    }
    NormalizeBooleans<Row>(address, 1);
    if constexpr (Row::kAligns)
        in.Align();
}

template<typename Row>
void WritePlainField(const SerializationCommandData& command, CommandExecutionState& state)
{
    Writer out(state);
    out.Bytes(state.FieldAddress(command), Row::kSize);
    if constexpr (Row::kAligns)
        out.Align();
}

template<typename Row, bool kSwap>
void ReadPlainArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    Reader<kSwap> in(state);
    const int32_t count = in.Count(Row::kSize);
    if (count < 0 || !PrepareArrayForRead(command, state, count))
        return;
    if (count > 0)
    {
        uint8_t* data = ArrayData(state.arraySlot.array);
        in.Bytes(data, uint64_t(count) * Row::kSize);
        SwapScalars<Row, kSwap>(data, uint64_t(count) * Row::kScalars);
        NormalizeBooleans<Row>(data, uint64_t(count));
    }
    in.Align();
}

template<typename Row>
void WritePlainArray(const SerializationCommandData&, CommandExecutionState& state)
{
    Writer out(state);
    const int32_t count = WrittenCount(state);
    out.Value(count);
    if (count > 0)
        out.Bytes(ArrayData(state.arraySlot.array), uint64_t(count) * Row::kSize);
    out.Align();
}

// The buffer's capacity follows from the size of the field's struct type.
template<typename Row>
uint32_t FixedBufferCapacity(const SerializationCommandData& command)
{
    return ScriptingClassArrayElementSize(command.fieldClass) / Row::kSize;
}

template<typename Row, bool kSwap>
void ReadFixedBuffer(const SerializationCommandData& command, CommandExecutionState& state)
{
    Reader<kSwap> in(state);
    const int32_t count = in.Count(Row::kSize);
    if (count < 0)
        return;
    const uint64_t kept = std::min<uint64_t>(uint64_t(count), FixedBufferCapacity<Row>(command));
    uint8_t* address = state.FieldAddress(command);
    in.Bytes(address, kept * Row::kSize);
    SwapScalars<Row, kSwap>(address, kept * Row::kScalars);
    NormalizeBooleans<Row>(address, kept);
    in.Skip((uint64_t(count) - kept) * Row::kSize);
    in.Align();
    if constexpr (Row::kAligns)
        in.Align();
}

template<typename Row>
void WriteFixedBuffer(const SerializationCommandData& command, CommandExecutionState& state)
{
    Writer out(state);
    const uint32_t capacity = FixedBufferCapacity<Row>(command);
    out.Value(static_cast<int32_t>(capacity));
    out.Bytes(state.FieldAddress(command), uint64_t(capacity) * Row::kSize);
    out.Align();
}

template<typename Row, bool kSwap>
BuiltinTypeBinding ReadRow(ScriptingClassPtr klass, uint32_t metaFlags, bool fixedBuffer)
{
    return {klass, &ReadPlainField<Row, kSwap>, &ReadPlainArray<Row, kSwap>,
            fixedBuffer ? &ReadFixedBuffer<Row, kSwap> : nullptr, metaFlags, 0};
}

template<typename Row>
BuiltinTypeBinding WriteRow(ScriptingClassPtr klass, uint32_t metaFlags, bool fixedBuffer)
{
    return {klass, &WritePlainField<Row>, &WritePlainArray<Row>, fixedBuffer ? &WriteFixedBuffer<Row> : nullptr,
            metaFlags, 0};
}

// Rows moved element by element --------------------------------------------
//
// Each codec moves one value between the stream and its place in managed
// memory: Read and Write for reading and writing, kMinimumSize caps counts.

struct StringCodec
{
    static constexpr uint64_t kMinimumSize = 4;

    template<bool kSwap>
    static bool Read(Reader<kSwap>& in, ScriptingObjectPtr& place, ScriptingClassPtr)
    {
        core::string text;
        if (!in.String(text))
            return false;
        place = reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNewWithLength(text.c_str(), text.size()));
        return true;
    }
    static void Write(Writer& out, ScriptingObjectPtr& place, ScriptingClassPtr)
    {
        // A null string is written as an empty one.
        out.String(ScriptingStringToCoreString(reinterpret_cast<ScriptingStringPtr>(place)));
    }
};

// Row by row: e00, e01, e02, e03, e10, ...; the value itself is column-major.
struct MatrixCodec
{
    static constexpr uint64_t kMinimumSize = 64;

    template<bool kSwap>
    static bool Read(Reader<kSwap>& in, float (&place)[16], ScriptingClassPtr)
    {
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                in.Value(place[row + column * 4]);
        return true;
    }
    static void Write(Writer& out, float (&place)[16], ScriptingClassPtr)
    {
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                out.Value(place[row + column * 4]);
    }
};

struct PropertyNameCodec
{
    static constexpr uint64_t kMinimumSize = 4;

    template<bool kSwap>
    static bool Read(Reader<kSwap>& in, int32_t& place, ScriptingClassPtr)
    {
        in.Value(place);
        in.Align();
        return true;
    }
    static void Write(Writer& out, int32_t& place, ScriptingClassPtr)
    {
        out.Value(place);
        out.Align();
    }
};

// Managed classes that wrap a native value: the wrapper's first field (byte
// 16) points to the native record. Reading fills a fresh native value and
// copies it into the record of the object in the field, which is created when
// the field is null; writing a null field writes the value of a freshly
// constructed object and leaves the field null.
template<typename Native, typename ValueForm>
struct WrapperCodec
{
    static constexpr uint64_t kMinimumSize = ValueForm::kMinimumSize;

    static Native* NativeOf(ScriptingObjectPtr wrapper)
    {
        return wrapper != nullptr ? *reinterpret_cast<Native**>(reinterpret_cast<uint8_t*>(wrapper) + kObjectHeaderSize)
                                  : nullptr;
    }

    template<bool kSwap>
    static bool Read(Reader<kSwap>& in, ScriptingObjectPtr& place, ScriptingClassPtr klass)
    {
        Native value = ValueForm::Default();
        if (!ValueForm::Read(in, value))
            return false;
        Native* native = NativeOf(GetOrCreateObject(place, klass, true));
        if (native == nullptr)
        {
            ErrorString(FormatString("A managed %s has no native value to read into", ScriptingClassGetName(klass)));
            return true;
        }
        ValueForm::Assign(*native, value);
        return true;
    }
    static void Write(Writer& out, ScriptingObjectPtr& place, ScriptingClassPtr klass)
    {
        ScriptingObjectPtr wrapper = place != nullptr ? place : ScriptingObjectCreateAndConstructLogged(klass);
        if (const Native* native = NativeOf(wrapper))
            ValueForm::Write(out, *native);
        else
            ValueForm::Write(out, ValueForm::Default());
    }
};

struct CurveForm
{
    // Key count, pre-infinity, post-infinity, rotation order.
    static constexpr uint64_t kMinimumSize = 16;

    static AnimationCurve Default()
    {
        AnimationCurve curve;
        curve.m_PreInfinity = kCurveWrapClamp;
        curve.m_PostInfinity = kCurveWrapClamp;
        curve.m_RotationOrder = 4;
        return curve;
    }
    template<bool kSwap>
    static bool Read(Reader<kSwap>& in, AnimationCurve& curve)
    {
        // The key count's bytes are computed in 64 bits and capped by the bytes left.
        const int32_t count = in.Count(sizeof(Keyframe));
        if (count < 0)
            return false;
        dynamic_array<Keyframe>& keys = curve.EditKeys();
        keys.resize_uninitialized(static_cast<size_t>(count));
        in.Bytes(keys.data(), uint64_t(count) * sizeof(Keyframe));
        SwapScalars<PlainRow<float, 4>, kSwap>(reinterpret_cast<uint8_t*>(keys.data()), uint64_t(count) * 4);
        in.Align();
        in.Value(curve.m_PreInfinity);
        in.Value(curve.m_PostInfinity);
        in.Value(curve.m_RotationOrder);
        curve.InvalidateCache();
        return true;
    }
    static void Write(Writer& out, const AnimationCurve& curve)
    {
        const dynamic_array<Keyframe>& keys = curve.GetKeys();
        out.Value(static_cast<int32_t>(keys.size()));
        out.Bytes(keys.data(), keys.size() * sizeof(Keyframe));
        out.Align();
        out.Value(curve.m_PreInfinity);
        out.Value(curve.m_PostInfinity);
        out.Value(curve.m_RotationOrder);
    }
    static void Assign(AnimationCurve& target, const AnimationCurve& value)
    {
        target.EditKeys().assign(value.GetKeys().begin(), value.GetKeys().end());
        target.m_PreInfinity = value.m_PreInfinity;
        target.m_PostInfinity = value.m_PostInfinity;
        target.m_RotationOrder = value.m_RotationOrder;
        target.InvalidateCache();
    }
};

struct GradientForm
{
    static constexpr uint64_t kMinimumSize = 8 * 16 + 8 * 2 + 8 * 2 + 4 + 4;

    static Gradient Default() { return Gradient(); }
    template<typename Stream, typename G>
    static void Move(Stream& stream, G& gradient)
    {
        for (auto& key : gradient.m_Keys)
        {
            stream.Value(key.r);
            stream.Value(key.g);
            stream.Value(key.b);
            stream.Value(key.a);
        }
        for (auto& time : gradient.m_ColorTimes)
            stream.Value(time);
        for (auto& time : gradient.m_AlphaTimes)
            stream.Value(time);
        stream.Value(gradient.m_Mode);
        stream.Value(gradient.m_NumColorKeys);
        stream.Value(gradient.m_NumAlphaKeys);
        stream.Align();
    }
    template<bool kSwap>
    static bool Read(Reader<kSwap>& in, Gradient& gradient)
    {
        Move(in, gradient);
        // A stored key count beyond the key slots would index past them.
        gradient.m_NumColorKeys = std::min<uint8_t>(gradient.m_NumColorKeys, Gradient::kMaxKeys);
        gradient.m_NumAlphaKeys = std::min<uint8_t>(gradient.m_NumAlphaKeys, Gradient::kMaxKeys);
        return true;
    }
    static void Write(Writer& out, const Gradient& gradient) { Move(out, gradient); }
    static void Assign(Gradient& target, const Gradient& value) { target = value; }
};

struct RectOffsetForm
{
    static constexpr uint64_t kMinimumSize = 16;

    static RectOffset Default() { return RectOffset(); }
    template<typename Stream, typename R>
    static void Move(Stream& stream, R& offset)
    {
        stream.Value(offset.left);
        stream.Value(offset.right);
        stream.Value(offset.top);
        stream.Value(offset.bottom);
    }
    template<bool kSwap>
    static bool Read(Reader<kSwap>& in, RectOffset& offset)
    {
        Move(in, offset);
        return true;
    }
    static void Write(Writer& out, const RectOffset& offset) { Move(out, offset); }
    static void Assign(RectOffset& target, const RectOffset& value) { target = value; }
};

using CurveCodec = WrapperCodec<AnimationCurve, CurveForm>;
using GradientCodec = WrapperCodec<Gradient, GradientForm>;
using RectOffsetCodec = WrapperCodec<RectOffset, RectOffsetForm>;

// The place a codec works on, at an address of managed memory.
template<typename Codec>
struct PlaceOf;
template<>
struct PlaceOf<StringCodec>
{
    using Type = ScriptingObjectPtr;
};
template<>
struct PlaceOf<MatrixCodec>
{
    using Type = float[16];
};
template<>
struct PlaceOf<PropertyNameCodec>
{
    using Type = int32_t;
};
template<typename N, typename F>
struct PlaceOf<WrapperCodec<N, F>>
{
    using Type = ScriptingObjectPtr;
};

template<typename Codec>
typename PlaceOf<Codec>::Type& PlaceAt(uint8_t* address)
{
    return *reinterpret_cast<typename PlaceOf<Codec>::Type*>(address);
}

template<typename Codec, bool kSwap>
void ReadCodecField(const SerializationCommandData& command, CommandExecutionState& state)
{
    Reader<kSwap> in(state);
    Codec::Read(in, PlaceAt<Codec>(state.FieldAddress(command)), command.fieldClass);
}

template<typename Codec>
void WriteCodecField(const SerializationCommandData& command, CommandExecutionState& state)
{
    Writer out(state);
    Codec::Write(out, PlaceAt<Codec>(state.FieldAddress(command)), command.fieldClass);
}

template<typename Codec, bool kSwap>
void ReadCodecArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    Reader<kSwap> in(state);
    const int32_t count = in.Count(Codec::kMinimumSize);
    if (count < 0 || !PrepareArrayForRead(command, state, count))
        return;
    const uint32_t elementSize = ScriptingClassArrayElementSize(command.elementClass);
    for (int32_t i = 0; i < count; ++i)
    {
        if (!Codec::Read(in, PlaceAt<Codec>(ArrayData(state.arraySlot.array) + uint64_t(i) * elementSize),
                         command.elementClass))
            break;
    }
    in.Align();
}

template<typename Codec>
void WriteCodecArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    Writer out(state);
    const int32_t count = WrittenCount(state);
    out.Value(count);
    const uint32_t elementSize = ScriptingClassArrayElementSize(command.elementClass);
    for (int32_t i = 0; i < count; ++i)
    {
        // Write does not store into the element: a null one stays null.
        Codec::Write(out, PlaceAt<Codec>(ArrayData(state.arraySlot.array) + uint64_t(i) * elementSize),
                     command.elementClass);
    }
    out.Align();
}

template<typename Codec, bool kSwap>
BuiltinTypeBinding ReadCodecRow(ScriptingClassPtr klass)
{
    return {klass, &ReadCodecField<Codec, kSwap>, &ReadCodecArray<Codec, kSwap>, nullptr, 0, 0};
}

template<typename Codec>
BuiltinTypeBinding WriteCodecRow(ScriptingClassPtr klass)
{
    return {klass, &WriteCodecField<Codec>, &WriteCodecArray<Codec>, nullptr, 0, 0};
}

// Structural operations -----------------------------------------------------

void InvokeCallback(const SerializationCommandData& command, CommandExecutionState& state)
{
    // A struct's method runs on its storage in place.
    uint8_t* target = state.isObject ? state.base : state.base + state.extraOffset;
    ScriptingInvocation invocation(command.method, reinterpret_cast<ScriptingObjectPtr>(target));
    invocation.Invoke();
}

void RunReadCallbackCommand(const SerializationCommandData& command, CommandExecutionState& state)
{
    if (command.beforeSerialize || (state.transfer->GetFlags() & kTransferSkipManagedCallbacks))
        return;
    InvokeCallback(command, state);
}

void RunWriteCallbackCommand(const SerializationCommandData& command, CommandExecutionState& state)
{
    if (command.afterDeserialize)
        return;
    if (command.beforeSerialize && (state.transfer->GetFlags() & kTransferSkipManagedCallbacks))
        return;
    InvokeCallback(command, state);
}

// An array field, or a generic list's backing array and size.
struct ListAccessor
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
        isList = command.typeCode != kTypeSZArray;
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
    ManagedArraySlot Slot() const
    {
        ScriptingArrayPtr array = isList ? *items : reinterpret_cast<ScriptingArrayPtr>(*field);
        if (array == nullptr)
            return {};
        return {array, isList ? *size : ScriptingArrayLength(array)};
    }
    void StoreBack(const ManagedArraySlot& slot) const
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

void ReadArrayOrListField(const SerializationCommandData& command, CommandExecutionState& state)
{
    ListAccessor accessor;
    if (!accessor.Bind(command, state))
        return;
    state.arraySlot = accessor.Slot();
    command.innerArrayOperation(command, state);
    if (state.arraySlot.count != -1)
        accessor.StoreBack(state.arraySlot);
    state.arraySlot = {};
}

void WriteArrayOrListField(const SerializationCommandData& command, CommandExecutionState& state)
{
    ListAccessor accessor;
    accessor.field = &ReferenceAt(state.FieldAddress(command));
    accessor.isList = command.typeCode != kTypeSZArray;
    ManagedArraySlot slot;
    if (!accessor.isList)
        slot = accessor.Slot();
    else if (*accessor.field != nullptr && accessor.Bind(command, state))
        slot = accessor.Slot();
    // A null field or list without items is written as an empty array.
    state.arraySlot = slot.array != nullptr ? slot : ManagedArraySlot{nullptr, 0};
    command.innerArrayOperation(command, state);
    state.arraySlot = {};
}

CommandExecutionState NestedState(const CommandExecutionState& state, ScriptingClassPtr klass)
{
    CommandExecutionState nested;
    nested.transfer = state.transfer;
    nested.klass = klass;
    return nested;
}

void TransferNestedClassField(const SerializationCommandData& command, CommandExecutionState& state)
{
    const SerializationCommand* children = TakeChildCommands(state, command.childCount);
    CommandExecutionState nested = NestedState(state, command.fieldClass);
    if (command.isValueType)
    {
        nested.isObject = 0;
        nested.base = state.base;
        nested.extraOffset = static_cast<int32_t>(state.FieldAddress(command) - state.base);
    }
    else
    {
        // Reading and writing alike give a null field a new default instance.
        ScriptingObjectPtr object = GetOrCreateObject(ReferenceAt(state.FieldAddress(command)), command.fieldClass, true);
        if (object == nullptr)
            return;
        nested.base = reinterpret_cast<uint8_t*>(object);
    }
    RunSerializationCommandRange(children, command.childCount, nested);
}

// Runs the element commands for every element of the slot's array.
void RunElementCommands(const SerializationCommandData& command, CommandExecutionState& state,
                        const SerializationCommand* children)
{
    ScriptingArrayPtr array = state.arraySlot.array;
    const int32_t count = state.arraySlot.count;
    if (array == nullptr || count <= 0)
        return;
    const bool valueType = ScriptingClassIsValueType(command.elementClass);
    const uint32_t elementSize = ScriptingClassArrayElementSize(command.elementClass);
    for (int32_t i = 0; i < count; ++i)
    {
        CommandExecutionState element = NestedState(state, command.elementClass);
        if (valueType)
        {
            element.isObject = 0;
            element.base = reinterpret_cast<uint8_t*>(array);
            element.extraOffset = static_cast<int32_t>(uint64_t(i) * elementSize + kArrayHeaderSize);
        }
        else
        {
            ScriptingObjectPtr& slot = *ScriptingArrayRefElementAddress(array, i);
            ScriptingObjectPtr object = GetOrCreateObject(slot, command.elementClass, true);
            if (object == nullptr)
                continue;
            element.base = reinterpret_cast<uint8_t*>(object);
        }
        RunSerializationCommandRange(children, command.childCount, element);
    }
}

// The least bytes one element's commands read: none when they move no field.
uint64_t MinimumElementSize(const SerializationCommand* children, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        if (children[i].data.field != nullptr)
            return 1;
    }
    return 0;
}

template<bool kSwap>
void ReadArrayOfClasses(const SerializationCommandData& command, CommandExecutionState& state)
{
    const SerializationCommand* children = TakeChildCommands(state, command.childCount);
    Reader<kSwap> in(state);
    const uint64_t minimumSize = MinimumElementSize(children, command.childCount);
    const int32_t count = in.Count(minimumSize);
    if (count < 0)
        return;
    if (minimumSize == 0 && count > kMaximumEmptyElementCount)
    {
        ErrorString(FormatString("Refused %d elements of '%s' in field '%s'", count, command.elementClassName,
                                 command.fieldName));
        return;
    }
    if (!PrepareArrayForRead(command, state, count))
        return;
    RunElementCommands(command, state, children);
}

void WriteArrayOfClasses(const SerializationCommandData& command, CommandExecutionState& state)
{
    const SerializationCommand* children = TakeChildCommands(state, command.childCount);
    Writer out(state);
    out.Value(WrittenCount(state));
    RunElementCommands(command, state, children);
}

ScriptingObjectPtr ResolveObjectReference(int32_t instanceID, uint32_t flags)
{
    if (instanceID == 0)
        return nullptr;
    const ManagedSerializationCalls& calls = GetManagedSerializationCalls();
    auto resolve = (flags & kTransferPersistentManagerLoad) ? calls.instanceIDToScriptingObjectThreaded
                                                             : calls.instanceIDToScriptingObject;
    return resolve != nullptr ? resolve(instanceID) : nullptr;
}

template<bool kSwap>
ScriptingObjectPtr ReadReference(Reader<kSwap>& in, ScriptingClassPtr klass)
{
    FileReference reference;
    in.Value(reference.fileID);
    in.Value(reference.pathID);
    const uint32_t flags = in.GetFlags();
    const int32_t instanceID =
        (flags & kTransferFileReferences) ? SerializedIdentifierToInstanceID(reference) : reference.fileID;
    ScriptingObjectPtr object = ResolveObjectReference(instanceID, flags);
    // A reference to an object of another class reads as null.
    if (object != nullptr && !ScriptingClassHasAncestor(ScriptingObjectGetClass(object), klass))
        return nullptr;
    return object;
}

void WriteReference(Writer& out, ScriptingObjectPtr object)
{
    auto instanceIDOf = GetManagedSerializationCalls().scriptingWrapperGetInstanceID;
    const int32_t instanceID = object != nullptr && instanceIDOf != nullptr ? instanceIDOf(object) : 0;
    TransferPPtrStreamWrite(instanceID, out.GetTransfer());
}

template<bool kSwap>
void ReadObjectReferenceField(const SerializationCommandData& command, CommandExecutionState& state)
{
    Reader<kSwap> in(state);
    ReferenceAt(state.FieldAddress(command)) = ReadReference(in, command.fieldClass);
}

void WriteObjectReferenceField(const SerializationCommandData& command, CommandExecutionState& state)
{
    Writer out(state);
    WriteReference(out, ReferenceAt(state.FieldAddress(command)));
}

constexpr uint64_t kStoredReferenceSize = 12;

template<bool kSwap>
void ReadObjectReferenceArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    Reader<kSwap> in(state);
    const int32_t count = in.Count(kStoredReferenceSize);
    if (count < 0 || !PrepareArrayForRead(command, state, count))
        return;
    for (int32_t i = 0; i < count; ++i)
        ScriptingArraySetRefElement(state.arraySlot.array, i, ReadReference(in, command.elementClass));
    in.Align();
}

void WriteObjectReferenceArray(const SerializationCommandData&, CommandExecutionState& state)
{
    Writer out(state);
    const int32_t count = WrittenCount(state);
    out.Value(count);
    for (int32_t i = 0; i < count; ++i)
        WriteReference(out, *ScriptingArrayRefElementAddress(state.arraySlot.array, i));
    out.Align();
}

// Tables --------------------------------------------------------------------

using Int32Row = PlainRow<int32_t, 1>;
using ByteRow = PlainRow<uint8_t, 1>;
using FloatRow = PlainRow<float, 1>;
using Float2Row = PlainRow<float, 2>;
using Float3Row = PlainRow<float, 3>;
using Float4Row = PlainRow<float, 4>;
using Float6Row = PlainRow<float, 6>;
using Int2Row = PlainRow<int32_t, 2>;
using Int3Row = PlainRow<int32_t, 3>;
using Int4Row = PlainRow<int32_t, 4>;
using Int6Row = PlainRow<int32_t, 6>;
using Int16Row = PlainRow<uint16_t, 1>;
using Int64Row = PlainRow<uint64_t, 1>;
using UInt32Row = PlainRow<uint32_t, 1>;
// The four bytes keep their stream order when the rest is swapped.
using Color32Row = PlainRow<uint32_t, 1, false>;

constexpr uint32_t kBooleanMetaFlag = 0x100;
constexpr uint32_t kCharacterMetaFlag = 0x2000000;

// The rows in table order with one kind's operations: Plain<Row>(class, flags,
// fixed buffer) for plain rows, Codec<C>(class) for element-by-element rows.
template<typename Kind>
void AppendRows(SerializationCommandProvider& provider, const ManagedSerializationClasses& classes)
{
    static const CommonScriptingClasses kNoCommon{};
    static const CoreScriptingClasses kNoCore{};
    const CommonScriptingClasses& system = classes.common != nullptr ? *classes.common : kNoCommon;
    const CoreScriptingClasses& engine = classes.core != nullptr ? *classes.core : kNoCore;
    auto add = [&](const BuiltinTypeBinding& binding) { AddBinding(provider, binding); };

    add(Kind::template Plain<Int32Row>(system.int32, 0, true));
    add(Kind::template Plain<BooleanRow>(system.boolean, kBooleanMetaFlag, true));
    add(Kind::template Plain<FloatRow>(system.single, 0, true));
    add(Kind::template Codec<StringCodec>(system.string));
    add(Kind::template Plain<Float3Row>(engine.vector3, 0, false));
    add(Kind::template Plain<Int3Row>(engine.vector3Int, 0, false));
    add(Kind::template Plain<Float2Row>(engine.vector2, 0, false));
    add(Kind::template Plain<Int2Row>(engine.vector2Int, 0, false));
    add(Kind::template Plain<Float4Row>(engine.quaternion, 0, false));
    add(Kind::template Plain<Float4Row>(engine.color, 0, false));
    add(Kind::template Plain<Float6Row>(engine.bounds, 0, false));
    add(Kind::template Plain<Int6Row>(engine.boundsInt, 0, false));
    add(Kind::template Plain<ByteRow>(system.byte, 0, true));
    add(Kind::template Plain<Int16Row>(system.int16, 0, true));
    add(Kind::template Plain<Int64Row>(system.int64, 0, true));
    add(Kind::template Plain<Int16Row>(system.charClass, kCharacterMetaFlag, true));
    add(Kind::template Plain<Float4Row>(engine.vector4, 0, false));
    add(Kind::template Plain<Float4Row>(engine.rect, 0, false));
    add(Kind::template Plain<Int4Row>(engine.rectInt, 0, false));
    add(Kind::template Codec<MatrixCodec>(engine.matrix4x4));
    add(Kind::template Plain<Color32Row>(engine.color32, 0, false));
    add(Kind::template Plain<UInt32Row>(engine.layerMask, 0, false));
    add(Kind::template Codec<PropertyNameCodec>(engine.propertyName));
    add(Kind::template Codec<CurveCodec>(engine.animationCurve));
    add(Kind::template Codec<GradientCodec>(engine.gradient));
    add(Kind::template Codec<RectOffsetCodec>(engine.rectOffset));
    add(Kind::template Plain<ByteRow>(system.sByte, 0, true));
    add(Kind::template Plain<Int16Row>(system.uInt16, 0, true));
    add(Kind::template Plain<UInt32Row>(system.uInt32, 0, true));
    add(Kind::template Plain<Int64Row>(system.uInt64, 0, true));
    add(Kind::template Plain<Int64Row>(system.doubleClass, 0, true));
    // The style row of the immediate-mode GUI module joins when that module exists.
}

template<bool kSwap>
struct ReadKind
{
    template<typename Row>
    static BuiltinTypeBinding Plain(ScriptingClassPtr klass, uint32_t metaFlags, bool fixedBuffer)
    {
        return ReadRow<Row, kSwap>(klass, metaFlags, fixedBuffer);
    }
    template<typename C>
    static BuiltinTypeBinding Codec(ScriptingClassPtr klass)
    {
        return ReadCodecRow<C, kSwap>(klass);
    }
};

struct WriteKind
{
    template<typename Row>
    static BuiltinTypeBinding Plain(ScriptingClassPtr klass, uint32_t metaFlags, bool fixedBuffer)
    {
        return WriteRow<Row>(klass, metaFlags, fixedBuffer);
    }
    template<typename C>
    static BuiltinTypeBinding Codec(ScriptingClassPtr klass)
    {
        return WriteCodecRow<C>(klass);
    }
};

template<bool kSwap>
void BuildReadBindings(SerializationCommandProvider& provider, const ManagedSerializationClasses& classes)
{
    ClearBindings(provider);
    AppendRows<ReadKind<kSwap>>(provider, classes);
    provider.callbackOperation = &RunReadCallbackCommand;
    provider.arrayOrListOperation = &ReadArrayOrListField;
    provider.nestedClassOperation = &TransferNestedClassField;
    provider.arrayOfClassesOperation = &ReadArrayOfClasses<kSwap>;
    ScriptingClassPtr engineObject = classes.core != nullptr ? classes.core->object : nullptr;
    provider.objectReferenceBinding = {engineObject, &ReadObjectReferenceField<kSwap>, &ReadObjectReferenceArray<kSwap>,
                                       nullptr, 0, 1};
}
}

void BuildStreamReadBindings(SerializationCommandProvider& provider, const ManagedSerializationClasses& classes)
{
    BuildReadBindings<false>(provider, classes);
}

void BuildSwappedStreamReadBindings(SerializationCommandProvider& provider, const ManagedSerializationClasses& classes)
{
    BuildReadBindings<true>(provider, classes);
}

void BuildStreamWriteBindings(SerializationCommandProvider& provider, const ManagedSerializationClasses& classes)
{
    ClearBindings(provider);
    AppendRows<WriteKind>(provider, classes);
    provider.callbackOperation = &RunWriteCallbackCommand;
    provider.arrayOrListOperation = &WriteArrayOrListField;
    provider.nestedClassOperation = &TransferNestedClassField;
    provider.arrayOfClassesOperation = &WriteArrayOfClasses;
    ScriptingClassPtr engineObject = classes.core != nullptr ? classes.core->object : nullptr;
    provider.objectReferenceBinding = {engineObject, &WriteObjectReferenceField, &WriteObjectReferenceArray, nullptr, 0, 1};
}
