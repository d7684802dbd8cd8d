// One batch of 100 transform-feedback skinning requests of 2,000 vertices
// (4 bones, normal and tangent) on llvmpipe, beside a straight CPU loop
// skinning the same vertices (goal: within 2x; llvmpipe runs the shader on the CPU too).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinningGLES.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// One batch is 100 * 2000 = 200000 skinned vertices, the item count given to the benchmark.
constexpr int kRequests = 100;
constexpr int kVertices = 2000;
constexpr int kBones = 32;
// Position takes 3 floats, normal 3 and tangent 4. That makes 40 bytes, the stride the buffers are
// created with.
constexpr int kFloatsPerVertex = 10;
constexpr uint32_t kChannels = kGPUSkinningPosition | kGPUSkinningNormal | kGPUSkinningTangent;

// Uploaded to the skin buffer as it stands: 16 bytes of weights, then 16 of indices, matching that
// buffer's stride of 32.
struct SkinWeights
{
    float weights[4];
    uint32_t indices[4];
};

// Keeps the input twice, in vectors for the CPU loop and in GL buffers for the device, so that
// both sides skin the same vertices with the same poses.
struct SkinningScene
{
    SkinningScene()
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("EGL_PLATFORM", "surfaceless", 0);
        setenv("LP_NUM_THREADS", "2", 0);
        ownsTextureIdMap = !TextureIdMap::IsInitialized();
        if (ownsTextureIdMap)
            TextureIdMap::Initialize();
        for (int i = 0; i < kVertices; ++i)
        {
            const float t = float(i) * 0.001f;
            // The normal (0, 0.6, 0.8) and the tangent (0.8, 0, -0.6) have unit length; the last
            // float is the tangent's w.
            const float vertex[kFloatsPerVertex] = {t, 1.0f - t, 0.5f * t, 0.0f, 0.6f, 0.8f, 0.8f, 0.0f, -0.6f, 1.0f};
            vertices.insert(vertices.end(), vertex, vertex + kFloatsPerVertex);
            // The weights add up to 1, and the offsets 7, 13 and 21 give four different bones.
            // Vertex 30 uses bones 30, 5, 11 and 19.
            SkinWeights skin = {{0.4f, 0.3f, 0.2f, 0.1f},
                                {uint32_t(i % kBones), uint32_t((i + 7) % kBones), uint32_t((i + 13) % kBones),
                                 uint32_t((i + 21) % kBones)}};
            skins.push_back(skin);
        }
        for (int bone = 0; bone < kBones; ++bone)
        {
            Matrix4x4f m;
            std::memset(m.m_Data, 0, sizeof(m.m_Data));
            // Each bone turns about z by 0.1 radian times its index and shifts x by 0.01 times its
            // index. Bone 0 is the identity; bone 10 turns 1 radian and shifts 0.1.
            const float c = std::cos(0.1f * float(bone)), s = std::sin(0.1f * float(bone));
            m.Get(0, 0) = c;
            m.Get(0, 1) = -s;
            m.Get(1, 0) = s;
            m.Get(1, 1) = c;
            m.Get(2, 2) = 1.0f;
            m.Get(0, 3) = 0.01f * float(bone);
            m.Get(3, 3) = 1.0f;
            poses.push_back(m);
        }
        // Sized once here, so the timed CPU loop does not allocate.
        cpuOutput.resize(vertices.size());

