// Transform-feedback skinning: pose buffer methods, generated programs and
// batches on the fake GL; skinned vertices on llvmpipe against a CPU reference.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinningGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/DeviceOnFakeGL.h"
#include "Runtime/GfxDevice/opengles/Tests/GLESTestSupport.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
// All three channels make a vertex of 3 + 3 + 4 floats, the 40 bytes used as stride throughout
// these tests.
constexpr uint32_t kAllChannels = kGPUSkinningPosition | kGPUSkinningNormal | kGPUSkinningTangent;

// A rotation about z with a uniform scale and a translation, different for each bone, so a wrong
// bone index changes the result. Bone 3, for example, turns by 2.4 radians, has scale 1 and moves
// by (1.5, -0.75, 1.375). Bone 0 is not the identity either, so a matrix that was never applied
// shows too.
Matrix4x4f BoneMatrix(int bone)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m.m_Data[i] = 0.0f;
    const float angle = 0.3f + 0.7f * float(bone);
    const float c = std::cos(angle), s = std::sin(angle);
    const float scale = 1.0f + 0.25f * float(bone % 3);
    m.Get(0, 0) = c * scale;
    m.Get(0, 1) = -s * scale;
    m.Get(1, 0) = s * scale;
    m.Get(1, 1) = c * scale;
    m.Get(2, 2) = scale;
    m.Get(0, 3) = 0.5f * float(bone);
    m.Get(1, 3) = -0.25f * float(bone);
    m.Get(2, 3) = 1.0f + 0.125f * float(bone);
    m.Get(3, 3) = 1.0f;
    return m;
}

std::vector<Matrix4x4f> Poses(int count)
{
    std::vector<Matrix4x4f> poses;
    for (int bone = 0; bone < count; ++bone)
        poses.push_back(BoneMatrix(bone));
    return poses;
}

// Sets capabilities and compile results by hand, so the choice of skinning method depends on the
// numbers in the tests and not on the machine.
class SkinningOnFakeGL : public DeviceOnFakeGL
{
protected:
    void SetUp() override
    {
        DeviceOnFakeGL::SetUp();
        // Lets shaders build on the fake GL; the test of failed builds changes both values for
        // each case.
        GL().compileStatus = 1;
        GL().linkStatus = 1;
        // With these limits the uniform method holds up to 80 bones in the tests below, and the
        // uniform buffer takes over after that.
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasGPUSkinning = true;
        caps.maxVertexUniforms = 1024;
        caps.gles.hasUniformBuffers = true;
        caps.maxUniformBlockSize = 16384;
        caps.maxTextureSize = 4096;
        // Each buffer holds 16 vertices, the count that Request passes. A source vertex is 40
        // bytes, and a skin entry has room for four weights and four indices of 4 bytes each.
        source = device->CreateBuffer({40 * 16, kGfxBufferUsageStatic, 40, 0, kGfxBufferTargetVertex}, nullptr, 0);
        skin = device->CreateBuffer({32 * 16, kGfxBufferUsageStatic, 32, 0, kGfxBufferTargetVertex}, nullptr, 0);
        destination =
            device->CreateBuffer({40 * 16, kGfxBufferUsageGPUWritten, 40, 0, kGfxBufferTargetVertex}, nullptr, 0);
    }
    void TearDown() override
    {
        // Programs and queued requests are shared by all pose buffers and outlive them. Without
        // this the program counts of one test would include those of the test before.
        ReleaseSkinningResources(Api());
        for (GfxBuffer* buffer : {source, skin, destination})
            device->DeleteBuffer(buffer);
    }

    // The bones set the capacity and the method, both of which exist only after the update. The
    // caller deletes the buffer.
    GPUSkinPoseBuffer* UpdatedPoseBuffer(int bones)
    {
        GPUSkinPoseBuffer* poses = device->CreateGPUSkinningPoseBuffer();
        const std::vector<Matrix4x4f> matrices = Poses(bones);
        device->UpdateSkinPoseBuffer(poses, matrices.data(), bones);
        return poses;
    }
    // The flag last closes a batch: requests without it wait in a queue, and the one that has it
    // runs them all.
    GPUSkinningRequest Request(GPUSkinPoseBuffer* poses, uint32_t bones, uint32_t mask, bool last)
    {
        return {{source, 40}, skin, poses, destination, 16, bones, mask, last};
    }
    // Valid only after an update, since it reads the method that the update picks.
    static int Kind(GPUSkinPoseBuffer* poses)
    {
        return static_cast<TransformFeedbackSkinPoseBuffer*>(poses)->GetMethod()->GetKind();
    }

