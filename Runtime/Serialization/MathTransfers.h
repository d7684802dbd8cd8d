/*
 * Gives the math types their serialized form: SerializeTraits lists the members and
 * TransferTypeName the type name, and the same templates serve reading, writing and tree building.
 * Member names and the order of the calls are part of the format, so changing either changes what
 * is stored. The helpers at the top hide the differences between transfer kinds, chosen at compile
 * time by the type of the transfer. Curves and gradients set their version before any member,
 * since older gradient data is read by another path, and finish a read by bringing the object into
 * a consistent state.
 */
#pragma once

// The small value records of the math library as fields: "Vector2f",
// "Vector3f", "Vector4f" and "Quaternionf", their members "x", "y", "z", "w" as "float";
// "ColorRGBA" with "r", "g", "b", "a"; "Rectf" with "x", "y", "width", "height".
// The nodes of the vectors, quaternions and colours carry kFlowMappedMetaFlag.
// "AABB" with "m_Center" and "m_Extent"; "Matrix4x4f" with "e00" to "e33" (row,
// column) as "float".
// Curves of floats, vectors and quaternions ("AnimationCurve", version 2, with
// "Keyframe" keys, version 2) and
// gradients ("Gradient", version 2): every member has meta flags 1.

#include <type_traits>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferTypeName.h"

// These classes are only compared as types in this header, so declarations are enough and their
// headers need not be included.
class ConvertingReadTransfer;
class JsonReadTransfer;
class JsonWriteTransfer;
class TypeTreeBuildTransfer;

// True for both JSON directions. Value types use it where their JSON members differ from the
// binary ones, as Color32 does.
template<typename TransferFunction>
inline constexpr bool kIsJsonTransfer =
    std::is_same_v<TransferFunction, JsonReadTransfer> || std::is_same_v<TransferFunction, JsonWriteTransfer>;

// A member whose stored type may differ: the converting read enters any
// stored node of that name and reads its members by name.
template<typename T, typename TransferFunction>
void TransferAnyType(T& data, const char* name, TransferFunction& transfer, uint32_t metaFlags = kNoTransferMetaFlags)
{
    if constexpr (std::is_same_v<TransferFunction, ConvertingReadTransfer>)
    {
        // A result of 0 means that no node was entered: the data keeps its earlier value, and
        // EndTransfer must not be called. The final true is what lets a node of another type be
        // entered.
        if (transfer.BeginTransfer(name, TransferTypeName<T>::Get(), nullptr, true) == 0)
            return;
        SerializeTraits<T>::Transfer(data, transfer);
        transfer.EndTransfer();
    }
    else
    {
        // The meta flags matter only on this path; the converting read above does not use them.
        transfer.Transfer(data, name, metaFlags);
    }
}

// An array whose "Array" node is followed by an align inside the "vector" node.
template<typename T, typename TransferFunction>
void TransferAlignedArray(dynamic_array<T>& data, const char* name, uint32_t metaFlags, TransferFunction& transfer)
{
    // The tree builder opens the "vector" node by hand, because only then can the align flag be
    // put on the inner "Array" node and not on the outer one.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuildTransfer>)
    {
        transfer.BeginTransfer(name, "vector", &data, metaFlags);
        transfer.TransferSTLStyleArray(data, kAlignBytesFlag);
        transfer.EndTransfer();
    }
    else
    {
        TransferAnyType(data, name, transfer, metaFlags);
    }
}

// Marks the open node as a small value record where the transfer builds a tree.
template<typename TransferFunction>
void MarkFlowMapped(TransferFunction& transfer)
{
    // The requires test makes this a no-op for a transfer without AddMetaFlag, so value types can
    // call it for any kind. The flag goes to the node open at that moment, so the call belongs
    // inside the type's own Transfer.
    if constexpr (requires { transfer.AddMetaFlag(kFlowMappedMetaFlag); })
        transfer.AddMetaFlag(kFlowMappedMetaFlag);
}

// A colour as older records store it: "ColorRGBA" with one "rgba" word,
// the bytes r, g, b, a from the low byte up.
struct PackedColorRGBA
{
    // The default has all four bytes at 255, which is opaque white.
    uint32_t rgba = 0xFFFFFFFFu;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(rgba, "rgba");
    }
    ColorRGBAf ToFloat() const
    {
        // The word 0x800000FF has r = 255, g = b = 0 and a = 128, which gives the floats 1, 0, 0
        // and about 0.502. Dividing by 255 and not 256 makes a full byte exactly 1.
        const ColorRGBA32 bytes(rgba);
        return ColorRGBAf(bytes.r / 255.0f, bytes.g / 255.0f, bytes.b / 255.0f, bytes.a / 255.0f);
    }
};

