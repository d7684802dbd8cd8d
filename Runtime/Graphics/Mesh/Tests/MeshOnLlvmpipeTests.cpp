// A mesh uploaded to the OpenGL ES device on llvmpipe and drawn from the
// streams and range it hands out.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/DeviceOnLlvmpipe.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/TextureDimension.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"

namespace
{
using Pixel = std::array<int, 4>;
constexpr int kSize = 16;

constexpr char kColorProgram[] = "#ifdef VERTEX\n#version 300 es\nuniform mat4 fenra_ObjectToWorld;\n"
                                 "in vec4 in_POSITION0;\nin vec4 in_COLOR0;\nout vec4 c;\n"
                                 "void main() { c = in_COLOR0; gl_Position = fenra_ObjectToWorld * in_POSITION0; }\n"
                                 "#endif\n#ifdef FRAGMENT\n#version 300 es\nprecision highp float;\nin vec4 c;\n"
                                 "out vec4 o;\nvoid main() { o = c; }\n#endif\n";

class MeshOnLlvmpipe : public DeviceOnLlvmpipe
{
protected:
    void SetUp() override
    {
        DeviceOnLlvmpipe::SetUp();
        if (HasFatalFailure())
            return;
        static bool s_Registered = false;
        if (!s_Registered)
        {
            s_Registered = true;
            RegisterAllClasses();
            GetClassTypeRegistry().AssignRuntimeTypeIndices();
        }
        SetGfxDevice(device);
        device->SetDepthState(device->CreateDepthState({0, 8}));
        device->SetRasterState(device->CreateRasterState({0, 0, 0.0f, 1, {}}));
        program = FENRA_NEW(GlslGpuProgramGLES, kMemGfxDevice)(*device, kColorProgram, sizeof(kColorProgram) - 1, info);
        ASSERT_TRUE(program->IsSupported());
        GpuProgram* programs[kShaderStageCount] = {nullptr, program};
        const GpuProgramParamTable* tables[kShaderStageCount] = {nullptr, info.reflected};
        const uint8_t* data[kShaderStageCount] = {};
        device->SetShadersThreadable(programs, tables, data);
        device->SetWorldMatrix(Matrix4x4f::identity);
    }
    void TearDown() override
    {
        if (device != nullptr && program != nullptr)
        {
            device->DestroyGpuProgram(program);
            device->DestroyGpuProgramParameters(info.reflected);
        }
        info.reflected = nullptr;
        SetGfxDevice(nullptr);
        DeviceOnLlvmpipe::TearDown();
    }

    // Every pixel of a cleared target after the mesh's sub-mesh 0 is drawn into it.
    std::vector<Pixel> Draw(Mesh& mesh)
    {
        surfaces.push_back(
            device->CreateRenderColorSurface(device->AllocateTextureID(), kSize, kSize, 1, 1, kTexDim2D, 0, 0));
        device->SetRenderTargetsImpl(Setup(surfaces.back()));
        const float black[4] = {0, 0, 0, 1};
        device->Clear(kGfxClearAll, black, 1.0f, 0);
        const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
        MeshVertexStreams streams;
        EXPECT_TRUE(mesh.GetVertexBuffers(streams, channels, nullptr, 0));
        const MeshDrawRange range = mesh.GetSubMeshDrawRange(0, false);
        const DrawBuffersRange draw = {uint32_t(range.topology), range.firstByte, range.indexCount,
                                       int32_t(range.baseVertex), range.firstVertex, range.vertexCount, 1, 0};
        device->DrawBuffers(streams.indexBuffer, uint32_t(mesh.GetSharedData().GetIndexSize()), streams.streams,
                            streams.streamCount, &draw, 1, streams.declaration, channels);

        std::vector<uint8_t> bytes(kSize * kSize * 4);
        GLESApi& api = device->GetApi();
        const GLESContextName saved = api.GetFramebufferBinding(1);
        api.BindFramebuffer(1, device->GetContextState().GetFramebuffer(Setup(surfaces.back())));
        api.gl.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        api.BindFramebuffer(1, saved);
        std::vector<Pixel> pixels;
        for (size_t i = 0; i < bytes.size(); i += 4)
            pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
        return pixels;
    }

    GpuProgramCreateInfo info;
    GlslGpuProgramGLES* program = nullptr;
};

TEST_F(MeshOnLlvmpipe, AQuadMeshOverTheLeftHalfFillsItAndLeavesTheRightClear)
{
    for (int topology : {int(kPrimitiveTriangles), int(kPrimitiveQuads)})
    {
        auto* mesh = static_cast<Mesh*>(Object::ProduceObject(Mesh::s_ClassTypeRecord, &Mesh::s_ClassTypeRecord, 0,
                                                              kMemBaseObject, kCreateObjectDefault));
        const Vector3f positions[4] = {{-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, 1, 0}};
        const ColorRGBA32 red[4] = {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}};
        mesh->SetVertices(positions, 4);
        mesh->SetColors32(red, 4);
        const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        const uint32_t quad[4] = {0, 1, 2, 3};
        if (topology == kPrimitiveQuads)
            ASSERT_TRUE(mesh->SetIndices(quad, 4, 0, topology, 0));
        else
            ASSERT_TRUE(mesh->SetIndices(triangles, 6, 0, topology, 0));
        mesh->AwakeAfterLoad(kAwakeAfterScriptCreation);

        const std::vector<Pixel> pixels = Draw(*mesh);
        for (int y : {1, 8, 14})
        {
            for (int x : {1, 7})
                EXPECT_EQ(pixels[size_t(y * kSize + x)], (Pixel{255, 0, 0, 255})) << topology << " " << x << "," << y;
            for (int x : {8, 14})
                EXPECT_EQ(pixels[size_t(y * kSize + x)], (Pixel{0, 0, 0, 255})) << topology << " " << x << "," << y;
        }
        DestroyAndFreeObject(mesh);
    }
}
}