    // Holds the global capabilities from before SetUp, which the fixture and its tests overwrite.
    ScopedGraphicsCaps savedCaps;
    GfxBuffer* source = nullptr;
    GfxBuffer* skin = nullptr;
    GfxBuffer* destination = nullptr;
};
} // namespace

// Capacity is the bone count rounded up to a multiple of 8, and the method is chosen for the
// capacity, not for the count. A bone takes three vec4 or 12 floats: 80 bones need 960 of the 1024
// uniform floats and fit, while 88 need 1056 and do not. The uniform buffer is next in line and
// the texture last.
TEST_F(SkinningOnFakeGL, CapacityGrowsInStepsOfEightAndPicksTheMethodThatHoldsIt)
{
    struct Case
    {
        int bones;
        bool uniformBuffers;
        int capacity;
        int kind;
    };
    const Case cases[] = {
        {1, true, 8, kTFMethodUniform},          {8, true, 8, kTFMethodUniform},
        {9, true, 16, kTFMethodUniform},         {80, true, 80, kTFMethodUniform},
        {81, true, 88, kTFMethodUniformBuffer},  {81, false, 88, kTFMethodTexture},
    };
    for (const Case& c : cases)
    {
        // Set before the pose buffer is created and updated, so the choice of method sees the
        // value of this case.
        GetGraphicsCaps().gles.hasUniformBuffers = c.uniformBuffers;
        GPUSkinPoseBuffer* poses = UpdatedPoseBuffer(c.bones);
        EXPECT_EQ(poses->GetBoneCapacity(), c.capacity) << c.bones;
        EXPECT_EQ(Kind(poses), c.kind) << c.bones;
        device->DeleteGPUSkinningPoseBuffer(poses);
    }
    GetGraphicsCaps().gles.hasUniformBuffers = true;
    // The block now holds 4096 / 48 = 85 bones. That is enough for the 81 in use but not for the
    // capacity of 88, so the texture is chosen.
    GetGraphicsCaps().maxUniformBlockSize = 4096;
    GPUSkinPoseBuffer* poses = UpdatedPoseBuffer(81);
    EXPECT_EQ(Kind(poses), kTFMethodTexture) << "4096 / 48 bones do not reach 88";
    device->DeleteGPUSkinningPoseBuffer(poses);
}

TEST_F(SkinningOnFakeGL, MethodStaysWhileItHoldsTheNewCapacity)
{
    GPUSkinPoseBuffer* poses = UpdatedPoseBuffer(9);
    // The pointer is kept to show that a later update goes on with the same object, not merely
    // with another one of the same kind.
    TFMethod* method = static_cast<TransformFeedbackSkinPoseBuffer*>(poses)->GetMethod();
    const std::vector<Matrix4x4f> matrices = Poses(100);
    // 40 bones take 480 uniform floats, which still fit, so growing from 16 to 40 replaces
    // nothing.
    device->UpdateSkinPoseBuffer(poses, matrices.data(), 40);
    EXPECT_EQ(static_cast<TransformFeedbackSkinPoseBuffer*>(poses)->GetMethod(), method);
    // 100 bones round up to 104 and need 1248 floats, over the limit of 1024, so the buffer
    // changes to the uniform buffer method.
    device->UpdateSkinPoseBuffer(poses, matrices.data(), 100);
    EXPECT_EQ(poses->GetBoneCapacity(), 104);
    EXPECT_EQ(Kind(poses), kTFMethodUniformBuffer);
    device->DeleteGPUSkinningPoseBuffer(poses);

    // Without the capability there is no pose buffer at all, so callers have to expect null.
    GetGraphicsCaps().hasGPUSkinning = false;
    EXPECT_EQ(device->CreateGPUSkinningPoseBuffer(), nullptr);
}