template<>
struct SerializeTraits<Vector2f>
{
    // Two floats of 4 bytes each. The constants of the other records follow their member lists in
    // the same way and must change with them.
    static constexpr uint64_t kMinimumStoredSize = 8;

    template<typename TransferFunction>
    static void Transfer(Vector2f& data, TransferFunction& transfer)
    {
        MarkFlowMapped(transfer);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
    }
};

template<>
struct SerializeTraits<Vector3f>
{
    static constexpr uint64_t kMinimumStoredSize = 12;

    template<typename TransferFunction>
    static void Transfer(Vector3f& data, TransferFunction& transfer)
    {
        MarkFlowMapped(transfer);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
    }
};

template<>
struct SerializeTraits<Vector4f>
{
    static constexpr uint64_t kMinimumStoredSize = 16;

    template<typename TransferFunction>
    static void Transfer(Vector4f& data, TransferFunction& transfer)
    {
        MarkFlowMapped(transfer);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.Transfer(data.w, "w");
    }
};

template<>
struct SerializeTraits<AABB>
{
    // Two vectors of 12 bytes each.
    static constexpr uint64_t kMinimumStoredSize = 24;

    template<typename TransferFunction>
    static void Transfer(AABB& data, TransferFunction& transfer)
    {
        // The box itself is not marked as flow mapped; its two vectors mark their own nodes.
        // TransferAnyType lets a converting read accept vectors stored under another type name.
        TransferAnyType(data.m_Center, "m_Center", transfer);
        TransferAnyType(data.m_Extent, "m_Extent", transfer);
    }
};

template<>
struct SerializeTraits<Matrix4x4f>
{
    static constexpr uint64_t kMinimumStoredSize = 64;

    template<typename TransferFunction>
    static void Transfer(Matrix4x4f& data, TransferFunction& transfer)
    {
        static constexpr const char* kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                                   "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        // Access goes through Get(row, column), so the names do not depend on how the matrix lays
        // out its floats. Row 2, column 1 takes name 2 * 4 + 1 = 9, "e21".
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(data.Get(row, column), kNames[row * 4 + column]);
    }
};

template<>
struct SerializeTraits<Quaternionf>
{
    static constexpr uint64_t kMinimumStoredSize = 16;

    template<typename TransferFunction>
    static void Transfer(Quaternionf& data, TransferFunction& transfer)
    {
        MarkFlowMapped(transfer);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.Transfer(data.w, "w");
    }
};

template<>
struct SerializeTraits<ColorRGBAf>
{
    static constexpr uint64_t kMinimumStoredSize = 16;

    template<typename TransferFunction>
    static void Transfer(ColorRGBAf& data, TransferFunction& transfer)
    {
        MarkFlowMapped(transfer);
        transfer.Transfer(data.r, "r");
        transfer.Transfer(data.g, "g");
        transfer.Transfer(data.b, "b");
        transfer.Transfer(data.a, "a");
    }
};

template<>
struct SerializeTraits<Rectf>
{
    static constexpr uint64_t kMinimumStoredSize = 16;

    template<typename TransferFunction>
    static void Transfer(Rectf& data, TransferFunction& transfer)
    {
        // Neither a version nor the flow-mapped mark is set for a rectangle, unlike the vectors
        // and colours, which are marked.
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.width, "width");
        transfer.Transfer(data.height, "height");
    }
};

template<>
struct TransferTypeName<Vector2f>
{
    static const char* Get() { return "Vector2f"; }
};

template<>
struct TransferTypeName<Vector3f>
{
    static const char* Get() { return "Vector3f"; }
};

template<>
struct TransferTypeName<Vector4f>
{
    static const char* Get() { return "Vector4f"; }
};

template<>
struct TransferTypeName<Quaternionf>
{
    static const char* Get() { return "Quaternionf"; }
};

template<>
struct TransferTypeName<ColorRGBAf>
{
    // PackedColorRGBA and the gradient's ByteColor use this type name too, so the name alone does
    // not tell the colour forms apart; their members do.
    static const char* Get() { return "ColorRGBA"; }
};

template<>
struct TransferTypeName<Rectf>
{
    static const char* Get() { return "Rectf"; }
};

template<>
struct TransferTypeName<AABB>
{
    static const char* Get() { return "AABB"; }
};

template<>
struct TransferTypeName<Matrix4x4f>
{
    static const char* Get() { return "Matrix4x4f"; }
};

