// A two-bone strip skinned on the OpenGL ES device on llvmpipe, its second
// half bent up by 90 degrees about the joint, and drawn from the skinned
// vertices with the mesh's index buffer and colours: the CPU skin job through
// the device's geometry jobs and the transform-feedback skinning cover the
// same pixels.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GPUSkinning.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Graphics/Mesh/SkinMeshInfo.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rotations.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/GfxDeviceOnLlvmpipe.h"

namespace
{
constexpr float kJointX = 0.2f;

class SkinnedStripThroughTheDevice : public ColorDrawOnTheDevice
{
protected:
    void SetUp() override
    {
        ColorDrawOnTheDevice::SetUp();
        if (HasFatalFailure())
            return;
        mesh = static_cast<Mesh*>(Object::ProduceObject(Mesh::s_ClassTypeRecord, &Mesh::s_ClassTypeRecord, 0,
                                                        kMemBaseObject, kCreateObjectDefault));
        // Two quads along +x: x in [-0.6, 0.2] on bone 0, x in [0.2, 0.8] on bone 1.
        const Vector3f positions[8] = {{-0.6f, -0.2f, 0}, {kJointX, -0.2f, 0}, {kJointX, 0.2f, 0}, {-0.6f, 0.2f, 0},
                                       {kJointX, -0.2f, 0}, {0.8f, -0.2f, 0},  {0.8f, 0.2f, 0},    {kJointX, 0.2f, 0}};
        std::vector<ColorRGBA32> red(8, ColorRGBA32{255, 0, 0, 255});
        mesh->SetVertices(positions, 8);
        const uint32_t triangles[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
        EXPECT_TRUE(mesh->SetIndices(triangles, 12, 0, kPrimitiveTriangles, 0));
        const Matrix4x4f bindposes[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
        mesh->SetBindPoses(bindposes, 2);
        BoneWeights4 weights[8];
        for (int i = 0; i < 8; ++i)
            weights[i] = {{1, 0, 0, 0}, {i < 4 ? 0 : 1, 0, 0, 0}};
        mesh->SetBoneWeights(weights, 8);
        // Added once the mesh is skinned: the colours go to a stream of their own.
        mesh->SetColors32(red.data(), 8);
        mesh->AwakeAfterLoad(kAwakeAfterScriptCreation);
        // Bone 1 turns 90 degrees about z around the joint.
        bones[0] = Matrix4x4f::identity;
        Matrix4x4f toJoint, rotation, fromJoint, partial;
        toJoint.SetTranslate(Vector3f(kJointX, 0, 0));
        rotation.SetTRS(Vector3f(0, 0, 0), EulerToQuaternion(Vector3f(0, 0, 1.5707964f)), Vector3f(1, 1, 1));
        fromJoint.SetTranslate(Vector3f(-kJointX, 0, 0));
        MultiplyMatrices4x4(&toJoint, &rotation, &partial);
        MultiplyMatrices4x4(&partial, &fromJoint, &bones[1]);
        const uint32_t stride = mesh->GetVertexData().GetStream(0).stride;
        ASSERT_EQ(stride, 12u) << "the skinned stream holds the positions alone";
    }
    void TearDown() override
    {
        if (skinned != nullptr)
            device->DeleteBuffer(skinned);
        if (mesh != nullptr)
            DestroyAndFreeObject(mesh);
        ColorDrawOnTheDevice::TearDown();
    }

    // The skinned vertex buffer as the renderer makes it for the path.
    void MakeSkinnedBuffer(GfxBufferUsage usage)
    {
        GfxBufferDesc desc{};
        desc.size = 12 * 8;
        desc.stride = 12;
        desc.target = kGfxBufferTargetVertex;
        desc.usage = usage;
        skinned = device->CreateBuffer(desc, nullptr, 0);
    }

    void SkinOnCPU()
    {
        MakeSkinnedBuffer(kGfxBufferUsageDynamic);
        SkinMeshInfo* info = SkinMeshInfo::Create(2, 0);
        const VertexData& vertices = mesh->GetVertexData();
        info->bonesPerVertex = 1;
        info->boneCount = 2;
        info->boneWeights = mesh->GetBoneWeights(1);
        std::memcpy(info->boneMatrices, bones, sizeof(bones));
        info->sourceVertices = vertices.GetData() + vertices.GetStream(0).offset;
        info->sourceStride = info->destinationStride = 12;
        info->vertexCount = 8;
        info->AdoptSourceData(mesh->AcquireSharedMeshData());
        const uint32_t fence = device->AllocateGeometryJobFence();
        const GeometryJobInstruction job = {fence, &info->deviceOutput, skinned, 0, 12 * 8, nullptr, 0, 0};
        device->ScheduleGeometryJobs(&SkinMeshJob, &job, 1);
        device->EndGeometryJob(fence);
    }

    void SkinOnGPU()
    {
        MakeSkinnedBuffer(kGfxBufferUsageGPUWritten);
        GPUSkinPoseBuffer* poses = device->CreateGPUSkinningPoseBuffer();
        ASSERT_NE(poses, nullptr);
        device->UpdateSkinPoseBuffer(poses, bones, 2);
        MeshVertexStreams streams;
        ASSERT_TRUE(mesh->GetVertexBuffers(streams, 1u << kShaderChannelVertex, nullptr, 0));
        device->SkinOnGPU({streams.streams[0], mesh->GetSkinBuffer(1), poses, skinned, 8, 1, kGPUSkinningPosition, true});
        device->DeleteGPUSkinningPoseBuffer(poses);
    }

    // The strip drawn with the skinned positions in place of its first stream.
    std::vector<Pixel> Draw()
    {
        BeginTarget();
        const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
        MeshVertexStreams streams;
        EXPECT_TRUE(mesh->GetVertexBuffers(streams, channels, nullptr, 0));
        streams.streams[0] = {skinned, 12};
        const MeshDrawRange range = mesh->GetSubMeshDrawRange(0, false);
        const DrawBuffersRange draw = {uint32_t(range.topology), range.firstByte, range.indexCount,
                                       int32_t(range.baseVertex), range.firstVertex, range.vertexCount, 1, 0};
        device->DrawBuffers(streams.indexBuffer, uint32_t(mesh->GetSharedData().GetIndexSize()), streams.streams,
                            streams.streamCount, &draw, 1, streams.declaration, channels);
        return ReadAll();
    }

    // Pixel centres (rows bottom-up) of normalised device coordinates.
    static int Column(float x) { return int((x + 1.0f) * 0.5f * kSize); }
    static int Row(float y) { return int((y + 1.0f) * 0.5f * kSize); }

    static void ExpectBentStrip(const std::vector<Pixel>& pixels)
    {
        const Pixel red = {255, 0, 0, 255}, clear = {0, 0, 0, 255};
        auto at = [&](float x, float y) { return At(pixels, Column(x), Row(y)); };
        // The first half stays; the bent half rises above the joint; where it lay straight is empty.
        EXPECT_EQ(at(-0.4f, 0.0f), red);
        EXPECT_EQ(at(kJointX, 0.45f), red);
        EXPECT_EQ(at(kJointX - 0.1f, 0.6f), red);
        EXPECT_EQ(at(0.65f, 0.0f), clear);
        EXPECT_EQ(at(-0.4f, 0.6f), clear);
    }

    Mesh* mesh = nullptr;
    GfxBuffer* skinned = nullptr;
    Matrix4x4f bones[2];
};

} // namespace

TEST_F(SkinnedStripThroughTheDevice, TheCPUSkinJobBendsTheSecondHalfUp)
{
    SkinOnCPU();
    ExpectBentStrip(Draw());
}

TEST_F(SkinnedStripThroughTheDevice, TransformFeedbackSkinningBendsTheSameWay)
{
    if (!GetGraphicsCaps().hasGPUSkinning)
        GTEST_SKIP() << "no transform feedback";
    SkinOnGPU();
    ExpectBentStrip(Draw());
}
