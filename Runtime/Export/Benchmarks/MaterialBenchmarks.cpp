// Material.SetColor through the managed wrappers, by property id and by name,
// beside Material::SetColor called directly (goal: the id form within 1.5x).
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Export/Benchmarks/BenchmarkScene.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Runtime/Shader.h"

namespace
{
// Calls per pass on both sides, and the divisor that keeps Tint's value below 1.
constexpr int kCount = 256;

// One material of a shader without a runtime form, wrapped for scripts; kept for the process.
FenraEngine::Material& BenchmarkMaterial()
{
    // Built on the first call and shared by both benchmarks. The scene is started before any
    // object is made; the leading :: picks the engine's own classes over the wrappers of the same
    // name in FenraEngine.
    static FenraEngine::Material* s_Material = [] {
        StartBenchmarkScene();
        auto* shader = static_cast<::Shader*>(::Object::ProduceObject(::Shader::s_ClassTypeRecord,
                                                                      &::Shader::s_ClassTypeRecord, 0,
                                                                      kMemBaseObject, kCreateObjectDefault));
        auto* material = static_cast<FenraEngine::Material*>(GetOrCreateScriptingObject(::Material::CreateMaterial(shader, 0)));
        // Roots the wrapper so that the collector cannot reclaim it while only this static points
        // to it. The handle is not released, which is what lets the function return a plain
        // reference.
        orrery_api_make_strong_handle(material, false);
        return material;
    }();
    return *s_Material;
}

// A different colour for each index, so no set repeats the value before it: 0 gives (0, 0.5, 1, 1)
// and 64 gives (0.25, 0.5, 0.75, 1). Both sides compute it inside their loops and so carry the
// same cost.
FenraEngine::Color Tint(int i)
{
    const float value = static_cast<float>(i) / kCount;
    return FenraEngine::Color(value, 0.5f, 1.0f - value, 1.0f);
}

void BM_SetColorByIdThroughWrapperVsNative(benchmark::State& state)
{
    FenraEngine::Material& managed = BenchmarkMaterial();
    ::Material& native = *ScriptingObjectGetNative<::Material>(&managed);
    // Resolved once before timing and used by both sides, so no name lookup enters this ratio.
    const int id = FastPropertyName::GetID("_Color");
    RunBenchmarkPair(
        state, kCount,
        [&] {
            for (int i = 0; i < kCount; ++i)
                managed.SetColor(id, Tint(i));
        },
        [&] {
            for (int i = 0; i < kCount; ++i)
            {
                const FenraEngine::Color tint = Tint(i);
                // The native setter takes the engine's colour type, so the field-by-field copy is
                // part of the native side's time.
                native.SetColor(id, ColorRGBAf(tint.r, tint.g, tint.b, tint.a));
            }
        });
}
FENRA_BENCHMARK_PAIR(BM_SetColorByIdThroughWrapperVsNative);

// The name form asks for the property id on every call.
void BM_SetColorByNameThroughWrapperVsNative(benchmark::State& state)
{
    FenraEngine::Material& managed = BenchmarkMaterial();
    ::Material& native = *ScriptingObjectGetNative<::Material>(&managed);
    // The managed string is made once, outside the timed loop, so its allocation is not measured.
    // The native side still sets by id, so this ratio holds the wrapper's cost and the name lookup
    // together.
    orrery::String* name = orrery::String::New("_Color");
    const int id = FastPropertyName::GetID("_Color");
    RunBenchmarkPair(
        state, kCount,
        [&] {
            for (int i = 0; i < kCount; ++i)
                managed.SetColor(name, Tint(i));
        },
        [&] {
            for (int i = 0; i < kCount; ++i)
            {
                const FenraEngine::Color tint = Tint(i);
                native.SetColor(id, ColorRGBAf(tint.r, tint.g, tint.b, tint.a));
            }
        });
}
FENRA_BENCHMARK_PAIR(BM_SetColorByNameThroughWrapperVsNative);
}
