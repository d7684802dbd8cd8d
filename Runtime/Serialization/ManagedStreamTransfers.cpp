/*
 * Builds the rows through which a command provider moves built-in value types between managed
 * memory and a binary stream: for reading, for reading with byte swapping, and for writing. A row
 * holds function pointers for a field, an array and, for plain types, a fixed buffer. StreamForm
 * maps a BuiltinRow to a block of scalars or to a codec, and ReadKind or WriteKind turns that
 * choice into routines. Array routines work on state.arraySlot, which must be set before they run
 * and stored back after a read. The stream carries no field tags, so the read and write side of a
 * row must visit values in the same order.
 */
#include "Runtime/Serialization/ManagedStreamTransfers.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Serialization/GUIStyle.h"
#include "Runtime/Serialization/ManagedBuiltinRows.h"
#include "Runtime/Serialization/ManagedFieldAccess.h"
#include "Runtime/Serialization/ManagedFieldSelection.h"
#include "Runtime/Serialization/ManagedStructuralTransfers.h"
#include "Runtime/Utilities/StringFormat.h"

using namespace orrery;
using namespace managed_stream;

namespace
{

// Plain rows ----------------------------------------------------------------

// A value of count scalars, moved as one block in arrays.
template<typename S, int kCount, bool kSwapped = true>
struct PlainRow
{
    using Scalar = S;
    static constexpr int kScalars = kCount;
    // A row of three floats has kScalars 3 and kSize 12. Counts and block copies use the byte
    // size, while swapping uses the number of scalars.
    static constexpr uint64_t kSize = sizeof(S) * kCount;
    // When false, the swapping reader also leaves the bytes of this row in stream order.
    static constexpr bool kSwapsBytes = kSwapped;
    // Values narrower than 4 bytes are padded after each field and after each array.
    static constexpr bool kAligns = sizeof(S) < 4;
};

// Only one-byte rows can hold booleans.
template<typename Row>
void NormalizeBooleanBytes(const SerializationCommandData& command, uint8_t* data, uint64_t count)
{
    // Rows of other sizes compile to an empty body, so callers can call this for whatever row they
    // have. At one byte per value, count is also the number of bytes.
    if constexpr (Row::kSize == 1)
        NormalizeBooleans(command, data, size_t(count));
}

// Reverses the bytes of each scalar in place, after a block has been read raw. The count is in
// scalars, not values: five values of three floats need 15. The order of the scalars within a
// value does not change.
template<typename Row, bool kSwap>
void SwapScalars(uint8_t* data, uint64_t scalarCount)
{
    if constexpr (kSwap && Row::kSwapsBytes && sizeof(typename Row::Scalar) > 1)
    {
        for (uint64_t i = 0; i < scalarCount; ++i)
        {
            // Going through a local copy makes no demand on the alignment or the type of the bytes
            // at data.
            typename Row::Scalar value;
            std::memcpy(&value, data + i * sizeof(value), sizeof(value));
            SwapEndianBytes(value);
            std::memcpy(data + i * sizeof(value), &value, sizeof(value));
        }
    }
}

// Reads scalar by scalar, so Value has already swapped the bytes when they reach the field. The
// array form differs: it reads one raw block and swaps it afterwards.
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
    // Works on the bytes just stored in the field, so it must follow the loop. A field is one
    // value, hence the 1.
    NormalizeBooleanBytes<Row>(command, address, 1);
    // From an aligned start, a byte field takes 1 byte and 3 of padding, a 16-bit field 2 and 2.
    // Wider scalars end on a 4-byte boundary by themselves.
    if constexpr (Row::kAligns)
        in.Align();
}

// Copies the field as one block, so its layout in memory has to be the stream layout: the scalars
// in order with no gaps between them.
template<typename Row>
void WritePlainField(const SerializationCommandData& command, CommandExecutionState& state)
{
    Writer out(state);
    out.Bytes(state.FieldAddress(command), Row::kSize);
    if constexpr (Row::kAligns)
        out.Align();
}