template<typename T>
struct SerializeTraits<KeyframeTpl<T>>
{
    static constexpr uint64_t kMinimumStoredSize = sizeof(KeyframeTpl<T>);

    template<typename TransferFunction>
    static void Transfer(KeyframeTpl<T>& data, TransferFunction& transfer)
    {
        // This is the version of the key's own node. The curve that holds the keys sets its
        // version separately.
        transfer.SetVersion(2);
        transfer.Transfer(data.time, "time");
        transfer.Transfer(data.value, "value");
        transfer.Transfer(data.inSlope, "inSlope");
        transfer.Transfer(data.outSlope, "outSlope");
    }
};

template<typename T>
struct TransferTypeName<KeyframeTpl<T>>
{
    // The name is the same for every T, so only the nodes of the members tell a float key from a
    // vector key.
    static const char* Get() { return "Keyframe"; }
};

// The curve's caches are invalidated after a read.
template<typename T>
struct SerializeTraits<AnimationCurveTpl<T>>
{
    static constexpr uint64_t kMinimumStoredSize = 16;

    template<typename TransferFunction>
    static void Transfer(AnimationCurveTpl<T>& data, TransferFunction& transfer)
    {
        constexpr uint32_t kMemberFlags = 1;
        transfer.SetVersion(2);
        // The keys go straight into the curve's own array, which bypasses its caches; that is why
        // a read has to end with InvalidateCache.
        TransferAlignedArray(data.EditKeys(), "m_Curve", kMemberFlags, transfer);
        transfer.Transfer(data.m_PreInfinity, "m_PreInfinity", kMemberFlags);
        transfer.Transfer(data.m_PostInfinity, "m_PostInfinity", kMemberFlags);
        transfer.Transfer(data.m_RotationOrder, "m_RotationOrder", kMemberFlags);
        // Evaluated at compile time on the type itself, so each transfer kind used here needs a
        // static constexpr IsReading(). The call comes last: a cache built from the old keys must
        // not survive the new ones.
        if constexpr (TransferFunction::IsReading())
            data.InvalidateCache();
    }
};

template<typename T>
struct TransferTypeName<AnimationCurveTpl<T>>
{
    static const char* Get() { return "AnimationCurve"; }
};

// Key counts beyond the key slots are cut to them after a read.
template<>
struct SerializeTraits<Gradient>
{
    // Eight keys of four floats take 128 of these bytes; the times, the mode, the counts and the
    // align take the other 40.
    static constexpr uint64_t kMinimumStoredSize = 168;

    template<typename TransferFunction>
    static void Transfer(Gradient& data, TransferFunction& transfer)
    {
        // The loops run to Gradient::kMaxKeys and index these tables, so raising that constant
        // above eight needs more names in all three.
        static constexpr const char* kKeys[] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
        static constexpr const char* kColorTimes[] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                      "ctime4", "ctime5", "ctime6", "ctime7"};
        static constexpr const char* kAlphaTimes[] = {"atime0", "atime1", "atime2", "atime3",
                                                      "atime4", "atime5", "atime6", "atime7"};
        constexpr uint32_t kMemberFlags = 1;
        transfer.SetVersion(2);
        // Key names are the same in both versions and only the content differs, so the version
        // must be known before the first key is read. Old JSON has four byte members per key,
        // other old data one packed word, and the current form four floats.
        if constexpr (std::is_same_v<TransferFunction, JsonReadTransfer>)
        {
            // JSON of the first version holds the keys as bytes.
            if (transfer.GetVersion() < 2)
                ReadByteKeys(data, kKeys, transfer);
            else
                for (int i = 0; i < Gradient::kMaxKeys; ++i)
                    transfer.Transfer(data.m_Keys[i], kKeys[i], kMemberFlags);
        }
        else if constexpr (std::is_same_v<TransferFunction, ConvertingReadTransfer>)
        {
            // Stored gradients of the first version hold each key as one packed word.
            if (transfer.IsVersionAtMost(1))
                ReadPackedKeys(data, kKeys, transfer);
            else
                for (int i = 0; i < Gradient::kMaxKeys; ++i)
                    TransferAnyType(data.m_Keys[i], kKeys[i], transfer, kMemberFlags);
        }
        else
        {
            // The remaining kinds handle the current form only, so the older ones are read but not
            // written.
            for (int i = 0; i < Gradient::kMaxKeys; ++i)
                TransferAnyType(data.m_Keys[i], kKeys[i], transfer, kMemberFlags);
        }
        // A key slot serves two lists: its r, g, b belong to colour key i and its a to alpha key
        // i. That is why each slot has two times and the gradient two counts.
        for (int i = 0; i < Gradient::kMaxKeys; ++i)
            transfer.Transfer(data.m_ColorTimes[i], kColorTimes[i], kMemberFlags);
        for (int i = 0; i < Gradient::kMaxKeys; ++i)
            transfer.Transfer(data.m_AlphaTimes[i], kAlphaTimes[i], kMemberFlags);
        transfer.Transfer(data.m_Mode, "m_Mode", kMemberFlags);
        transfer.Transfer(data.m_NumColorKeys, "m_NumColorKeys", kMemberFlags);
        transfer.Transfer(data.m_NumAlphaKeys, "m_NumAlphaKeys", kMemberFlags);
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
        {
            // Keeps later loops over the keys inside the fixed arrays: a stored count of 12
            // becomes 8.
            if (data.m_NumColorKeys > Gradient::kMaxKeys)
                data.m_NumColorKeys = Gradient::kMaxKeys;
            if (data.m_NumAlphaKeys > Gradient::kMaxKeys)
                data.m_NumAlphaKeys = Gradient::kMaxKeys;
        }
        // Runs after the counts have been read and cut, because it decides by them whether keys
        // must be added. Only JSON input is completed this way.
        if constexpr (std::is_same_v<TransferFunction, JsonReadTransfer>)
            CompleteKeys(data);
    }