TEST_F(SkinningOnFakeGL, TwoBoneShaderWithNormalAndTangentDeclaresItsLocationsInChannelOrder)
{
    // Locations are handed out one after another to the inputs in use: position, normal, bone
    // indices, bone weights, tangent. The vertex attributes set up for the draw have to use the
    // same numbers.
    const core::string text = BuildSkinningVertexShader(2, kAllChannels, kTFMethodUniform, 16, true);
    for (const char* line : {"#version 300 es\n\nconst int max_bone_count = 16;\nconst highp float max_bone_count_inv",
                             "layout(location=0) in vec3 in_vertex;\n", "layout(location=1) in vec3 in_normal;\n",
                             "layout(location=2) in uvec2 in_boneIndices;\n", "layout(location=3) in vec2 in_boneWeights;\n",
                             "layout(location=4) in vec4 in_tangent;\n",
                             "out vec3 out_pos;\nout vec3 out_normal;\nout vec4 out_tangent;\n\n",
                             "uniform vec4 bones[max_bone_count*3];\n", "\tif(in_boneWeights[1] > 0.0)\n"})
        EXPECT_NE(text.find(line), core::string::npos) << line;
    // A shader for two bones must not read a third weight, which its vec2 input does not have.
    EXPECT_EQ(text.find("in_boneWeights[2]"), core::string::npos);

    // With one bone there is no weight input, and this mask has no normal. The indices therefore
    // move up to location 1 and the tangent to location 2, and the index is a plain uint.
    const core::string oneBone = BuildSkinningVertexShader(1, kGPUSkinningPosition | kGPUSkinningTangent,
                                                           kTFMethodTexture, 8, false);
    // The bone texture has one row of texels for each of the three matrix rows. They are sampled
    // at their centres, 1/6, 3/6 and 5/6 of the height.
    for (const char* line : {"#version 150\n\n#extension GL_ARB_explicit_attrib_location : enable\n",
                             "layout(location=1) in uint in_boneIndices;\n", "layout(location=2) in vec4 in_tangent;\n",
                             "uniform sampler2D bones;\n", "textureLod(bones, vec2(0.166, ", "textureLod(bones, vec2(0.5, ",
                             "textureLod(bones, vec2(0.833, "})
        EXPECT_NE(oneBone.find(line), core::string::npos) << line;

    GPUSkinPoseBuffer* poses = UpdatedPoseBuffer(16);
    device->SkinOnGPU(Request(poses, 2, kAllChannels, true));
    // Checks the draw against the text above: argument 1 is the number of captured outputs and
    // argument 3 the buffer mode, which packs them into one vertex after another.
    EXPECT_EQ(NthCall(GL(), "glTransformFeedbackVaryings")[1], 3) << "out_pos, out_normal, out_tangent";
    EXPECT_EQ(NthCall(GL(), "glTransformFeedbackVaryings")[3], GL_INTERLEAVED_ATTRIBS);
    // Indices need the integer form of the attribute call, because the shader declares them as
    // unsigned integers.
    EXPECT_EQ(NthCall(GL(), "glVertexAttribIPointer")[0], 2) << "bone indices at location 2";
    // Points give one captured vertex for each source vertex, in the same order.
    EXPECT_EQ(NthCall(GL(), "glBeginTransformFeedback")[0], GL_POINTS);
    device->DeleteGPUSkinningPoseBuffer(poses);
}

// The source stream's layout: skinned channels at their offsets, the words between them copied.
TEST(SkinStreamLayout, TheSourceStreamsOffsetsAndTheWordsBetweenThemAreTaken)
{
    // Offsets and stride are in bytes, copied lengths in words of 4 bytes.
    struct Case
    {
        const char* what;
        uint32_t stride;
        uint32_t mask;
        uint8_t position, normal, tangent;
        bool valid;
        std::vector<std::pair<uint32_t, uint32_t>> copied;  // offset, words
    };
    // Marks a channel for which the request gives no offset of its own.
    const uint8_t packed = kGPUSkinningPackedOffset;
    const uint32_t positionNormal = kGPUSkinningPosition | kGPUSkinningNormal;
    // With stride 32, position at 0 and normal at 12, the skinned bytes end at 24 and leave 8
    // bytes, the run {24, 2}. A tail from 12 to 44 is eight words and is split into two runs of
    // four. The case with four runs has gaps at 0, 16, 32 and 52 and is refused. Position and
    // tangent take 12 and 16 bytes, so a normal at 8 overlaps the position.
    const Case cases[] = {
        {"packed", 40, kAllChannels, packed, packed, packed, true, {}},
        {"position, normal, UV", 32, positionNormal, 0, 12, packed, true, {{24, 2}}},
        {"colour first", 28, positionNormal, 4, 16, packed, true, {{0, 1}}},
        {"a long tail in runs of four", 44, kGPUSkinningPosition, 0, packed, packed, true, {{12, 4}, {28, 4}}},
        {"four runs", 60, positionNormal | kGPUSkinningTangent, 4, 20, 36, false, {}},
        {"an unaligned normal", 32, positionNormal, 0, 14, packed, false, {}},
        {"overlapping channels", 32, positionNormal, 0, 8, packed, false, {}},
        {"a stride of odd bytes", 30, kGPUSkinningPosition, 0, packed, packed, false, {}},
    };
    for (const Case& c : cases)
    {
        // The buffers can be null because the layout follows from the stride, the mask and the
        // offsets alone.
        GPUSkinningRequest request{{nullptr, c.stride}, nullptr, nullptr, nullptr, 1, 1, c.mask, true};
        request.positionOffset = c.position;
        request.normalOffset = c.normal;
        request.tangentOffset = c.tangent;
        const SkinStreamLayout layout = GetSkinStreamLayout(request);
        EXPECT_EQ(layout.valid, c.valid) << c.what;
        if (!c.valid)
            continue;
        // Stops before the loop when the counts differ, so the loop never compares runs that were
        // not filled in.
        ASSERT_EQ(size_t(layout.passThroughCount), c.copied.size()) << c.what;
        for (size_t i = 0; i < c.copied.size(); ++i)
        {
            EXPECT_EQ(layout.passThroughOffset[i], c.copied[i].first) << c.what;
            EXPECT_EQ(layout.passThroughWords[i], c.copied[i].second) << c.what;
        }
    }
}

