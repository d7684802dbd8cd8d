// Re-selecting current state objects and textures on the device (GL calls per
// call on the fake GL, target 0), and dynamic buffer writes through the pool
// beside raw glBufferSubData of the same bytes on llvmpipe, with the GL buffer
// allocations of a steady frame counted (target 0).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Tests/Support/FakeGL.h"

namespace
{
// Values already set in the environment win, since the last argument of setenv is 0.
void UseLlvmpipe()
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("EGL_PLATFORM", "surfaceless", 0);
    setenv("LP_NUM_THREADS", "2", 0);
}

// The environment is set first because creating the device picks the driver. The caller tests the
// result for null and deletes the device.
GfxDeviceGLES* CreateDevice()
{
    UseLlvmpipe();
    return static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
}

void BM_ReselectCurrentStatesAndTextures(benchmark::State& state)
{
    // Has to come before the device, so that the device is created on the fake and deleted while
    // it still exists.
    FakeGL gl;
    const bool ownsMap = !TextureIdMap::IsInitialized();
    if (ownsMap)
        TextureIdMap::Initialize();
    GfxDeviceGLES* device = CreateDevice();
    if (!device)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    GfxBlendState blendDesc = {};
    for (GfxBlendTargetState& target : blendDesc.targets)
        target = {15, 5, 10, 1, 0, 0, 0, 0};
    const DeviceBlendState* blend = device->CreateBlendState(blendDesc);
    const DeviceDepthState* depth = device->CreateDepthState({1, 4});
    const DeviceStencilState* stencil = device->CreateStencilState({0, 255, 255, 0, {8, 0, 0, 0}, {8, 0, 0, 0}});
    const DeviceRasterState* raster = device->CreateRasterState({2, 0, 0.0f, 1, {}});
    TextureGLES* textures[2] = {FENRA_NEW(TextureGLES, kMemGfxDevice)(), FENRA_NEW(TextureGLES, kMemGfxDevice)()};
    // Made-up GL names are enough here, as no real texture is sampled on the fake. They differ so
    // that the two units hold different textures.
    textures[0]->name = 41;
    textures[1]->name = 42;
    // A binding carries just an id; the map leads from that id to the texture object.
    TextureIdMap::Update(901, intptr_t(textures[0]));
    TextureIdMap::Update(902, intptr_t(textures[1]));
    const GfxTextureBinding bindings[2] = {{0, 901}, {1, 902}};
    // Five device calls, which is the 5 the results are divided by below.
    auto select = [&] {
        device->SetBlendState(blend);
        device->SetDepthState(depth);
        device->SetStencilState(stencil, 1);
        device->SetRasterState(raster);
        device->SetTextures(0, 2, bindings);
    };
    // The first pass makes everything current. Its GL calls are then cleared, so the loop counts
    // re-selection alone.
    select();
    gl.ClearCalls();
    for (auto _ : state)
    {
        select();
        benchmark::ClobberMemory();
    }
    // One GL call in each pass of five device calls would read as 0.2.
    state.counters["glCallsPerCall"] = double(gl.calls.size()) / double(state.iterations() * 5);
    state.SetItemsProcessed(state.iterations() * 5);
    // The device goes first, while the textures bound on it are still alive. The ids leave the map
    // before the objects they point to are deleted.
    FENRA_DELETE(device, kMemGfxDevice);
    for (TextureID id : {901, 902})
        TextureIdMap::Remove(id);
    for (TextureGLES* texture : textures)
        FENRA_DELETE(texture, kMemGfxDevice);
    if (ownsMap)
        TextureIdMap::Uninitialize();
}
BENCHMARK(BM_ReselectCurrentStatesAndTextures);

// One frame: write the whole buffer, let a draw use it, flush as a present would.
void BM_DynamicBufferWrite(benchmark::State& state)
{
    GfxDeviceGLES* device = CreateDevice();
    if (!device)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    const size_t size = size_t(state.range(0));
    GfxBuffer* buffer =
        device->CreateBuffer({uint32_t(size), kGfxBufferUsageDynamic, 16, 0, kGfxBufferTargetVertex}, nullptr, 0);
    BufferGLES* gles = static_cast<BufferGLES*>(buffer);
    BufferManagerGLES& pool = BufferManagerGLES::Get();
    auto frame = [&] {
        // A size of 0 asks for everything from the offset to the end of the buffer.
        void* data = device->BeginBufferWrite(buffer, 0, 0);
        std::memset(data, 0x5a, size);
        device->EndBufferWrite(buffer, size);
        // Stands in for the draw: with a use recorded, the next write cannot assume that the same
        // storage is idle and may need another buffer from the pool.
        gles->GetDataBuffer()->RecordUse();
        device->GetApi().Submit(0);
        pool.AdvanceFrame();
    };
    // Sixteen untimed frames let the pool build up the buffers it cycles through before
    // allocations are counted.
    for (int warm = 0; warm < 16; ++warm)
        frame();
    const uint64_t allocations = pool.GetAllocationCount();
    for (auto _ : state)
        frame();
    device->GetApi().Submit(1);
    // The count is a difference, so warm-up allocations drop out; 0 means that the timed frames
    // ran entirely on reused storage.
    state.counters["glAllocationsPerFrame"] =
        double(pool.GetAllocationCount() - allocations) / double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
    device->DeleteBuffer(buffer);
    FENRA_DELETE(device, kMemGfxDevice);
}
// The multiplier of 16 gives three sizes: 4096, 65536 and 1048576 bytes.
BENCHMARK(BM_DynamicBufferWrite)->RangeMultiplier(16)->Range(4 << 10, 1 << 20)->UseRealTime();

// The same bytes with glBufferSubData into one buffer, GL renaming it as it must.
void BM_RawBufferSubData(benchmark::State& state)
{
    GfxDeviceGLES* device = CreateDevice();
    if (!device)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    const size_t size = size_t(state.range(0));
    const GLESEntryPoints& gl = device->GetApi().gl;
    std::vector<unsigned char> bytes(size, 0x5a);
    GLuint name = 0;
    gl.glGenBuffers(1, &name);
    gl.glBindBuffer(GL_ARRAY_BUFFER, name);
    // Storage is allocated once with no data; the loop then only replaces its contents.
    gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size), nullptr, GL_DYNAMIC_DRAW);
    for (auto _ : state)
    {
        // The fill is timed here as well, because the pooled frame also writes all its bytes
        // inside the timed loop.
        std::memset(bytes.data(), 0x5a, size);
        gl.glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(size), bytes.data());
        gl.glFlush();
    }
    gl.glFinish();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
    gl.glDeleteBuffers(1, &name);
    // The raw calls changed the buffer binding without the device knowing, so its cached state is
    // dropped before it does more GL work.
    device->InvalidateState();
    FENRA_DELETE(device, kMemGfxDevice);
}
// The same sizes and clock as the pooled benchmark, so that the results compare row by row.
BENCHMARK(BM_RawBufferSubData)->RangeMultiplier(16)->Range(4 << 10, 1 << 20)->UseRealTime();
} // namespace
