// Texture uploads of the OpenGL ES device on llvmpipe beside raw GL uploads
// of the same bytes: whole 1024 x 1024 RGBA8 images with and without mips
// (goal: at least 0.9 of glTexImage2D's MB/s, ratio at most 1.11), 256 x 256
// region uploads (the same goal beside glTexSubImage2D), and the decompressing
// PVRTC fallback beside its software decoder alone (the upload's share).

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Core/Logging/LogOutput.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/Benchmarks/BenchmarkDeviceOnLlvmpipe.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"
#include "Runtime/GfxDevice/TextureDimension.h"

namespace
{
constexpr int kSide = 1024;
constexpr int kRegion = 256;
constexpr GfxFormat kPVRTC4RGBA = 114;

// One device on llvmpipe with the texture-id map it needs, for one benchmark.
class UploadBench
{
public:
    UploadBench()
    {
        UseLlvmpipeForBenchmarks();
        // The map may already be up when this runs, so only an instance that initialised it takes
        // it down again.
        m_OwnsMap = !TextureIdMap::IsInitialized();
        if (m_OwnsMap)
            TextureIdMap::Initialize();
        // This can be null when no context is available; the benchmarks test Device() and skip
        // with an error before creating textures.
        m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
    }
    ~UploadBench()
    {
        if (m_Device != nullptr)
        {
            // Textures go first because deleting them needs a live device and its GL entry points.
            for (TextureID id : m_Textures)
                m_Device->DeleteTexture(id);
            for (GLuint name : m_RawTextures)
                m_Device->GetApi().gl.glDeleteTextures(1, &name);
            // The raw names were deleted behind the device's back, and GL unbinds a deleted
            // texture, so the cached bindings are dropped before the device itself goes.
            m_Device->InvalidateState();
            FENRA_DELETE(m_Device, kMemGfxDevice);
        }
        // Outside the null check, so the map is released even when no device could be created.
        if (m_OwnsMap)
            TextureIdMap::Uninitialize();
    }
    GfxDeviceGLES* Device() { return m_Device; }
    // The id is recorded here, and the destructor deletes it; callers must not delete it
    // themselves.
    TextureID NewTexture()
    {
        m_Textures.push_back(m_Device->AllocateTextureID());
        return m_Textures.back();
    }
    // A texture of the raw side, bound on unit 0 around the device's cache.
    GLuint NewRawTexture()
    {
        GLuint name = 0;
        m_Device->GetApi().gl.glGenTextures(1, &name);
        m_RawTextures.push_back(name);
        // Binding through the device keeps its cached state in step with GL. Unit 0 is then made
        // active so that the raw calls that follow act on this texture.
        m_Device->BindTextureUnit(0, name, GL_TEXTURE_2D, -1);
        m_Device->ActivateTextureUnit(0);
        return name;
    }
    // The raw side calls this on each run, because a device upload in between may have bound
    // another texture.
    void BindRaw(GLuint name)
    {
        m_Device->BindTextureUnit(0, name, GL_TEXTURE_2D, -1);
        m_Device->ActivateTextureUnit(0);
    }

private:
    // Declared first, so it is constructed before the other members and destroyed after them.
    BenchmarkThreadMemory m_Memory;
    GfxDeviceGLES* m_Device = nullptr;
    bool m_OwnsMap = false;
    std::vector<TextureID> m_Textures;
    std::vector<GLuint> m_RawTextures;
};

// Wraps modulo 256: byte 8 is 255 and byte 9 is 286 - 256 = 30. The sequence repeats every 256
// bytes, as 31 is odd.
std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 31 + 7);
    return bytes;
}