TEST_F(SkinningOnFakeGL, RequestsRunTogetherGroupedByProgramAtTheLastOfTheBatch)
{
    GPUSkinPoseBuffer* poses = UpdatedPoseBuffer(4);
    // The two requests that wait need different programs, and the closing one needs the first
    // program again. Grouping has to move it ahead of the second.
    device->SkinOnGPU(Request(poses, 4, kGPUSkinningPosition, false));
    device->SkinOnGPU(Request(poses, 2, kGPUSkinningPosition, false));
    EXPECT_EQ(GL().CallCount("glDrawArrays"), 0);
    EXPECT_EQ(GetQueuedSkinningRequestCount(), 2u);
    // Only calls made by the closing request count from here on.
    GL().ClearCalls();
    device->SkinOnGPU(Request(poses, 4, kGPUSkinningPosition, true));
    EXPECT_EQ(GetSkinningProgramCount(), 2u);
    EXPECT_EQ(GetQueuedSkinningRequestCount(), 0u);
    EXPECT_EQ(GL().CallCount("glDrawArrays"), 3);
    EXPECT_EQ(GL().CallCount("glEnable"), 1) << "rasterizer discard once per batch";
    // The two requests of the first program run one after the other; then the device's program is back.
    std::vector<std::string> order;
    // Keeps just program changes and draws, so uniform, buffer and state calls in between do not
    // matter.
    for (const std::string& call : GL().calls)
        if (call == "glUseProgram" || call == "glDrawArrays")
            order.push_back(call);
    // Two draws with the four-bone program, one with the two-bone program, then the device's
    // program again. In arrival order the first program would be set twice.
    const std::vector<std::string> expected = {"glUseProgram", "glDrawArrays", "glDrawArrays", "glUseProgram",
                                               "glDrawArrays", "glUseProgram"};
    EXPECT_EQ(order, expected);
    device->DeleteGPUSkinningPoseBuffer(poses);
}

TEST_F(SkinningOnFakeGL, FailedBuildsPrintTheirLineDropTheRequestAndAreTriedAgain)
{
    GPUSkinPoseBuffer* poses = UpdatedPoseBuffer(4);
    struct Case
    {
        GLint compile;
        GLint link;
        const char* line;
    };
    // The order matters. The fragment shader is built first and shared, so the first case can fail
    // on it. Once the second case has built it, the same compile status makes the vertex shader of
    // the third case fail, and the fourth compiles but does not link.
    const Case cases[] = {
        {0, 1, "ERROR: Unable to compile Transform Feedback fragment shader!\n"},
        {1, 1, nullptr},
        {0, 1, "ERROR: Unable to compile Transform Feedback vertex shader!\n"},
        {1, 0, "ERROR: Unable to link Transform Feedback shader!\n"},
    };
    uint32_t mask = kGPUSkinningPosition;
    for (const Case& c : cases)
    {
        GL().compileStatus = c.compile;
        GL().linkStatus = c.link;
        // Cleared for each case, so the draw count tells whether this very request ran.
        GL().ClearCalls();
        LogCapture log;
        device->SkinOnGPU(Request(poses, 1, mask, true));
        if (c.line == nullptr)
        {
            // Builds the shared fragment shader; the next cases fail on a new combination.
            EXPECT_EQ(GL().CallCount("glDrawArrays"), 1);
            // The program for positions alone now exists and would be used again without
            // compiling. Adding the normal asks for a new one, which the next two cases need in
            // order to fail.
            mask |= kGPUSkinningNormal;
            continue;
        }
        EXPECT_NE(log.GetConsoleText().find(c.line), std::string::npos) << c.line;
        EXPECT_EQ(GL().CallCount("glDrawArrays"), 0) << c.line;
    }
    // Only the successful case left a program; failed builds are not kept.
    EXPECT_EQ(GetSkinningProgramCount(), 1u);
    GL().compileStatus = 1;
    GL().linkStatus = 1;
    // The same mask that failed twice now builds, so a failure is not remembered against the
    // combination.
    device->SkinOnGPU(Request(poses, 1, mask, true));
    EXPECT_EQ(GetSkinningProgramCount(), 2u) << "the failed combination is built on its next request";
    // TearDown releases again, so releasing with nothing left has to work.
    ReleaseSkinningResources(Api());
    EXPECT_EQ(GetSkinningProgramCount(), 0u);
    device->DeleteGPUSkinningPoseBuffer(poses);
}