// Reads the count, readies the array, then takes all elements as one block and corrects them in
// place. A count of 3 for a row of three floats needs 36 bytes left in the stream and swaps 9
// scalars.
template<typename Row, bool kSwap>
void ReadPlainArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    Reader<kSwap> in(state);
    const int32_t count = in.Count(Row::kSize);
    // Both failures leave the slot as it was, so no half-made array can be stored into the field.
    if (count < 0 || !PrepareArrayForRead(command, state, count))
        return;
    // For a count of zero the slot may still hold a null array, which has no data address to read
    // into.
    if (count > 0)
    {
        uint8_t* data = ArrayData(state.arraySlot.array);
        in.Bytes(data, uint64_t(count) * Row::kSize);
        SwapScalars<Row, kSwap>(data, uint64_t(count) * Row::kScalars);
        NormalizeBooleanBytes<Row>(command, data, uint64_t(count));
    }
    // Three 16-bit values take 6 bytes, so 2 bytes of padding follow. WritePlainArray pads at the
    // same place, and the two must stay in step.
    in.Align();
}

// WrittenCount turns a null array into a count of zero, so a missing array comes out as a bare
// zero count and its data address is not used.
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
    // A struct of 32 bytes with 4-byte values has a capacity of 8.
    return ScriptingClassArrayElementSize(command.fieldClass) / Row::kSize;
}

// The buffer lies inside the object and cannot grow, so at most its capacity is stored and the
// surplus is skipped to keep the stream in step. With a capacity of 8 and a stored count of 10, 8
// values are read and 2 skipped. With a stored count of 5, the last 3 values of the buffer keep
// what they held.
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
    NormalizeBooleanBytes<Row>(command, address, kept);
    // Count has already checked the bytes of every stored element, including the ones skipped
    // here.
    in.Skip((uint64_t(count) - kept) * Row::kSize);
    in.Align();
    if constexpr (Row::kAligns)
        in.Align();
}

// Writes the full capacity as the count, since nothing in the field tells how many of its values
// are in use.
template<typename Row>
void WriteFixedBuffer(const SerializationCommandData& command, CommandExecutionState& state)
{
    Writer out(state);
    const uint32_t capacity = FixedBufferCapacity<Row>(command);
    out.Value(static_cast<int32_t>(capacity));
    out.Bytes(state.FieldAddress(command), uint64_t(capacity) * Row::kSize);
    out.Align();
}

// Picks the three read routines for a plain row. The first member stays null here, as this
// template knows the row's layout but not its managed class.
template<typename Row, bool kSwap>
BuiltinTypeBinding ReadRow()
{
    return {nullptr, &ReadPlainField<Row, kSwap>, &ReadPlainArray<Row, kSwap>, &ReadFixedBuffer<Row, kSwap>};
}

template<typename Row>
BuiltinTypeBinding WriteRow()
{
    return {nullptr, &WritePlainField<Row>, &WritePlainArray<Row>, &WriteFixedBuffer<Row>};
}

// Rows moved element by element --------------------------------------------
//
// Each codec moves one value between the stream and its place in managed
// memory: Read and Write for reading and writing, kMinimumSize caps counts.

struct StringCodec
{
    // An empty string still takes its 4-byte length, so an array of 100 strings needs at least 400
    // bytes left.
    static constexpr uint64_t kMinimumSize = 4;

    // Puts a new managed string in the place. When the length does not fit in the stream, it
    // returns false before the place is touched, so the earlier string remains.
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
    // Sixteen floats of 4 bytes each.
    static constexpr uint64_t kMinimumSize = 64;

