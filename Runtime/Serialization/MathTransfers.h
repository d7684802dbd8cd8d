#pragma once

// The stored forms of the math value types: each is a record of floats,
// "Vector2f" ("x", "y"), "Rectf" ("x", "y", "width", "height") and
// "ColorRGBA" ("r", "g", "b", "a").

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferTypeName.h"

template<>
struct SerializeTraits<Vector2f>
{
    static constexpr uint64_t kMinimumStoredSize = 8;

    template<typename TransferFunction>
    static void Transfer(Vector2f& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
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
struct SerializeTraits<ColorRGBAf>
{
    static constexpr uint64_t kMinimumStoredSize = 16;

    template<typename TransferFunction>
    static void Transfer(ColorRGBAf& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.r, "r");
        transfer.Transfer(data.g, "g");
        transfer.Transfer(data.b, "b");
        transfer.Transfer(data.a, "a");
    }
};

template<>
struct TransferTypeName<Vector2f>
{
    static const char* Get() { return "Vector2f"; }
};

template<>
struct TransferTypeName<Rectf>
{
    static const char* Get() { return "Rectf"; }
};

template<>
struct TransferTypeName<ColorRGBAf>
{
    static const char* Get() { return "ColorRGBA"; }
};