// llvmpipe -------------------------------------------------------------------------------------

namespace
{
// Ten floats without padding. The size has to stay 40 bytes, because the buffers below state their
// stride as 40.
struct SourceVertex
{
    float position[3];
    float normal[3];
    float tangent[4];
};

// Shares one real device among all tests of the suite, so each test has to leave its state usable
// for the next.
class SkinningOnLlvmpipe : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Takes in what the device logs while it is created.
        LogCapture quiet;
        device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
    }
    static void TearDownTestSuite()
    {
        FENRA_DELETE(device, kMemGfxDevice);
        device = nullptr;
    }
    void SetUp() override { ASSERT_NE(device, nullptr); }
    // Drops the programs after every test, while the device itself stays.
    void TearDown() override { ReleaseSkinningResources(device->GetApi()); }

    // Skins kVertexCount vertices with the method the capabilities lead to; returns the captured floats.
    std::vector<float> Skin(int bonesPerVertex, const std::vector<Matrix4x4f>& poses,
                            const std::vector<SourceVertex>& vertices, const std::vector<float>& skinStream)
    {
        const uint32_t count = uint32_t(vertices.size());
        GfxBuffer* source = device->CreateBuffer(
            {uint32_t(sizeof(SourceVertex)) * count, kGfxBufferUsageStatic, 40, 0, kGfxBufferTargetVertex},
            vertices.data(), 0);
        GfxBuffer* skin = device->CreateBuffer(
            {uint32_t(skinStream.size() * 4), kGfxBufferUsageStatic, 4, 0, kGfxBufferTargetVertex}, skinStream.data(), 0);
        GfxBuffer* output =
            device->CreateBuffer({40 * count, kGfxBufferUsageGPUWritten, 40, 0, kGfxBufferTargetVertex}, nullptr, 0);
        GPUSkinPoseBuffer* poseBuffer = device->CreateGPUSkinningPoseBuffer();
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // and an empty result returned. The size check in ExpectSkinnedLikeTheCPU then stops the
        // comparison.
        EXPECT_NE(poseBuffer, nullptr);
        if (poseBuffer == nullptr)
            return {};
        device->UpdateSkinPoseBuffer(poseBuffer, poses.data(), int(poses.size()));
        // Kept for the caller, because the pose buffer and its method are gone when this function
        // returns.
        lastKind = static_cast<TransformFeedbackSkinPoseBuffer*>(poseBuffer)->GetMethod()->GetKind();
        // Marked as the last of its batch, so the skinning runs within this call and the output
        // can be read right after.
        device->SkinOnGPU({{source, 40}, skin, poseBuffer, output, count, uint32_t(bonesPerVertex), kAllChannels, true});

        GLESApi& api = device->GetApi();
        std::vector<float> floats(10 * count);
        api.gl.glBindBuffer(GL_COPY_READ_BUFFER, static_cast<BufferGLES*>(output)->GetGLName());
        // Mapping for reading waits until GL has finished the capture. If it fails, the floats
        // stay zero and the comparison reports the difference.
        if (const void* mapped = api.gl.glMapBufferRange(GL_COPY_READ_BUFFER, 0, 40 * count, GL_MAP_READ_BIT))
        {
            std::memcpy(floats.data(), mapped, 40 * count);
            api.gl.glUnmapBuffer(GL_COPY_READ_BUFFER);
        }
        api.gl.glBindBuffer(GL_COPY_READ_BUFFER, 0);
        // The raw GL calls above changed bindings without the device, so it must drop what it
        // remembers before it works on.
        device->InvalidateState();
        device->DeleteGPUSkinningPoseBuffer(poseBuffer);
        for (GfxBuffer* buffer : {source, skin, output})
            device->DeleteBuffer(buffer);
        return floats;
    }

    static inline GfxDeviceGLES* device = nullptr;
    // Stays at -1 until Skin has run, so it cannot be mistaken for a method picked by the device.
    int lastKind = -1;
};

