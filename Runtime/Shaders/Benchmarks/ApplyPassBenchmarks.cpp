// Pass application against its anchor.
// Goal: GloamtexPass::ApplyPass of a two-stage pass with a cached state key
// on the fake device within 1.5x of the same device calls made directly
// (the values buffers written, the programs set, the four state objects
// set; a ratio of at most 1.5).
#include <benchmark/benchmark.h>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/GloamtexSubProgram.h"
#include "Tests/Support/FakeGfxDevice.h"

namespace
{
constexpr int kRounds = 64;
constexpr int kVectorCount = 4;
// This id lies clear of the vector ids 1 to 4, so the blend factor and the vectors are separate
// properties of the one material sheet.
constexpr int kSrcBlendID = 100;

// Reports an OpenGL ES 3 renderer and answers every create call with a fresh, empty GpuProgram, so
// variants get a program object although their code is an empty array.
class BenchDevice : public FakeGfxDevice
{
public:
    BenchDevice() { SetRenderer(kGfxRendererOpenGLES3x); }
    GpuProgram* CreateGpuProgram(int, const uint8_t*, size_t, GpuProgramCreateInfo&) override
    {
        return FENRA_NEW(GpuProgram, kMemGfxDevice)();
    }
};

// Builds a set with a single variant that has no keywords and whose table lists kVectorCount
// vectors. The caller receives a reference and has to release it.
GloamtexProgramSet* StageWithVectors(int stage)
{
    GloamtexSubProgram* variant = FENRA_NEW(GloamtexSubProgram, kMemShader)("Bench", 0, dynamic_array<uint8_t>(kMemTempAlloc),
                                                                            nullptr, ShaderKeywordSet());
    GpuProgramParamTable& table = variant->GetParams();
    // The first member is the name id: i = 3 gives id 4, the last id the material sets with
    // SetVector(1 + i).
    for (int i = 0; i < kVectorCount; ++i)
        table.values.push_back(ValueParamRecord{1 + i, i, 0, kGpuValueFloat, 1, 4, 0});
    table.Finalize();
    GloamtexProgramSet* set = FENRA_NEW(GloamtexProgramSet, kMemShader)(stage);
    set->AddSubProgram(variant);
    return set;
}

void BM_ApplyPassVsDirectDeviceCalls(benchmark::State& state)
{
    BenchmarkThreadMemory memory;
    BenchDevice device;
    CreateGlobalPassApplyContext();
    GloamtexPass* pass = FENRA_NEW(GloamtexPass, kMemShader)();
    for (int stage : {1, 2})
    {
        GloamtexProgramSet* set = StageWithVectors(stage);
        pass->m_State.SetProgramSet(stage, set);
        // Drops only the local reference; the set is used again through the pass below, so the
        // pass state has to hold it from here on.
        set->Release();
    }
    ShaderPropertySheet material(kMemShader);
    for (int i = 0; i < kVectorCount; ++i)
        material.SetVector(1 + i, Vector4f(float(i), 0, 0, 1), 0);
    material.SetFloat(kSrcBlendID, 0, 5.0f);
    // Ties the source blend factor to a property instead of a constant, so the 5 stored in the
    // material takes part in the state key.
    pass->m_State.m_Values.blend[0][kBlendSrcColor] = {0.0f, kSrcBlendID};
    dynamic_array<int32_t> stateIDs(kMemShader);
    pass->m_State.CollectStateProperties(&material, stateIDs);
    const ShaderPropertySheet* global = &gGlobalPassApplyContext->properties;
    const int key = ComputeStateKey(stateIDs, &material, global);
    pass->m_State.EnsureStateObjects(0, global, global);
    // The objects for this key must exist before FindStateObjects, whose result is dereferenced
    // without a null check.
    pass->m_State.EnsureStateObjects(key, &material, global);
    PassApplyContext& context = *gGlobalPassApplyContext;

    // The anchor's programs and objects, chosen once.
    GloamtexSubProgram* chosen[kShaderStageCount] = {};
    pass->m_State.SelectPrograms(nullptr, context.keywords, chosen);
    const DeviceStateSet objects = *pass->m_State.FindStateObjects(key);
    GpuProgram* programs[kShaderStageCount] = {};
    const GpuProgramParamTable* tables[kShaderStageCount] = {};
    // Slot 0 stays null in the program and table arrays, since only stages 1 and 2 were given
    // sets.
    for (int stage : {1, 2})
    {
        programs[stage] = chosen[stage]->GetGpuProgram();
        tables[stage] = &chosen[stage]->GetParams();
    }

    RunBenchmarkPair(
        state, kRounds,
        [&] {
            for (int round = 0; round < kRounds; ++round)
                benchmark::DoNotOptimize(pass->ApplyPass(key, &material, context, nullptr, nullptr, nullptr, nullptr));
        },
        [&] {
            for (int round = 0; round < kRounds; ++round)
            {
                device.AddBatchingStats();
                // Created anew in every round, so the cost of the temporary buffer counts towards
                // the anchor's time.
                dynamic_array<uint8_t> values(kMemTempAlloc);
                size_t offsets[kShaderStageCount] = {};
                for (int stage : {1, 2})
                {
                    // Offsets are kept instead of pointers because writing stage 2 can grow the
                    // array and move its storage. If stage 1 wrote 64 bytes, stage 2 starts at
                    // offset 64; the pointers are formed once both stages are in.
                    offsets[stage] = values.size();
                    WriteValueBuffer(*tables[stage], &material, global, nullptr, values, 0, nullptr);
                }
                const uint8_t* data[kShaderStageCount] = {nullptr, values.data() + offsets[1],
                                                          values.data() + offsets[2]};
                device.SetShadersThreadable(programs, tables, data);
                device.ClearMatricesChanged();
                device.SetBlendState(objects.blend);
                device.SetDepthState(objects.depth);
                device.SetRasterState(objects.raster);
                device.SetStencilState(objects.stencil, 0);
            }
        });
    pass->Release();
    DestroyGlobalPassApplyContext();
}
FENRA_BENCHMARK_PAIR(BM_ApplyPassVsDirectDeviceCalls);
}  // namespace
