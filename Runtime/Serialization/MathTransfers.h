#pragma once

// The small value records of the math library as fields: "Vector2f",
// "Vector3f", "Vector4f" and "Quaternionf", their members "x", "y", "z", "w" as "float";
// "ColorRGBA" with "r", "g", "b", "a"; "Rectf" with "x", "y", "width", "height".
// The nodes of the vectors, quaternions and colours carry kFlowMappedMetaFlag.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferTypeName.h"

// Marks the open node as a small value record where the transfer builds a tree.
template<typename TransferFunction>
void MarkFlowMapped(TransferFunction& transfer)
{
    if constexpr (requires { transfer.AddMetaFlag(kFlowMappedMetaFlag); })
        transfer.AddMetaFlag(kFlowMappedMetaFlag);
}

template<>
struct SerializeTraits<Vector2f>
{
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
    static const char* Get() { return "ColorRGBA"; }
};

template<>
struct TransferTypeName<Rectf>
{
    static const char* Get() { return "Rectf"; }
};