std::vector<SourceVertex> MakeVertices(int count)
{
    std::vector<SourceVertex> vertices;
    for (int i = 0; i < count; ++i)
    {
        const float t = float(i);
        // Positions differ from vertex to vertex, and the fourth tangent component alternates
        // between -1 and 1. A shifted vertex or a lost sign is therefore noticed.
        vertices.push_back({{0.1f * t, 1.0f - 0.05f * t, 0.3f + 0.02f * t},
                            {0.0f, 0.6f, 0.8f},
                            {0.8f, 0.0f, -0.6f, i % 2 ? 1.0f : -1.0f}});
    }
    return vertices;
}

// Per vertex: weights, then indices as 32-bit unsigned (one index only with one bone).
std::vector<float> MakeSkinStream(int count, int bonesPerVertex, int boneCount, std::vector<uint32_t>& indices,
                                  std::vector<float>& weights)
{
    // Appends to indices and weights for all vertices, so both have to be empty on entry; the
    // comparison finds vertex v at v * bonesPerVertex.
    std::vector<float> stream;
    for (int i = 0; i < count; ++i)
    {
        float total = 0.0f;
        std::vector<float> w(static_cast<size_t>(bonesPerVertex));
        // Weights start as 1, 2 or 3 and are divided by their sum. Vertex 1 with two bones gets 2
        // and 3, so 0.4 and 0.6, on bones 3 and 8 of 11.
        for (int k = 0; k < bonesPerVertex; ++k)
            total += w[size_t(k)] = float(1 + (i + k) % 3);
        for (int k = 0; k < bonesPerVertex; ++k)
        {
            indices.push_back(uint32_t((i * 3 + k * 5) % boneCount));
            weights.push_back(bonesPerVertex == 1 ? 1.0f : w[size_t(k)] / total);
        }
        // The shader for one bone has no weight input, so its stream holds the index alone.
        if (bonesPerVertex > 1)
            for (int k = 0; k < bonesPerVertex; ++k)
                stream.push_back(weights[weights.size() - size_t(bonesPerVertex) + size_t(k)]);
        for (int k = 0; k < bonesPerVertex; ++k)
        {
            float bits;
            const uint32_t index = indices[indices.size() - size_t(bonesPerVertex) + size_t(k)];
            // Copies the bits of the integer into the float. A conversion would store 3 as 3.0f,
            // which the shader would read as a very large index.
            std::memcpy(&bits, &index, 4);
            stream.push_back(bits);
        }
    }
    return stream;
}

void ExpectSkinnedLikeTheCPU(const std::vector<float>& gpu, const std::vector<SourceVertex>& vertices,
                             const std::vector<Matrix4x4f>& poses, int bonesPerVertex,
                             const std::vector<uint32_t>& indices, const std::vector<float>& weights)
{
    // Guards the indexing below, above all when Skin returned nothing.
    ASSERT_EQ(gpu.size(), vertices.size() * 10);
    for (size_t v = 0; v < vertices.size(); ++v)
    {
        // The matrices are blended first and the vertex is then transformed once. Three rows of
        // four columns are enough, as the last matrix row is never used.
        float blended[12] = {};
        for (int k = 0; k < bonesPerVertex; ++k)
        {
            const size_t slot = v * size_t(bonesPerVertex) + size_t(k);
            // A zero weight must skip the bone and not multiply by it, because zero times a NaN is
            // still NaN. The first bone always counts.
            if (weights[slot] <= 0.0f && k > 0)
                continue;
            const Matrix4x4f& m = poses[indices[slot]];
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c)
                    blended[r * 4 + c] += m.Get(r, c) * weights[slot];
        }
        const SourceVertex& in = vertices[v];
        float expected[10];
        for (int r = 0; r < 3; ++r)
        {
            const float* row = blended + r * 4;
            // Only the position takes the translation in the fourth column. Normals and tangents
            // keep the scale of the bones, since neither is normalized.
            expected[r] = row[0] * in.position[0] + row[1] * in.position[1] + row[2] * in.position[2] + row[3];
            expected[3 + r] = row[0] * in.normal[0] + row[1] * in.normal[1] + row[2] * in.normal[2];
            expected[6 + r] = row[0] * in.tangent[0] + row[1] * in.tangent[1] + row[2] * in.tangent[2];
        }
        // The fourth tangent component passes through unchanged.
        expected[9] = in.tangent[3];
        for (int i = 0; i < 10; ++i)
            EXPECT_NEAR(gpu[v * 10 + size_t(i)], expected[i], 1e-5f) << "vertex " << v << " float " << i;
    }
}
} // namespace