    template<bool kSwap>
    static bool Read(Reader<kSwap>& in, float (&place)[16], ScriptingClassPtr)
    {
        // The second value in the stream, e01, goes to index 0 + 1 * 4 = 4, and the fifth, e10, to
        // index 1. Write uses the same index formula, so a matrix survives the round trip.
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

// Moves a bare int32 and no text. The minimum size is therefore also the exact size.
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

    static Native* NativeOf(ScriptingObjectPtr wrapper) { return WrapperNative<Native>(wrapper); }

    // The value is read completely before the wrapper is fetched or created. A failed read thus
    // leaves both the field and the native record it leads to unchanged.
    template<bool kSwap>
    static bool Read(Reader<kSwap>& in, ScriptingObjectPtr& place, ScriptingClassPtr klass)
    {
        Native value = ValueForm::Default();
        if (!ValueForm::Read(in, value))
            return false;
        ScriptingObjectPtr wrapper = GetOrCreateRecordInstance(place, klass, true);
        Native* native = NativeOf(wrapper);
        if (native == nullptr)
        {
            ErrorString(FormatString("A managed %s has no native value to read into", ScriptingClassGetName(klass)));
            // The value's bytes have been consumed, so the stream stands at the next value and an
            // array read can go on. Returning false would stop it.
            return true;
        }
        ValueForm::Assign(*native, value);
        // The hook is optional: a form without AfterRead compiles to nothing here. It comes after
        // Assign so that managed code sees the new values.
        if constexpr (requires { ValueForm::AfterRead(wrapper); })
            ValueForm::AfterRead(wrapper);
        return true;
    }
    static void Write(Writer& out, ScriptingObjectPtr& place, ScriptingClassPtr klass)
    {
        ScriptingObjectPtr wrapper = place != nullptr ? place : ScriptingObjectCreateAndConstructLogged(klass);
        // A wrapper without a native record still has to produce a full value, or a reader would
        // take the bytes of the next field in its place.
        if (const Native* native = NativeOf(wrapper))
            ValueForm::Write(out, *native);
        else
            ValueForm::Write(out, ValueForm::Default());
    }
};

// Stream form of a curve: the key count, the keys as one block, then the two infinity modes and
// the rotation order.
struct CurveForm
{
    // Key count, pre-infinity, post-infinity, rotation order.
    static constexpr uint64_t kMinimumSize = 16;

    // A successful read replaces all of these settings. They matter when WrapperCodec::Write finds
    // no native curve and writes this value instead, with no keys added here.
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
        // The keys are undefined between the resize and the block read that fills them, so nothing
        // may use them in between.
        dynamic_array<Keyframe>& keys = curve.EditKeys();
        keys.resize_uninitialized(static_cast<size_t>(count));
        in.Bytes(keys.data(), uint64_t(count) * sizeof(Keyframe));
        // Treats each key as four floats, so 3 keys are 12 scalars. This holds only while Keyframe
        // is exactly four floats; another field would be read by the block copy but missed or
        // misplaced by the swap.
        SwapScalars<PlainRow<float, 4>, kSwap>(reinterpret_cast<uint8_t*>(keys.data()), uint64_t(count) * 4);
        in.Align();
        in.Value(curve.m_PreInfinity);
        in.Value(curve.m_PostInfinity);
        in.Value(curve.m_RotationOrder);
        // The keys were changed behind the curve's back, so anything cached from earlier ones has
        // to go.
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
    // Copies the keys and settings into the existing native curve, whose address the managed
    // wrapper keeps. The target has a cache of its own, so it is invalidated here as well.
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
    // Eight colours of four floats are 128 bytes, two sets of eight 16-bit times are 32, the mode
    // is 4, and the two one-byte key counts take 4 with padding: 168 in all. Unused key slots are
    // stored too, so the size does not vary.
    static constexpr uint64_t kMinimumSize = 8 * 16 + 8 * 2 + 8 * 2 + 4 + 4;

    static Gradient Default() { return Gradient(); }
    // Serves both directions: G is deduced as const when writing and as mutable when reading. One
    // body keeps the order of the values the same on both sides.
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
        // Clamping happens after Move, so it changes the counts that are kept and not the number
        // of bytes taken from the stream.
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
    // Four values of 4 bytes keep an aligned stream aligned, so no padding is needed. GUIStyleForm
    // calls this four times for its own offsets.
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

// The immediate-mode GUI module's style: after a read its managed
// "InternalOnAfterDeserialize" runs.
struct GUIStyleForm
{
    // Name, states, offsets, font, three ints, two bytes, two ints, offset, two sizes, two bytes.
    static constexpr uint64_t kMinimumSize = 4 + 8 * 28 + 4 * 16 + 12 + 12 + 4 + 8 + 8 + 8 + 4;