        device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        // Stopping here leaves the pose buffer null, which is how IsReady reports that the scene
        // cannot run.
        if (device == nullptr || !GetGraphicsCaps().hasGPUSkinning)
            return;
        const uint32_t vertexBytes = uint32_t(vertices.size() * sizeof(float));
        source = device->CreateBuffer({vertexBytes, kGfxBufferUsageStatic, 40, 0, kGfxBufferTargetVertex},
                                      vertices.data(), 0);
        skin = device->CreateBuffer({uint32_t(skins.size() * sizeof(SkinWeights)), kGfxBufferUsageStatic, 32, 0,
                                     kGfxBufferTargetVertex},
                                    skins.data(), 0);
        // Each request has its own destination, so no request overwrites the output of another.
        for (GfxBuffer*& destination : destinations)
            destination =
                device->CreateBuffer({vertexBytes, kGfxBufferUsageGPUWritten, 40, 0, kGfxBufferTargetVertex}, nullptr, 0);
        poseBuffer = device->CreateGPUSkinningPoseBuffer();
        device->UpdateSkinPoseBuffer(poseBuffer, poses.data(), kBones);
        // An untimed batch takes the first-use work out of the measurement.
        SkinOnGPU();
    }
    ~SkinningScene()
    {
        // The buffers have to go before their device. Some are null when the constructor stopped
        // early.
        if (device != nullptr)
        {
            device->DeleteGPUSkinningPoseBuffer(poseBuffer);
            for (GfxBuffer* buffer : destinations)
                if (buffer != nullptr)
                    device->DeleteBuffer(buffer);
            if (source != nullptr)
                device->DeleteBuffer(source);
            if (skin != nullptr)
                device->DeleteBuffer(skin);
            FENRA_DELETE(device, kMemGfxDevice);
        }
        if (ownsTextureIdMap)
            TextureIdMap::Uninitialize();
    }
    bool IsReady() const { return poseBuffer != nullptr; }

    void SkinOnGPU()
    {
        // The last field is true only for request 99, the end of the batch.
        for (int i = 0; i < kRequests; ++i)
            device->SkinOnGPU({{source, 40}, skin, poseBuffer, destinations[i], kVertices, 4, kChannels,
                               i == kRequests - 1});
        // Waits for the skinning itself to finish; without it the timing could cover little more
        // than queueing the commands.
        device->GetApi().gl.glFinish();
    }

    // Row-vector skinning of every vertex by its four weighted bones, as the shader does.
    void SkinOnCPU()
    {
        for (int request = 0; request < kRequests; ++request)
        {
            for (int v = 0; v < kVertices; ++v)
            {
                const SkinWeights& weights = skins[size_t(v)];
                // The blended matrix as three rows of four, with element (r, c) at r * 4 + c, so
                // the x translation is m[3]. The fourth row is left out because it is not needed
                // for these outputs.
                float m[12] = {};
                for (int k = 0; k < 4; ++k)
                {
                    const Matrix4x4f& bone = poses[weights.indices[k]];
                    for (int r = 0; r < 3; ++r)
                        for (int c = 0; c < 4; ++c)
                            m[r * 4 + c] += bone.Get(r, c) * weights.weights[k];
                }
                const float* in = &vertices[size_t(v) * kFloatsPerVertex];
                float* out = &cpuOutput[size_t(v) * kFloatsPerVertex];
                for (int r = 0; r < 3; ++r)
                {
                    const float* row = m + r * 4;
                    // Positions add the translation in row[3]. Normals and tangents are
                    // directions, so they take the rotation part alone, and they are not
                    // normalized again.
                    out[r] = row[0] * in[0] + row[1] * in[1] + row[2] * in[2] + row[3];
                    out[3 + r] = row[0] * in[3] + row[1] * in[4] + row[2] * in[5];
                    out[6 + r] = row[0] * in[6] + row[1] * in[7] + row[2] * in[8];
                }
                // The tangent's w is a sign rather than a direction, so it is copied unchanged.
                out[9] = in[9];
            }
            // Each request writes the same output array, so without these two lines the compiler
            // could drop work whose result is overwritten.
            benchmark::DoNotOptimize(cpuOutput.data());
            benchmark::ClobberMemory();
        }
    }

    GfxDeviceGLES* device = nullptr;
    GfxBuffer* source = nullptr;
    GfxBuffer* skin = nullptr;
    GfxBuffer* destinations[kRequests] = {};
    GPUSkinPoseBuffer* poseBuffer = nullptr;
    std::vector<float> vertices;
    std::vector<SkinWeights> skins;
    std::vector<Matrix4x4f> poses;
    std::vector<float> cpuOutput;
    bool ownsTextureIdMap = false;
};

void BM_TransformFeedbackSkinningBatchBesideCPULoop(benchmark::State& state)
{
    SkinningScene scene;
    if (!scene.IsReady())
    {
        state.SkipWithError("no OpenGL ES context with GPU skinning");
        return;
    }
    // llvmpipe's threads do the shading while this one waits, so both sides are timed by the wall clock.
    RunBenchmarkPairInRealTime(
        state, int64_t(kRequests) * kVertices, [&] { scene.SkinOnGPU(); }, [&] { scene.SkinOnCPU(); });
}
FENRA_BENCHMARK_PAIR(BM_TransformFeedbackSkinningBatchBesideCPULoop);
} // namespace
