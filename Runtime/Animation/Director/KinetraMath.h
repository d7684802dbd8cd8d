#pragma once

// The runtime's vector and transform records: float4 (x, y, z, w), float3 (a
// float4 whose fourth component is ignored; 12 bytes in streams) and xform
// (translation, rotation quaternion with w the scalar part, scale).

#include "Runtime/Serialization/MathTransfers.h"

namespace kinetra::math
{
struct alignas(16) float4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    static const char* GetTypeString() { return "float4"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        MarkFlowMapped(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

struct alignas(16) float3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float unused = 0.0f;

    static constexpr uint64_t kMinimumStoredSize = 12;
    static const char* GetTypeString() { return "float3"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        MarkFlowMapped(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

struct xform
{
    float3 t;
    float4 q{0.0f, 0.0f, 0.0f, 1.0f};
    float3 s{1.0f, 1.0f, 1.0f, 1.0f};

    static constexpr uint64_t kMinimumStoredSize = 40;
    static const char* GetTypeString() { return "xform"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(t, "t");
        transfer.Transfer(q, "q");
        transfer.Transfer(s, "s");
    }
};
}
