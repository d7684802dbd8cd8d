// A built-in shader's material drawn on llvmpipe against raw GL.
// Goal: Material::SetColor on an "Unlit/Color" material, Material::SetPass and
// the draw's upload (GfxDevice::BeforeDrawCall) within 1.5x of glUseProgram
// and glUniform4fv of the same colour (a ratio of at most 1.5).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Tests/Support/ScopedAsyncReadManager.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/DefaultResourcesSource.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace
{
// Both halves of the pair loop this many times per call, and RunBenchmarkPair is given the same
// number, so the three uses have to stay equal.
constexpr int kRounds = 64;
constexpr int64_t kUnlitColorFileID = 10759;

// Builds the default resources into a temporary file, loads the shader through the persistent
// manager, and applies its pass once to learn the GL program and uniform location. The raw half
// then writes the very uniform that the material half writes. A failed build or a shader that
// cannot be applied ends in SkipWithError and still runs the teardown below.
void BM_UnlitColorSetPassVsRawUniformUpload(benchmark::State& state)
{
    // The benchmark library may enter this function more than once while it settles the iteration
    // count; the static's initialiser keeps the runtime start to one per process.
    static const bool s_RuntimeStarted = [] {
        InitializeRuntime();
        return true;
    }();
    (void)s_RuntimeStarted;
    BenchmarkThreadMemory memory;
    // The map may already be in use by other code in the process, so the end of the function
    // uninitializes it only if this call initialized it.
    const bool ownsTextureIds = !TextureIdMap::IsInitialized();
    if (ownsTextureIds)
        TextureIdMap::Initialize();
    auto* device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    SetGfxDevice(device);
    SetRealGfxDevice(device);
    RegisterGlslGpuProgramFactory();
    CreateGlobalPassApplyContext();
    {
        // The reader and the folder outlive the persistent manager, which is destroyed by hand
        // before this scope closes, so the manager is gone before the file it was pointed at.
        ScopedAsyncReadManager reader;
        TemporaryFolder folder;
        CreatePersistentManager();
        const std::string source = DefaultResourcesWithoutScriptedObjects(FENRA_CONTENT_FOLDER);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        if (BuildSerializedFileFromJson("fenra default resources.json", source.c_str(), bytes, FENRA_CONTENT_FOLDER))
        {
            const std::string path = folder.WriteFile("fenra default resources", std::string(bytes.begin(), bytes.end()));
            // The built-in resource path now leads to the file just written, so the look-up by
            // file ID below reads the fresh build.
            GetPersistentManager().SetPathRemap(BuiltinResourceManager::kResourcePath, path.c_str());
            Object* object = ResolvePPtr(
                GetPersistentManager().GetInstanceIDFromPathAndFileID(BuiltinResourceManager::kResourcePath, kUnlitColorFileID));
            // A missing object or one of another class gives null here, then a null material, and
            // so reaches the skip message instead of a wrong cast.
            Shader* shader = object != nullptr && object->IsDerivedFrom(Shader::s_ClassTypeRecord) ? static_cast<Shader*>(object)
                                                                                                 : nullptr;
            Material* material = shader != nullptr ? Material::CreateMaterial(shader, 0) : nullptr;
            const int colorID = FastPropertyName::GetID("_Color");
            // This first SetPass is a check, with -1 meaning failure, and also a preparation: the
            // program query below needs the pass to be applied already.
            if (material != nullptr && material->SetPass(0, *gGlobalPassApplyContext, 0, true) != -1)
            {
                device->BeforeDrawCall();
                const GLESEntryPoints& gl = device->GetApi().gl;
                GLint program = 0;
                gl.glGetIntegerv(GL_CURRENT_PROGRAM, &program);
                // A uniform location is valid only for the program it was asked from, hence the
                // query on the program that is current now.
                const GLint location = gl.glGetUniformLocation(GLuint(program), "_Color");
                float shade = 0.0f;
                RunBenchmarkPair(
                    state, kRounds,
                    [&] {
                        for (int round = 0; round < kRounds; ++round)
                        {
                            // Shared by both halves through the reference capture. It climbs in
                            // steps of 0.01 to just past 1 and drops to 0, so no round repeats the
                            // colour of the round before it.
                            shade = shade > 1.0f ? 0.0f : shade + 0.01f;
                            material->SetColor(colorID, ColorRGBAf(shade, 0.5f, 0.25f, 1.0f));
                            benchmark::DoNotOptimize(material->SetPass(0, *gGlobalPassApplyContext, 0, true));
                            device->BeforeDrawCall();
                        }
                    },
                    [&] {
                        for (int round = 0; round < kRounds; ++round)
                        {
                            shade = shade > 1.0f ? 0.0f : shade + 0.01f;
                            const float values[4] = {shade, 0.5f, 0.25f, 1.0f};
                            gl.glUseProgram(GLuint(program));
                            gl.glUniform4fv(location, 1, values);
                        }
                    });
                // The raw half changed the program and uniform through GL directly, without the
                // device knowing, so the state the device remembers can no longer be relied on.
                device->InvalidateState();
            }
            else
            {
                state.SkipWithError("the built Unlit/Color shader cannot be applied");
            }
            // The material was created from the shader, so it goes first.
            if (material != nullptr)
                DestroyAndFreeObject(material);
            if (shader != nullptr)
                DestroyAndFreeObject(shader);
        }
        else
        {
            state.SkipWithError("the default resources cannot be built");
        }
        Shader::UnloadDefaultShaders();
        DestroyPersistentManager();
    }
    DestroyGlobalPassApplyContext();
    SetGpuProgramFactory(kGpuProgramFamilyGLSL, nullptr);
    // Both global pointers are cleared before the device is deleted, so neither is left dangling.
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
    FENRA_DELETE(device, kMemGfxDevice);
    if (ownsTextureIds)
        TextureIdMap::Uninitialize();
}
FENRA_BENCHMARK_PAIR(BM_UnlitColorSetPassVsRawUniformUpload);
}  // namespace
