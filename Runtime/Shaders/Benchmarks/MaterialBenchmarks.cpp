// A material write while render nodes hold its built state, against its anchor.
// Goal: Material::SetColor on 100 materials whose states are held elsewhere
// (one copy of each state) within 1.5x of copying each built sheet's arrays
// into std::vectors.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/Shader.h"

namespace
{
constexpr int kMaterials = 100;
constexpr int kFloats = 12;
constexpr int kColors = 8;

// Used for the copies the anchor times; the vectors that track materials and references are plain
// std::vector.
template<typename T>
using SystemVector = std::vector<T, SystemHeapAllocator<T>>;

// A shader whose defaults hold a typical material's floats and colours.
Shader* MakeShader()
{
    // The library can call a benchmark function several times, so this setup sits in a static
    // initialiser that runs once per process. It must come before ProduceObject, which needs the
    // registered Shader class.
    static const bool s_ClassesRegistered = [] {
        InitializeRuntime();
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        return true;
    }();
    (void)s_ClassesRegistered;
    auto* shader = static_cast<Shader*>(
        Object::ProduceObject(Shader::s_ClassTypeRecord, &Shader::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    GloamtexShader* runtime = FENRA_NEW(GloamtexShader, kMemShader)();
    runtime->m_SubShaders.push_back(FENRA_NEW(GloamtexSubShader, kMemShader)());
    auto* defaults = FENRA_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    char name[32];
    // Each index gives a name of its own, _BenchFloat0 to _BenchFloat11, so the sheet gets 12
    // separate floats; with the 8 colours below it holds 20 properties.
    for (int i = 0; i < kFloats; ++i)
    {
        std::snprintf(name, sizeof(name), "_BenchFloat%d", i);
        defaults->SetFloat(FastPropertyName::GetID(name), 0, 0.5f);
    }
    for (int i = 0; i < kColors; ++i)
    {
        std::snprintf(name, sizeof(name), "_BenchColor%d", i);
        defaults->SetVector(FastPropertyName::GetID(name), Vector4f(1, 1, 1, 1), kShaderPropertyIsColor);
    }
    runtime->m_DefaultProperties = defaults;
    shader->SetGloamtexShader(runtime);
    return shader;
}

void BM_MaterialSetColorOnHeldStateVsVectorCopy(benchmark::State& state)
{
    BenchmarkThreadMemory memory;
    Shader* shader = MakeShader();
    // One of the colours _BenchColor0 to _BenchColor7 that MakeShader puts into the defaults, so
    // the write targets a property the shader already knows.
    const int colorID = FastPropertyName::GetID("_BenchColor3");
    std::vector<Material*> materials;
    // The references render nodes hold, one per material.
    std::vector<SharedMaterialData*> held;
    for (int i = 0; i < kMaterials; ++i)
    {
        materials.push_back(Material::CreateMaterial(shader, 0));
        // Each acquired reference is matched by one Release, either when the timed loop swaps it
        // or in the cleanup at the end.
        held.push_back(materials.back()->AcquireSharedMaterialData());
    }
    float shade = 0.0f;
    RunBenchmarkPair(
        state, kMaterials,
        [&] {
            // Steps the shade on every run so that a write never repeats the value of the run
            // before: 0 becomes 0.001, and once 1 is reached it falls back to 0.
            shade = shade < 1.0f ? shade + 0.001f : 0.0f;
            for (int i = 0; i < kMaterials; ++i)
            {
                // The write has to come before the Release. While held[i] still refers to the
                // built state, the material can't change it in place and must make a copy, which
                // is the cost measured here; releasing first would remove that second holder.
                materials[i]->SetColor(colorID, ColorRGBAf(shade, shade, shade, 1.0f));
                // The node lets go of its snapshot and takes the new state.
                held[i]->Release();
                held[i] = materials[i]->AcquireSharedMaterialData();
            }
        },
        [&] {
            for (int i = 0; i < kMaterials; ++i)
            {
                // Reads whichever state the other side acquired last; the reference in held keeps
                // it alive.
                const ShaderPropertySheet& sheet = held[i]->properties;
                const int count = sheet.GetPropertyCount();
                // Names and descriptors are read one by one through getters, while the values are
                // copied as one byte range. For 20 properties, the first two arrays take 80 bytes
                // each.
                SystemVector<int32_t> names(count);
                SystemVector<uint32_t> descriptors(count);
                for (int k = 0; k < count; ++k)
                {
                    names[k] = sheet.GetNameID(k);
                    descriptors[k] = sheet.GetDescriptor(k);
                }
                SystemVector<uint8_t> values(sheet.GetValueBytes(), sheet.GetValueBytes() + sheet.GetValueByteSize());
                // Without these uses the compiler could drop the copies, as nothing else reads
                // them.
                benchmark::DoNotOptimize(names.data());
                benchmark::DoNotOptimize(descriptors.data());
                benchmark::DoNotOptimize(values.data());
            }
        });
    // References go first, then the materials, and the shader last because the materials were
    // created from it.
    for (int i = 0; i < kMaterials; ++i)
    {
        held[i]->Release();
        DestroyAndFreeObject(materials[i]);
    }
    DestroyAndFreeObject(shader);
}
FENRA_BENCHMARK_PAIR(BM_MaterialSetColorOnHeldStateVsVectorCopy);
}
