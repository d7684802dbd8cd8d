#pragma once

// What the single-pass stereo state asks of a back end: constant buffers,
// viewports, scissors, eye indices and the per-eye draw.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct Matrix4x4f;
struct Vector4f;
struct VertexDeclaration;

// The arguments of one DrawBuffers call, handed through the stereo support
// back to the device once, or once per eye.
struct StereoDrawCall
{
    GfxBuffer* indexBuffer;
    uint32_t indexStride;
    const VertexStreamSource* streams;
    int streamCount;
    const DrawBuffersRange* ranges;
    int rangeCount;
    VertexDeclaration* declaration;
    uint32_t channelMask;
};

class ISinglePassStereoImpl
{
public:
    virtual ~ISinglePassStereoImpl() = default;

    virtual void StereoSetViewport(const RectInt& rect) = 0;
    virtual void StereoApplyScissorRects(const RectInt (&eyeRects)[2]) = 0;
    virtual void StereoSetScissor(const RectInt& rect) = 0;
    virtual void StereoSetEyeIndex(int eye, bool changed) = 0;
    virtual void StereoCreateConstantBuffer(int bufferIndex, int nameID, int size, const void* initialData,
                                            const Vector4f& scale, const Vector4f& offset) = 0;
    virtual void StereoUploadBlock(int bufferIndex, const void* data) = 0;
    virtual void StereoUpdateMatrix(int bufferIndex, int byteOffset, const Matrix4x4f& matrix) = 0;
    virtual void StereoUpdateVector(int bufferIndex, int byteOffset, const Vector4f& vector) = 0;
    virtual void StereoDraw(const StereoDrawCall& draw, bool instanced) = 0;

    // The eyes are told apart by instance (eye-index pair buffers) rather than by two eye buffers.
    bool instancedEyes = false;
};

// The stereo implementation of a device without stereo: every operation is empty.
class DefaultGfxDeviceImpl final : public ISinglePassStereoImpl
{
public:
    void StereoSetViewport(const RectInt&) override {}
    void StereoApplyScissorRects(const RectInt (&)[2]) override {}
    void StereoSetScissor(const RectInt&) override {}
    void StereoSetEyeIndex(int, bool) override {}
    void StereoCreateConstantBuffer(int, int, int, const void*, const Vector4f&, const Vector4f&) override {}
    void StereoUploadBlock(int, const void*) override {}
    void StereoUpdateMatrix(int, int, const Matrix4x4f&) override {}
    void StereoUpdateVector(int, int, const Vector4f&) override {}
    void StereoDraw(const StereoDrawCall&, bool) override {}
};