private:
    // The JSON form of a first-version key, with one number from 0 to 255 per channel. Channels
    // that the text leaves out stay 0.
    struct ByteColor
    {
        uint8_t r = 0, g = 0, b = 0, a = 0;
        static const char* GetTypeString() { return "ColorRGBA"; }
        template<typename TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(r, "r");
            transfer.Transfer(g, "g");
            transfer.Transfer(b, "b");
            transfer.Transfer(a, "a");
        }
    };
    template<typename TransferFunction>
    static void ReadByteKeys(Gradient& data, const char* const* names, TransferFunction& transfer)
    {
        for (int i = 0; i < Gradient::kMaxKeys; ++i)
        {
            // A fresh key for each slot, so nothing carries over from the one before.
            ByteColor key;
            transfer.Transfer(key, names[i], 1);
            // A key that is absent from the text leaves the gradient's slot as it was. A channel
            // value of 51 becomes 51 / 255 = 0.2.
            if (transfer.DidReadLastField())
                data.m_Keys[i] = ColorRGBAf(key.r / 255.0f, key.g / 255.0f, key.b / 255.0f, key.a / 255.0f);
        }
    }
    template<typename TransferFunction>
    static void ReadPackedKeys(Gradient& data, const char* const* names, TransferFunction& transfer)
    {
        for (int i = 0; i < Gradient::kMaxKeys; ++i)
        {
            PackedColorRGBA key;
            transfer.Transfer(key, names[i], 1);
            // Without this test an absent key would overwrite its slot with the packed default,
            // opaque white.
            if (transfer.DidReadLastField())
                data.m_Keys[i] = key.ToFloat();
        }
    }
    // Fewer than two keys of a kind become two: the first key's value at times 0 and 65535.
    static void CompleteKeys(Gradient& data)
    {
        // Only r, g and b are copied, because the alpha of slot 1 may belong to a valid alpha key.
        // With one red colour key and three alpha keys, the gradient becomes red from end to end
        // and its alpha keys stay untouched.
        if (data.m_NumColorKeys < 2)
        {
            data.m_NumColorKeys = 2;
            data.m_Keys[1].r = data.m_Keys[0].r;
            data.m_Keys[1].g = data.m_Keys[0].g;
            data.m_Keys[1].b = data.m_Keys[0].b;
            // The first key's own time is replaced as well: a single key at 30000 moves to 0, and
            // its copy takes the other end. A count of 0 is handled alike, with whatever colour
            // slot 0 holds.
            data.m_ColorTimes[0] = 0;
            data.m_ColorTimes[1] = 65535;
        }
        if (data.m_NumAlphaKeys < 2)
        {
            data.m_NumAlphaKeys = 2;
            // The mirror case copies alpha alone and leaves the colour of slot 1 untouched, so the
            // two completions are independent of each other.
            data.m_Keys[1].a = data.m_Keys[0].a;
            data.m_AlphaTimes[0] = 0;
            data.m_AlphaTimes[1] = 65535;
        }
    }
};

template<>
struct TransferTypeName<Gradient>
{
    static const char* Get() { return "Gradient"; }
};