TEST_F(SkinningOnLlvmpipe, EachMethodSkinsPositionsNormalsAndTangentsLikeTheCPU)
{
    struct Method
    {
        int kind;
        int maxVertexUniforms;
        bool uniformBuffers;
    };
    // A zero keeps the limit of the real driver. The 11 poses give a capacity of 16, or 16 * 12 =
    // 192 floats, so a limit of 64 rules out the uniform method. Turning uniform buffers off as
    // well leaves only the texture.
    const Method methods[] = {{kTFMethodUniform, 0, true}, {kTFMethodUniformBuffer, 64, true}, {kTFMethodTexture, 64, false}};
    const std::vector<SourceVertex> vertices = MakeVertices(37);
    const std::vector<Matrix4x4f> poses = Poses(11);
    for (const Method& method : methods)
    {
        // Scoped to one method, so the next starts from the real capabilities and not from the
        // lowered limit.
        ScopedGraphicsCaps caps;
        if (method.maxVertexUniforms != 0)
            GetGraphicsCaps().maxVertexUniforms = method.maxVertexUniforms;
        GetGraphicsCaps().gles.hasUniformBuffers = method.uniformBuffers;
        for (int bones : {1, 2, 4})
        {
            // New for every bone count, because MakeSkinStream appends to both.
            std::vector<uint32_t> indices;
            std::vector<float> weights;
            const std::vector<float> stream = MakeSkinStream(int(vertices.size()), bones, int(poses.size()), indices, weights);
            const std::vector<float> gpu = Skin(bones, poses, vertices, stream);
            EXPECT_EQ(lastKind, method.kind);
            SCOPED_TRACE(testing::Message() << "method " << method.kind << ", " << bones << " bones");
            ExpectSkinnedLikeTheCPU(gpu, vertices, poses, bones, indices, weights);
        }
    }
}

TEST_F(SkinningOnLlvmpipe, ZeroWeightSkipsItsBone)
{
    std::vector<Matrix4x4f> poses = Poses(2);
    // Any contribution from bone 1, even one with weight zero, would turn the results into NaN,
    // and EXPECT_NEAR fails on NaN.
    for (float& value : poses[1].m_Data)
        value = std::numeric_limits<float>::quiet_NaN();
    const std::vector<SourceVertex> vertices = MakeVertices(3);
    std::vector<uint32_t> indices;
    std::vector<float> weights;
    std::vector<float> stream;
    for (size_t v = 0; v < vertices.size(); ++v)
    {
        const uint32_t pair[2] = {0, 1};
        // Same order as in MakeSkinStream, weights before indices. Each vertex gives bone 0 the
        // full weight and names bone 1 with weight zero.
        stream.push_back(1.0f);
        stream.push_back(0.0f);
        for (uint32_t index : pair)
        {
            float bits;
            std::memcpy(&bits, &index, 4);
            stream.push_back(bits);
            indices.push_back(index);
        }
        weights.push_back(1.0f);
        weights.push_back(0.0f);
    }
    const std::vector<float> gpu = Skin(2, poses, vertices, stream);
    ExpectSkinnedLikeTheCPU(gpu, vertices, poses, 2, indices, weights);
}

