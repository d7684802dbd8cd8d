// Feeds arbitrary bytes to the Metal device's program reader and variant
// compiler: the first byte picks the stage (bit 0: fragment), the next eight
// give a remap key (little-endian), the rest is a program's data as the data
// builder writes it (the source's offset, the entry point's name, the
// source). The program is made and its function compiled for the key, the
// remap defines put before the source. Every input must give a function or a
// refusal, never crash or read past the data.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "Platform/MetalKit/MTLDevice.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Tools/Fuzz/FuzzSupport.h"

namespace
{
std::shared_ptr<MTLDevice> s_Device;
constexpr size_t kHeaderSize = 9;
}

void FuzzTargetInitialize()
{
    // Lavapipe, the software driver the Metal device's tests run on, unless a driver is named.
    setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    s_Device = MTLDevice::CreateSystemDefaultDevice();
    if (s_Device == nullptr)
        __builtin_trap();  // no Vulkan device: every input would be refused unread
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeaderSize)
        return 0;
    const int type = (data[0] & 1) != 0 ? kMetalFragmentProgramType : kMetalVertexProgramType;
    uint64_t remapKey = 0;
    for (size_t i = 0; i < 8; ++i)
        remapKey |= uint64_t(data[1 + i]) << (8 * i);
    GpuProgramCreateInfo info;
    GpuProgramMetal* program = CreateGpuProgramMetalOn(s_Device, type, data + kHeaderSize, size - kHeaderSize, info);
    program->GetFunction(remapKey);
    FENRA_DELETE(program, kMemGfxDevice);
    return 0;
}