// Both sides send the same buffer, which holds the levels back to back from largest to smallest;
// the device gets it in one call, the raw side level by level.
void BM_UploadTexture2DBesideTexImage2D(benchmark::State& state, bool mips)
{
    UploadBench bench;
    GfxDeviceGLES* device = bench.Device();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    const int levels = mips ? CalculateMipMapCount3D(kSide, kSide, 1) : 1;
    size_t bytes = 0;
    // Without mips this is 4194304 bytes. A full chain has 11 levels, 1024 down to 1, and 5592404
    // bytes.
    for (int level = 0; level < levels; ++level)
        bytes += size_t(std::max(kSide >> level, 1)) * size_t(std::max(kSide >> level, 1)) * 4;
    const std::vector<uint8_t> data = Pattern(bytes);
    const TextureID texture = bench.NewTexture();
    const GLuint raw = bench.NewRawTexture();
    const GLESEntryPoints& gl = device->GetApi().gl;
    RunBenchmarkPair(
        state, int64_t(bytes),
        [&] {
            device->UploadTexture2D(texture, kTexDim2D, data.data(), int(bytes), kSide, kSide, kGfxFormatRGBA8UNorm,
                                    levels, 0);
            // GL may defer the work, so each side waits for completion; otherwise only the queuing
            // of commands would be timed.
            gl.glFinish();
        },
        [&] {
            bench.BindRaw(raw);
            size_t offset = 0;
            for (int level = 0; level < levels; ++level)
            {
                const int side = std::max(kSide >> level, 1);
                gl.glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                                data.data() + offset);
                // Steps to the next packed level: level 1 starts at byte 4194304 and level 2 at
                // 5242880.
                offset += size_t(side) * size_t(side) * 4;
            }
            gl.glFinish();
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
FENRA_BENCHMARK_PAIR_CAPTURE(BM_UploadTexture2DBesideTexImage2D, WithoutMips, false);
FENRA_BENCHMARK_PAIR_CAPTURE(BM_UploadTexture2DBesideTexImage2D, WithMips, true);

// Both textures get their full 1024 x 1024 storage before timing starts, so the runs measure only
// the 262144-byte region writes.
void BM_UploadTextureSubData2DBesideTexSubImage2D(benchmark::State& state)
{
    UploadBench bench;
    GfxDeviceGLES* device = bench.Device();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    const size_t bytes = size_t(kRegion) * kRegion * 4;
    const std::vector<uint8_t> data = Pattern(bytes);
    const std::vector<uint8_t> whole(size_t(kSide) * kSide * 4, 0);
    const TextureID texture = bench.NewTexture();
    // A region can be written only into storage that exists, so the whole image is uploaded once
    // first.
    device->UploadTexture2D(texture, kTexDim2D, whole.data(), int(whole.size()), kSide, kSide, kGfxFormatRGBA8UNorm,
                            1, 0);
    const GLuint raw = bench.NewRawTexture();
    const GLESEntryPoints& gl = device->GetApi().gl;
    // Relies on NewRawTexture having left raw bound on the active unit 0; a device upload placed
    // between the two could redirect this call.
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, whole.data());
    int region = 0;
    RunBenchmarkPair(
        state, int64_t(bytes),
        [&] {
            // The regions walk a 4 x 4 grid that fills the texture: region 6 is x = 512, y = 256,
            // and region 16 is back at the origin.
            const int x = (region % 4) * kRegion;
            const int y = (region / 4 % 4) * kRegion;
            device->UploadTextureSubData2D(texture, data.data(), int(bytes), 0, x, y, kRegion, kRegion,
                                           kGfxFormatRGBA8UNorm);
            gl.glFinish();
        },
        [&] {
            const int x = (region % 4) * kRegion;
            const int y = (region / 4 % 4) * kRegion;
            // Only the anchor advances the counter, so a device run and the anchor run after it
            // write the same region. Advancing on both sides would make them diverge.
            ++region;
            bench.BindRaw(raw);
            gl.glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, kRegion, kRegion, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
            gl.glFinish();
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
FENRA_BENCHMARK_PAIR(BM_UploadTextureSubData2DBesideTexSubImage2D);

// Ignores its arguments, so a message handed to it is neither formatted nor written here.
int SwallowConsole(int, const char*, va_list)
{
    return 0;
}

// The fallback decodes, converts and uploads; the anchor only decodes.
void BM_PVRTCFallbackBesideItsDecoder(benchmark::State& state)
{
    UploadBench bench;
    GfxDeviceGLES* device = bench.Device();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    constexpr int kPVRTCSide = 256;
    // The format takes 4 bits a texel, so 256 x 256 texels need 32768 bytes.
    const std::vector<uint8_t> blocks = Pattern(size_t(kPVRTCSide) * kPVRTCSide / 2);
    std::vector<uint8_t> decoded(size_t(kPVRTCSide) * kPVRTCSide * 4);
    const TextureID texture = bench.NewTexture();
    // The decompression warning of every upload stays off the console.
    SetConsoleWriterHook(&SwallowConsole);
    // The difference between the two times is what conversion and upload add to the decoding.
    RunBenchmarkPair(
        state, int64_t(kPVRTCSide) * kPVRTCSide,
        [&] {
            device->UploadTexture2D(texture, kTexDim2D, blocks.data(), int(blocks.size()), kPVRTCSide, kPVRTCSide,
                                    kPVRTC4RGBA, 1, 0);
            device->GetApi().gl.glFinish();
        },
        [&] {
            DecompressTextureImage(kTexFormatPVRTC_RGBA4, kTexFormatRGBA32, kPVRTCSide, kPVRTCSide, blocks.data(),
                                   kPVRTCSide, kPVRTCSide, decoded.data());
            benchmark::DoNotOptimize(decoded.data());
        });
    // The hook is global state and would silence later benchmarks if left in place. The early
    // return above happens before it is set, so it has nothing to undo.
    SetConsoleWriterHook(nullptr);
}
FENRA_BENCHMARK_PAIR(BM_PVRTCFallbackBesideItsDecoder);
} // namespace
