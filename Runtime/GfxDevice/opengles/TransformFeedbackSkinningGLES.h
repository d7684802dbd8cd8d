#pragma once

// GPU skinning on the OpenGL ES device through transform feedback: a
// generated vertex shader blends each source vertex's bone matrices and the
// GPU captures the skinned position, normal and tangent into the destination
// buffer with rasterization off. Bone matrices live in a pose buffer that
// keeps them by one of three methods; requests queue until the last of a batch.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/GfxDevice/GPUSkinning.h"

class GfxDeviceGLES;
class GLESApi;
struct Matrix4x4f;

// Where a pose buffer keeps its bone matrices: 12 floats a bone, the first
// three rows of the bone's matrix.
enum TFMethodKind
{
    kTFMethodUniform = 0,
    kTFMethodUniformBuffer = 1,
    kTFMethodTexture = 2,
};

class TFMethod
{
public:
    explicit TFMethod(int kind) : m_Kind(kind) {}
    virtual ~TFMethod() = default;
    TFMethod(const TFMethod&) = delete;
    TFMethod& operator=(const TFMethod&) = delete;

    // Where the caller writes that many floats.
    virtual float* MapForWrite(int floatCount) = 0;
    // Makes the written floats available to the GPU.
    virtual void Commit() = 0;
    // Around the draw; the uniform location or block index of the skinning program.
    virtual void Bind(int locationOrBlockIndex) = 0;
    virtual void Unbind() = 0;
    // Whether the method holds that bone capacity.
    virtual bool CanHandle(int capacity, int boneCount) const = 0;

    int GetKind() const { return m_Kind; }

private:
    int m_Kind;
};

class TransformFeedbackSkinPoseBuffer final : public GPUSkinPoseBuffer
{
public:
    explicit TransformFeedbackSkinPoseBuffer(GLESApi& api) : m_Api(api) {}
    ~TransformFeedbackSkinPoseBuffer() override;
    TransformFeedbackSkinPoseBuffer(const TransformFeedbackSkinPoseBuffer&) = delete;
    TransformFeedbackSkinPoseBuffer& operator=(const TransformFeedbackSkinPoseBuffer&) = delete;

    // Rounds the capacity up to a multiple of 8 bones, picks a method that
    // holds it when the current one cannot, and writes the poses.
    void Update(const Matrix4x4f* poses, int boneCount);
    // Null until the first update.
    TFMethod* GetMethod() const { return m_Method; }

private:
    GLESApi& m_Api;
    TFMethod* m_Method = nullptr;
};

// Where the skinned channels lie in a vertex of the source stream, and the
// runs of 32-bit words between them that the skinning copies unchanged, so
// that the destination takes the source's layout. Runs are at most 4 words
// and at most kMaxSkinPassThroughRuns; a layout that does not fit is invalid.
inline constexpr int kMaxSkinPassThroughRuns = 3;
struct SkinStreamLayout
{
    uint32_t stride = 0;
    uint32_t positionOffset = 0, normalOffset = 0, tangentOffset = 0;
    int passThroughCount = 0;
    uint32_t passThroughOffset[kMaxSkinPassThroughRuns] = {};
    uint32_t passThroughWords[kMaxSkinPassThroughRuns] = {};
    bool valid = false;

    // A key part that tells layouts apart.
    uint32_t GetSignature() const
    {
        return stride | positionOffset << 8 | normalOffset << 16 | tangentOffset << 24;
    }
};
// The packed layout of the mask (position, normal, tangent) without copied words.
SkinStreamLayout PackedSkinStreamLayout(uint32_t channelMask);
// The request's layout: its stride and offsets (the packed ones where it gives none).
SkinStreamLayout GetSkinStreamLayout(const GPUSkinningRequest& request);

// The generated skinning vertex shader (es: an OpenGL ES context) for the
// layout's copied words (the packed layout: none).
core::string BuildSkinningVertexShader(int bonesPerVertex, uint32_t channelMask, int methodKind, int boneCapacity,
                                       bool es, const SkinStreamLayout& layout);
inline core::string BuildSkinningVertexShader(int bonesPerVertex, uint32_t channelMask, int methodKind,
                                              int boneCapacity, bool es)
{
    return BuildSkinningVertexShader(bonesPerVertex, channelMask, methodKind, boneCapacity, es,
                                     PackedSkinStreamLayout(channelMask));
}
uint64_t GetSkinningProgramKey(int bonesPerVertex, uint32_t channelMask, int methodKind, int boneCapacity);

// Queues the request (its pose buffer updated before); runs the queue, grouped
// by program, when the request is the last of its batch.
void SkinOnGPUWithTransformFeedback(GfxDeviceGLES& device, const GPUSkinningRequest& request);
// Deletes the skinning programs and the shared fragment shader (device
// destruction and reset); drops queued requests.
void ReleaseSkinningResources(GLESApi& api);
size_t GetSkinningProgramCount();
size_t GetQueuedSkinningRequestCount();
