/*
 * Holds a clip's curve data as plain structs that transfer themselves. Clip embeds its three parts
 * by value and points to the binding. The parts share one running order of curves, so the curve
 * counts of the streamed and dense parts decide where the next part's values begin in a sampled
 * array.
 */
#pragma once

// The curves of a muscle clip in their three stored forms: a stream of cubic
// keys, samples at a fixed rate, and one value per constant curve, with the
// value-array binding they are sampled into.

#include <cstdint>

#include "Runtime/Animation/Director/OffsetPtr.h"
#include "Runtime/Animation/Director/ValueArrayConstant.h"

namespace kinetra::clip
{
// A curve's values at the start and the end of a clip.
struct ValueDelta
{
    float m_Start = 0.0f;
    float m_Stop = 0.0f;

    // Two 4-byte floats.
    static constexpr uint64_t kMinimumStoredSize = 8;
    static const char* GetTypeString() { return "ValueDelta"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Stop, "m_Stop");
    }
};

struct StreamedClip
{
    // Counts 32-bit words, not bytes.
    uint32_t dataSize = 0;
    OffsetPtr<uint32_t> data;
    // Also the number of output floats reserved for this part, whatever the length of data.
    uint32_t curveCount = 0;

    static const char* GetTypeString() { return "StreamedClip"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(dataSize, data, "data", transfer);
        transfer.Transfer(curveCount, "curveCount");
    }
};

struct DenseClip
{
    // Signed; a count below 1 is read as a part without frames.
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0.0f;
    float m_BeginTime = 0.0f;
    // Samples lie frame by frame: curve c of frame f is at f x m_CurveCount + c. With 3 frames of
    // 4 curves, curve 1 of frame 2 is at 9 and the array needs 12 floats. An array with fewer rows
    // than m_FrameCount is treated as empty.
    uint32_t m_SampleArraySize = 0;
    OffsetPtr<float> m_SampleArray;

    static const char* GetTypeString() { return "DenseClip"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FrameCount, "m_FrameCount");
        transfer.Transfer(m_CurveCount, "m_CurveCount");
        transfer.Transfer(m_SampleRate, "m_SampleRate");
        transfer.Transfer(m_BeginTime, "m_BeginTime");
        TransferBlobArray(m_SampleArraySize, m_SampleArray, "m_SampleArray", transfer);
    }
};

struct ConstantClip
{
    // One float per curve, so this doubles as the part's curve count.
    uint32_t dataSize = 0;
    OffsetPtr<float> data;

    static const char* GetTypeString() { return "ConstantClip"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(dataSize, data, "data", transfer);
    }
};

struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding;

    static const char* GetTypeString() { return "Clip"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StreamedClip, "m_StreamedClip");
        transfer.Transfer(m_DenseClip, "m_DenseClip");
        transfer.Transfer(m_ConstantClip, "m_ConstantClip");
        TransferOffsetPtr(m_Binding, "m_Binding", transfer);
    }
};
}