    static GUIStyle Default() { return GUIStyle(); }
    // Moves everything but the name. References differ by direction, so the caller passes in how
    // to move one. Each of the eight states is a 12-byte reference and a 16-byte colour, which
    // gives the 28 in kMinimumSize; with an empty name the whole style takes 348 bytes.
    template<typename Stream, typename Style, typename Reference>
    static void Move(Stream& stream, Style& style, Reference reference)
    {
        for (auto& state : style.m_States)
        {
            reference(state.m_Background);
            stream.Value(state.m_TextColor.r);
            stream.Value(state.m_TextColor.g);
            stream.Value(state.m_TextColor.b);
            stream.Value(state.m_TextColor.a);
        }
        RectOffsetForm::Move(stream, style.m_Border);
        RectOffsetForm::Move(stream, style.m_Margin);
        RectOffsetForm::Move(stream, style.m_Padding);
        RectOffsetForm::Move(stream, style.m_Overflow);
        reference(style.m_Font);
        stream.Value(style.m_FontSize);
        stream.Value(style.m_FontStyle);
        stream.Value(style.m_Alignment);
        stream.Value(style.m_WordWrap);
        stream.Value(style.m_RichText);
        // Pads after the two bytes for word wrap and rich text, so the values that follow start on
        // a 4-byte boundary. The two stretch bytes at the end get the same treatment.
        stream.Align();
        stream.Value(style.m_TextClipping);
        stream.Value(style.m_ImagePosition);
        stream.Value(style.m_ContentOffset.x);
        stream.Value(style.m_ContentOffset.y);
        stream.Value(style.m_FixedWidth);
        stream.Value(style.m_FixedHeight);
        stream.Value(style.m_StretchWidth);
        stream.Value(style.m_StretchHeight);
        stream.Align();
    }
    template<bool kSwap>
    static bool Read(Reader<kSwap>& in, GUIStyle& style)
    {
        // The name is read apart from Move because it is the one part whose length varies and
        // whose read reports failure.
        if (!in.String(style.m_Name))
            return false;
        Move(in, style, [&](int32_t& instanceID) { instanceID = ReadInstanceID(in); });
        return true;
    }
    static void Write(Writer& out, const GUIStyle& style)
    {
        out.String(style.m_Name);
        Move(out, style, [&](const int32_t& instanceID) { WriteInstanceID(out, instanceID); });
    }
    static void Assign(GUIStyle& target, const GUIStyle& value) { target = value; }
    static void AfterRead(ScriptingObjectPtr style)
    {
        // The search starts from the object's actual class and covers its base classes. A class
        // without the method is accepted, and nothing is called.
        ScriptingMethodPtr method =
            ScriptingFindMethodInHierarchy("InternalOnAfterDeserialize", ScriptingObjectGetClass(style), nullptr);
        if (method == nullptr)
            return;
        ScriptingInvocation invocation(style, method);
        invocation.Invoke();
    }
};

using CurveCodec = WrapperCodec<AnimationCurve, CurveForm>;
using GradientCodec = WrapperCodec<Gradient, GradientForm>;
using RectOffsetCodec = WrapperCodec<RectOffset, RectOffsetForm>;
using GUIStyleCodec = WrapperCodec<GUIStyle, GUIStyleForm>;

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
// One partial specialization covers the wrapper codecs, since each works on the reference to the
// wrapper and not on the native value.
template<typename N, typename F>
struct PlaceOf<WrapperCodec<N, F>>
{
    using Type = ScriptingObjectPtr;
};

// Views raw managed memory as the type the codec expects. PlaceOf has no general definition, so a
// codec without a specialization fails to compile instead of being given a wrong type.
template<typename Codec>
typename PlaceOf<Codec>::Type& PlaceAt(uint8_t* address)
{
    return *reinterpret_cast<typename PlaceOf<Codec>::Type*>(address);
}

// A field passes fieldClass to the codec, while the array routines pass valueClass, the class of
// one element.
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

// The count is capped by the smallest possible element, which limits the allocation but does not
// promise that longer elements fit. Each codec with a variable length therefore checks again as it
// reads.
template<typename Codec, bool kSwap>
void ReadCodecArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    Reader<kSwap> in(state);
    const int32_t count = in.Count(Codec::kMinimumSize);
    if (count < 0 || !PrepareArrayForRead(command, state, count))
        return;
    // The stride between elements. With 64-byte matrices, element 2 starts 128 bytes into the
    // data.
    const uint32_t elementSize = ScriptingClassArrayElementSize(command.valueClass);
    for (int32_t i = 0; i < count; ++i)
    {
        // After a failed element the position in the stream has no meaning for the next one.
        // Elements already read stay, and the rest keep what the array held.
        if (!Codec::Read(in, PlaceAt<Codec>(ArrayData(state.arraySlot.array) + uint64_t(i) * elementSize),
                         command.valueClass))
            break;
    }
    in.Align();
}

// Mirrors ReadCodecArray: count, elements, padding. A null array gives a count of zero, so the
// loop does not run and no address is formed from it.
template<typename Codec>
void WriteCodecArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    Writer out(state);
    const int32_t count = WrittenCount(state);
    out.Value(count);
    const uint32_t elementSize = ScriptingClassArrayElementSize(command.valueClass);
    for (int32_t i = 0; i < count; ++i)
    {
        // Write does not store into the element: a null one stays null.
        Codec::Write(out, PlaceAt<Codec>(ArrayData(state.arraySlot.array) + uint64_t(i) * elementSize),
                     command.valueClass);
    }
    out.Align();
}

