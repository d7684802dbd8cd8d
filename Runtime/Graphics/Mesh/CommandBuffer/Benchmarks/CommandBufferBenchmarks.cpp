// A command buffer's replay against the direct draws it stands for.
// Goal: ExecuteCommandBuffer of 1,000 DrawMesh commands (with the flatten of
// their draw entries and the node queue) within 1.5x of 1,000 direct
// Material::SetPass and DrawMeshWithMatrix calls of the same mesh, material
// and matrices, both on the fake device (a ratio of at most 1.5).
#include <benchmark/benchmark.h>

#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/CommandBufferWriter.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/RenderTexture/ImmediateDrawing.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

namespace
{
// Sizes the matrix array, the recording loop and the direct loop alike, so both sides submit the
// same number of draws.
constexpr int kDraws = 1000;

// The commands are recorded once, ahead of RunBenchmarkPair, so neither lambda includes the cost
// of the writer.
void BM_ExecuteThousandDrawMeshVsDirectDraws(benchmark::State& state)
{
    // A function-local static runs the lambda on the first entry only, so the runtime is not
    // started again when the library calls this function repeatedly.
    static const bool s_RuntimeStarted = [] {
        InitializeRuntime();
        return true;
    }();
    (void)s_RuntimeStarted;
    FakeGfxDevice device;
    SetGfxDevice(&device);
    {
        // The inner scope ends the context, the writer and the scene objects while the fake device
        // is still the current one.
        Shader* shader = MakeShaderObject("BenchmarkPass");
        shader->SetGloamtexShader(MakeRuntimeShader({{MakeRunnablePass()}}));
        Material* material = Material::CreateMaterial(shader, 0);
        auto* mesh = static_cast<Mesh*>(Object::ProduceObject(Mesh::s_ClassTypeRecord, &Mesh::s_ClassTypeRecord, 0,
                                                              kMemBaseObject, kCreateObjectDefault));
        const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        mesh->SetVertices(positions, 4);
        const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles, 0);
        mesh->UploadMeshData();

        PassApplyContext context;
        auto* buffer = FENRA_NEW(RenderingCommandBuffer, kMemRenderer)(kMemRenderer, "Benchmark");
        CommandBufferWriter writer(*buffer);
        Matrix4x4f matrices[kDraws];
        for (int i = 0; i < kDraws; ++i)
        {
            // Remainder and integer division lay the draws on a grid 32 wide: i = 33 gives (1, 1,
            // 0) and the last, i = 999, gives (7, 31, 0).
            matrices[i].SetTranslate(Vector3f(float(i % 32), float(i / 32), 0.0f));
            writer.DrawMesh(mesh->GetInstanceID(), matrices[i], material->GetInstanceID(), 0, 0);
        }

        RunBenchmarkPair(
            state, kDraws,
            [&] {
                // The queue is built inside the lambda and the cleanup runs there too, so both
                // count towards the replay.
                RenderNodeQueue queue(kMemTempAlloc);
                ExecuteCommandBuffer(*buffer, context, queue, 0, nullptr, kCommandBufferGraphicsQueue, nullptr);
                buffer->CleanupAfterExecution();
            },
            [&] {
                for (int i = 0; i < kDraws; ++i)
                {
                    // SetPass is repeated for each draw although the material never changes, and
                    // the channels it returns feed the draw that follows.
                    const int channels = material->SetPass(0, context, 0, true);
                    DrawMeshWithMatrix(*mesh, 0, matrices[i], 0, uint32_t(channels));
                }
            });
        buffer->Release();
        DestroyAndFreeObject(mesh);
        DestroyAndFreeObject(material);
        DestroyAndFreeObject(shader);
    }
    // The device is a local of this function, so the global pointer is cleared before it goes out
    // of scope.
    SetGfxDevice(nullptr);
}
}  // namespace

FENRA_BENCHMARK_PAIR(BM_ExecuteThousandDrawMeshVsDirectDraws);