TEST_F(SkinningOnLlvmpipe, EachMethodLeavesTheProgramTextureUnitAndRasterizerAsTheDeviceHadThem)
{
    struct Method
    {
        int maxVertexUniforms;
        bool uniformBuffers;
    };
    // The same three setups as in the test above, in the order uniform, uniform buffer, texture.
    const Method methods[] = {{0, true}, {64, true}, {64, false}};
    const std::vector<SourceVertex> vertices = MakeVertices(5);
    const std::vector<Matrix4x4f> poses = Poses(11);
    GLESApi& api = device->GetApi();
    // A real program is needed here, since GL accepts only a linked program as the current one.
    uint32_t vertexShader =
        api.CompileShader(kGLESStageVertex, "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n");
    uint32_t fragmentShader = api.CompileShader(
        kGLESStageFragment, "#version 300 es\nprecision lowp float;\nout vec4 o;\nvoid main() { o = vec4(1.0); }\n");
    uint32_t engineProgram = api.CreateProgram(vertexShader, 0, 0, 0, fragmentShader);
    api.LinkProgram(engineProgram);
    ASSERT_TRUE(api.CheckProgram(engineProgram));
    uint32_t engineTexture = api.GenTexture();
    uint32_t engineSampler = api.CreateSampler(1, 0, 0, 0, 0);
    for (const Method& method : methods)
    {
        ScopedGraphicsCaps caps;
        if (method.maxVertexUniforms != 0)
            GetGraphicsCaps().maxVertexUniforms = method.maxVertexUniforms;
        GetGraphicsCaps().gles.hasUniformBuffers = method.uniformBuffers;
        // What a draw left: its program, a texture with a sampler object on unit 0, unit 2 active.
        device->SetCurrentProgram(engineProgram, false, 0, 0);
        device->BindTextureUnit(0, engineTexture, GL_TEXTURE_2D, -1);
        api.BindSampler(0, engineSampler);
        // A unit other than 0, so that skinning which merely goes back to unit 0 is caught.
        device->ActivateTextureUnit(2);

        GfxBuffer* source = device->CreateBuffer(
            {uint32_t(sizeof(SourceVertex) * vertices.size()), kGfxBufferUsageStatic, 40, 0, kGfxBufferTargetVertex},
            vertices.data(), 0);
        // One bone per vertex needs just an index, and the bits of 0.0f are the integer 0, so
        // every vertex follows bone 0.
        const std::vector<float> skinStream(vertices.size(), 0.0f);
        GfxBuffer* skin = device->CreateBuffer(
            {uint32_t(skinStream.size() * 4), kGfxBufferUsageStatic, 4, 0, kGfxBufferTargetVertex}, skinStream.data(), 0);
        GfxBuffer* output = device->CreateBuffer(
            {uint32_t(40 * vertices.size()), kGfxBufferUsageGPUWritten, 40, 0, kGfxBufferTargetVertex}, nullptr, 0);
        GPUSkinPoseBuffer* poseBuffer = device->CreateGPUSkinningPoseBuffer();
        ASSERT_NE(poseBuffer, nullptr);
        device->UpdateSkinPoseBuffer(poseBuffer, poses.data(), int(poses.size()));
        SCOPED_TRACE(testing::Message()
                     << "method " << static_cast<TransformFeedbackSkinPoseBuffer*>(poseBuffer)->GetMethod()->GetKind());
        device->SkinOnGPU({{source, 40}, skin, poseBuffer, output, uint32_t(vertices.size()), 1, kAllChannels, true});

        GLint value = 0;
        // Both GL and the copy kept by the API object are checked. If they differed, a later
        // request for the same program could be skipped although GL has another one.
        api.gl.glGetIntegerv(GL_CURRENT_PROGRAM, &value);
        EXPECT_EQ(uint32_t(value), engineProgram);
        EXPECT_EQ(api.currentProgram, engineProgram);
        api.gl.glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
        EXPECT_EQ(value, GLint(GL_TEXTURE0 + 2));
        EXPECT_EQ(api.activeTextureUnit, 2);
        EXPECT_EQ(api.textureName[0], engineTexture);
        EXPECT_EQ(api.samplerBinding[0], engineSampler);
        // Texture and sampler queries answer for the active unit, so unit 0 is selected by a raw
        // call that the API object does not see.
        api.gl.glActiveTexture(GL_TEXTURE0);
        api.gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
        EXPECT_EQ(uint32_t(value), engineTexture);
        api.gl.glGetIntegerv(GL_SAMPLER_BINDING, &value);
        EXPECT_EQ(uint32_t(value), engineSampler);
        // Returns to unit 2, so GL again agrees with the unit the API object remembers.
        api.gl.glActiveTexture(GL_TEXTURE0 + 2);
        // If discard stayed on, later draws would produce no pixels at all.
        EXPECT_FALSE(api.gl.glIsEnabled(GL_RASTERIZER_DISCARD));
        EXPECT_EQ(api.gl.glGetError(), GLenum(GL_NO_ERROR));

        device->DeleteGPUSkinningPoseBuffer(poseBuffer);
        for (GfxBuffer* buffer : {source, skin, output})
            device->DeleteBuffer(buffer);
        // Makes the device forget its remembered state before the next method sets everything up
        // again.
        device->InvalidateState();
    }
    // Deleted only after the loop, because all three methods share these objects.
    api.DeleteTexture(engineTexture);
    api.DeleteSampler(engineSampler);
    api.DeleteProgram(engineProgram);
    api.DeleteShader(vertexShader);
    api.DeleteShader(fragmentShader);
}