// Codec rows supply no fixed buffer routine; only plain rows can be stored inline as a block of
// scalars.
template<typename Codec, bool kSwap>
BuiltinTypeBinding ReadCodecRow()
{
    return {nullptr, &ReadCodecField<Codec, kSwap>, &ReadCodecArray<Codec, kSwap>};
}

template<typename Codec>
BuiltinTypeBinding WriteCodecRow()
{
    return {nullptr, &WriteCodecField<Codec>, &WriteCodecArray<Codec>};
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

// The stream form of each row: a plain block of scalars or a codec.
template<typename Row>
struct PlainForm
{
    using Plain = Row;
};
template<typename C>
struct CodecForm
{
    using Codec = C;
};
// Left undefined on purpose of the mapping below: a BuiltinRow that is used without a line of its
// own stops the build.
template<BuiltinRow>
struct StreamForm;
template<> struct StreamForm<BuiltinRow::kInt32> : PlainForm<Int32Row> {};
template<> struct StreamForm<BuiltinRow::kSingle> : PlainForm<FloatRow> {};
template<> struct StreamForm<BuiltinRow::kString> : CodecForm<StringCodec> {};
template<> struct StreamForm<BuiltinRow::kVector3> : PlainForm<Float3Row> {};
template<> struct StreamForm<BuiltinRow::kVector3Int> : PlainForm<Int3Row> {};
template<> struct StreamForm<BuiltinRow::kVector2> : PlainForm<Float2Row> {};
template<> struct StreamForm<BuiltinRow::kVector2Int> : PlainForm<Int2Row> {};
template<> struct StreamForm<BuiltinRow::kQuaternion> : PlainForm<Float4Row> {};
template<> struct StreamForm<BuiltinRow::kColor> : PlainForm<Float4Row> {};
// Two sets of three floats, moved as 24 bytes in memory order.
template<> struct StreamForm<BuiltinRow::kBounds> : PlainForm<Float6Row> {};
template<> struct StreamForm<BuiltinRow::kBoundsInt> : PlainForm<Int6Row> {};
template<> struct StreamForm<BuiltinRow::kByte> : PlainForm<ByteRow> {};
template<> struct StreamForm<BuiltinRow::kInt16> : PlainForm<Int16Row> {};
template<> struct StreamForm<BuiltinRow::kInt64> : PlainForm<Int64Row> {};
template<> struct StreamForm<BuiltinRow::kVector4> : PlainForm<Float4Row> {};
template<> struct StreamForm<BuiltinRow::kRect> : PlainForm<Float4Row> {};
template<> struct StreamForm<BuiltinRow::kRectInt> : PlainForm<Int4Row> {};
template<> struct StreamForm<BuiltinRow::kMatrix4x4> : CodecForm<MatrixCodec> {};
template<> struct StreamForm<BuiltinRow::kColor32> : PlainForm<Color32Row> {};
template<> struct StreamForm<BuiltinRow::kLayerMask> : PlainForm<UInt32Row> {};
template<> struct StreamForm<BuiltinRow::kPropertyName> : CodecForm<PropertyNameCodec> {};
template<> struct StreamForm<BuiltinRow::kAnimationCurve> : CodecForm<CurveCodec> {};
template<> struct StreamForm<BuiltinRow::kGradient> : CodecForm<GradientCodec> {};
template<> struct StreamForm<BuiltinRow::kRectOffset> : CodecForm<RectOffsetCodec> {};
// Signed and unsigned types share a row, because the bytes are moved without being interpreted.
// Width and swapping are all that count.
template<> struct StreamForm<BuiltinRow::kSByte> : PlainForm<ByteRow> {};
template<> struct StreamForm<BuiltinRow::kUInt16> : PlainForm<Int16Row> {};
template<> struct StreamForm<BuiltinRow::kUInt32> : PlainForm<UInt32Row> {};
template<> struct StreamForm<BuiltinRow::kUInt64> : PlainForm<Int64Row> {};
// A double is moved as a 64-bit integer, so its bits are copied or reversed and no floating-point
// operation touches them.
template<> struct StreamForm<BuiltinRow::kDouble> : PlainForm<Int64Row> {};
template<> struct StreamForm<BuiltinRow::kGUIStyle> : CodecForm<GUIStyleCodec> {};

// Tests whether the form has a member named Plain. A form without it is taken to have a Codec
// member instead.
template<BuiltinRow kRow>
constexpr bool kIsPlainRow = requires { typename StreamForm<kRow>::Plain; };

// Passed to AppendBuiltinRows as the source of read routines. The swap choice is fixed at compile
// time, so each read kind gets its own set of functions.
template<bool kSwap>
struct ReadKind
{
    template<BuiltinRow kRow>
    static BuiltinTypeBinding Row()
    {
        if constexpr (kIsPlainRow<kRow>)
            return ReadRow<typename StreamForm<kRow>::Plain, kSwap>();
        else
            return ReadCodecRow<typename StreamForm<kRow>::Codec, kSwap>();
    }
};

// Has no swap parameter, because Writer stores numbers in the byte order they have in memory.
struct WriteKind
{
    template<BuiltinRow kRow>
    static BuiltinTypeBinding Row()
    {
        if constexpr (kIsPlainRow<kRow>)
            return WriteRow<typename StreamForm<kRow>::Plain>();
        else
            return WriteCodecRow<typename StreamForm<kRow>::Codec>();
    }
};

template<bool kSwap>
void BuildReadBindings(SerializationCommandProvider& provider, const ManagedSerializationClasses& classes)
{
    AppendBuiltinRows<ReadKind<kSwap>>(provider, classes);
    // Without core classes the object class is passed on as null. The swap choice must match the
    // rows above, or counts and references would be read in a different byte order from the
    // values.
    SetStreamReadStructuralOperations(provider, classes.core != nullptr ? classes.core->object : nullptr, kSwap);
}
}

void BuildStreamReadBindings(SerializationCommandProvider& provider, const ManagedSerializationClasses& classes)
{
    BuildReadBindings<false>(provider, classes);
}

// Differs from BuildStreamReadBindings in the template argument alone, so a change to the read
// routines reaches both kinds.
void BuildSwappedStreamReadBindings(SerializationCommandProvider& provider, const ManagedSerializationClasses& classes)
{
    BuildReadBindings<true>(provider, classes);
}

// Uses the same StreamForm table as the readers, so changing the form of a type there changes
// reading and writing together.
void BuildStreamWriteBindings(SerializationCommandProvider& provider, const ManagedSerializationClasses& classes)
{
    AppendBuiltinRows<WriteKind>(provider, classes);
    SetStreamWriteStructuralOperations(provider, classes.core != nullptr ? classes.core->object : nullptr);
}
