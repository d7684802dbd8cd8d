/*
 * Maps each built-in row, at compile time, to the C++ type of its value, its shape and whether an
 * align follows it. Operation templates look this up through ManagedRowForm and then work on the
 * value through its Transfer method or its traits. The structs defined here are laid directly over
 * managed field memory, so the order and size of their members must match the managed layout. One
 * Transfer template serves the different transfer kinds, and if constexpr picks out the places
 * where a kind needs other members or a conversion.
 */
#pragma once

// The serialized form of each built-in row as the type-tree, converting-read
// and JSON kinds see it: Value is the row's value as it sits in managed
// memory (primitives and value records) or the native value behind the
// managed wrapper (curves, gradients, rectangle offsets, GUI styles), with
// its type name and members. Included by the kinds' operation files only.

#include <cstdint>
#include <type_traits>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Serialization/GUIStyle.h"
#include "Runtime/Serialization/RectOffset.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/ManagedBuiltinRows.h"
#include "Runtime/Serialization/MathTransfers.h"

namespace managed_forms
{
struct Int2
{
    int32_t x, y;
    static const char* GetTypeString() { return "int2_storage"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Must run while the node of this record is open, hence before the members. It compiles to
        // nothing for transfers that have no AddMetaFlag.
        MarkFlowMapped(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

struct Int3
{
    int32_t x, y, z;
    static const char* GetTypeString() { return "int3_storage"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        MarkFlowMapped(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

struct BoundsInt
{
    Int3 position, size;
    static const char* GetTypeString() { return "BoundsInt"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Through TransferAnyType, so that a converting read enters the stored node whatever its
        // type and matches x, y and z by name.
        TransferAnyType(position, "m_Position", transfer);
        TransferAnyType(size, "m_Size", transfer);
    }
};

struct Rect
{
    float x, y, width, height;
    static const char* GetTypeString() { return "Rectf"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version is the difference from SerializeTraits<Rectf>, which has the same type name
        // and members but sets none.
        transfer.SetVersion(2);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }
};

// Unlike Rect it sets no version, and unlike the integer vectors it is not marked as flow mapped.
struct RectInt
{
    int32_t x, y, width, height;
    static const char* GetTypeString() { return "RectInt"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }
};

// Column-major: the member "e" row column is the float at 4 * row + 16 * column bytes.
struct Matrix4x4
{
    float m[16];
    static const char* GetTypeString() { return "Matrix4x4f"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static constexpr const char* kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                                   "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        // Names run row by row while the floats are stored column by column. Row 1, column 2 takes
        // name 1 * 4 + 2 = 6, "e12", and float 1 + 4 * 2 = 9, at byte 36.
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(m[row + 4 * column], kNames[row * 4 + column]);
    }
};

// Four bytes r, g, b, a read as one unsigned number.
struct Color32
{
    uint32_t rgba;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The JSON form has four members and returns before the version is set; the other kinds
        // move one word. On a little-endian machine the bytes 1, 2, 3, 4 are the word 0x04030201.
        if constexpr (kIsJsonTransfer<TransferFunction>)
        {
            // JSON names the four bytes.
            uint8_t* bytes = reinterpret_cast<uint8_t*>(&rgba);
            transfer.Transfer(bytes[0], "r");
            transfer.Transfer(bytes[1], "g");
            transfer.Transfer(bytes[2], "b");
            transfer.Transfer(bytes[3], "a");
            return;
        }
        transfer.SetVersion(2);
        transfer.Transfer(rgba, "rgba", 1);
    }
};

// Data of version 1 kept layers 16 to 31 in bit 5.
struct LayerMask
{
    uint32_t bits;
    static const char* GetTypeString() { return "BitField"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(bits, "m_Bits", 0x400001);
        if constexpr (std::is_same_v<TransferFunction, ConvertingReadTransfer>)
        {
            // The mask is widened only if the field was really read, so a value already in the
            // target is not mistaken for old data. Stored bits 0x21 have bit 5 set and become
            // 0xFFFF0021; bit 5 itself stays set.
            if (transfer.DidReadLastField() && transfer.IsVersionAtMost(1) && (bits & 0x20) != 0)
                bits |= 0xFFFF0000u;
        }
        else if constexpr (std::is_same_v<TransferFunction, JsonReadTransfer>)
        {
            if (transfer.GetVersion() == 1 && (bits & 0x20) != 0)
                bits |= 0xFFFF0000u;
        }
    }
};

// An interned name: its id only.
struct PropertyName
{
    int32_t id;
    // The type name is "string", but the only member is a 32-bit number.
    static const char* GetTypeString() { return "string"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(id, "id");
        // The align is part of the record here, because the row's form does not ask for one.
        transfer.Align();
    }
};

// Tells an operation where the value lives. Primitives and records sit in the field itself and can
// be used in place; strings and wrappers lie behind a managed reference and need a native value to
// work on.
enum class Shape
{
    kPrimitive,
    kString,
    kRecord,
    kWrapper,
};

// The compile-time facts of one row. An operation reads kShape to choose its path and kAlignsAfter
// to decide whether to align once the field is done.
template<typename V, Shape kS, bool kAlign = false>
struct Form
{
    using Value = V;
    static constexpr Shape kShape = kS;
    // The 1- and 2-byte primitives are followed by an align.
    static constexpr bool kAlignsAfter = kAlign;
};

// The value a read starts from when it builds one from nothing.
template<typename V>
V DefaultValue()
{
    // A curve is constructed with its memory label. For the rest V{} is enough: it zeroes the
    // primitives and the plain structs above.
    if constexpr (std::is_same_v<V, AnimationCurve>)
        return AnimationCurve(kMemAnimation);
    else
        return V{};
}
}

// Declared but not defined, so using a row that has no entry below stops the build instead of
// picking a wrong form.
template<BuiltinRow>
struct ManagedRowForm;

// Variadic because the arguments contain commas and their number differs: kByte expands to
// Form<uint8_t, Shape::kPrimitive, true>, while kInt32 leaves the align at its default, false.
#define FENRA_MANAGED_ROW_FORM(row, ...) \
    template<>                           \
    struct ManagedRowForm<BuiltinRow::row> : managed_forms::Form<__VA_ARGS__> {};

using managed_forms::Shape;
// For primitive and record rows the type must have the exact size and layout of the managed field,
// since it is cast onto that memory. String and wrapper rows name the native type instead.
FENRA_MANAGED_ROW_FORM(kInt32, int32_t, Shape::kPrimitive)
FENRA_MANAGED_ROW_FORM(kSingle, float, Shape::kPrimitive)
FENRA_MANAGED_ROW_FORM(kString, core::string, Shape::kString)
FENRA_MANAGED_ROW_FORM(kVector3, Vector3f, Shape::kRecord)
FENRA_MANAGED_ROW_FORM(kVector3Int, managed_forms::Int3, Shape::kRecord)
FENRA_MANAGED_ROW_FORM(kVector2, Vector2f, Shape::kRecord)
FENRA_MANAGED_ROW_FORM(kVector2Int, managed_forms::Int2, Shape::kRecord)
FENRA_MANAGED_ROW_FORM(kQuaternion, Quaternionf, Shape::kRecord)
FENRA_MANAGED_ROW_FORM(kColor, ColorRGBAf, Shape::kRecord)
FENRA_MANAGED_ROW_FORM(kBounds, AABB, Shape::kRecord)
FENRA_MANAGED_ROW_FORM(kBoundsInt, managed_forms::BoundsInt, Shape::kRecord)
FENRA_MANAGED_ROW_FORM(kByte, uint8_t, Shape::kPrimitive, true)
FENRA_MANAGED_ROW_FORM(kInt16, int16_t, Shape::kPrimitive, true)
FENRA_MANAGED_ROW_FORM(kInt64, int64_t, Shape::kPrimitive)
FENRA_MANAGED_ROW_FORM(kVector4, Vector4f, Shape::kRecord)
FENRA_MANAGED_ROW_FORM(kRect, managed_forms::Rect, Shape::kRecord)
FENRA_MANAGED_ROW_FORM(kRectInt, managed_forms::RectInt, Shape::kRecord)
FENRA_MANAGED_ROW_FORM(kMatrix4x4, managed_forms::Matrix4x4, Shape::kRecord)
FENRA_MANAGED_ROW_FORM(kColor32, managed_forms::Color32, Shape::kRecord)
FENRA_MANAGED_ROW_FORM(kLayerMask, managed_forms::LayerMask, Shape::kRecord)
FENRA_MANAGED_ROW_FORM(kPropertyName, managed_forms::PropertyName, Shape::kRecord)
FENRA_MANAGED_ROW_FORM(kAnimationCurve, AnimationCurve, Shape::kWrapper)
FENRA_MANAGED_ROW_FORM(kGradient, Gradient, Shape::kWrapper)
FENRA_MANAGED_ROW_FORM(kRectOffset, RectOffset, Shape::kWrapper)
FENRA_MANAGED_ROW_FORM(kSByte, int8_t, Shape::kPrimitive, true)
FENRA_MANAGED_ROW_FORM(kUInt16, uint16_t, Shape::kPrimitive, true)
FENRA_MANAGED_ROW_FORM(kUInt32, uint32_t, Shape::kPrimitive)
FENRA_MANAGED_ROW_FORM(kUInt64, uint64_t, Shape::kPrimitive)
FENRA_MANAGED_ROW_FORM(kDouble, double, Shape::kPrimitive)
FENRA_MANAGED_ROW_FORM(kGUIStyle, GUIStyle, Shape::kWrapper)

#undef FENRA_MANAGED_ROW_FORM
