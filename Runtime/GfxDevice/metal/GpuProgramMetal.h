#pragma once

// The Metal device's vertex and fragment programs. A program keeps the
// shading-language source and entry point it came with and compiles the
// source at run time, once per remap key of the render pass's inputs and
// outputs (two preprocessor defines put in front of the source); the default
// key's function is made when the program is created.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

class GpuProgramParamTable;
class GfxDeviceMetal;
class MTLDevice;
class MTLFunction;
class MTLLibrary;

// Eight 4-bit entries of the input remap in the low word, of the output remap
// in the high word (entry k in bits 4k to 4k+3); this key means no remap.
inline constexpr uint64_t kDefaultRemapKey = 0x0123456701234567ull;
inline constexpr int kMetalVertexChannelCount = 8;
// Program types of the Metal shading-language programs.
inline constexpr int kMetalVertexProgramType = 23;
inline constexpr int kMetalFragmentProgramType = 24;

// Robert Jenkins' 32-bit integer hash of each word, XORed.
struct MetalRemapKeyHash
{
    size_t operator()(uint64_t key) const;
};

class GpuProgramMetal : public GpuProgram
{
public:
    explicit GpuProgramMetal(std::shared_ptr<MTLDevice> device);
    ~GpuProgramMetal() override;

    // stage 1 vertex, 2 fragment; false (the program marked not supported) when the default function cannot be made.
    bool CreateFromSource(int stage, const char* entryPoint, const char* source, size_t length);
    // The function for the key, compiled on first use; null when it cannot be made (not cached, so tried again).
    std::shared_ptr<MTLFunction> GetFunction(uint64_t remapKey) const;
    int GetStage() const { return m_Stage; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const char* name) { m_Name = name != nullptr ? name : ""; }
    const std::string& GetSource() const { return m_Source; }
    size_t GetFunctionCount() const { return m_Functions.size(); }
    // The attribute index of vertex channel 0..7, -1 when the program does not read it.
    int32_t GetInputIndex(int channel) const { return GetInputChannels()[channel]; }
    void SetInputIndex(int channel, int32_t index) { m_InputChannels[channel] = index; }

private:
    std::shared_ptr<MTLDevice> m_Device;
    std::string m_Name;
    std::string m_Source;
    std::string m_EntryPoint;
    mutable std::unordered_map<uint64_t, std::shared_ptr<MTLFunction>, MetalRemapKeyHash> m_Functions;
    int m_Stage = 0;
};

// Compiles the source with the remap key's defines (none for kDefaultRemapKey);
// errors and warnings are printed with the whole source. Null on failure.
std::shared_ptr<MTLLibrary> CompileMetalLibrary(MTLDevice& device, const std::string& source, bool fastMath,
                                               uint64_t remapKey);
// The remap key's two defines, entries 0 to 7 of the input word, then of the output word.
std::string MetalRemapDefines(uint64_t remapKey);
// Null with "Metal: Failed to get shader entry point '<name>'" printed.
std::shared_ptr<MTLFunction> GetMetalEntryPoint(const MTLLibrary& library, const char* name);

// Makes a program of the device's own from Metal source (stage 1 vertex, otherwise
// fragment); false, with the program marked not supported, when its function cannot be made.
bool CreateBuiltinProgram(GpuProgramMetal& program, int stage, const char* source, size_t length,
                          const char* entryPoint);

// The program factory of program types 23 and 24: the data is a 32-bit offset of
// the source, the entry point's name from byte 4 and the source from the offset to the end.
GpuProgram* CreateGpuProgramMetal(int programType, const uint8_t* data, size_t size, GpuProgramCreateInfo& info);
// The same on a given Metal device.
GpuProgramMetal* CreateGpuProgramMetalOn(std::shared_ptr<MTLDevice> device, int programType, const uint8_t* data,
                                         size_t size, GpuProgramCreateInfo& info);

// Writes a program's values (the stream SetShadersFromSheets builds) into the
// device's constant buffers, converted to each parameter's type, and sends its
// textures and buffers on; returns the bytes of the stream it read.
size_t ApplyGpuProgramParameters(GfxDeviceMetal& device, int stage, const GpuProgramParamTable& parameters,
                                 const uint8_t* stream);

// The vertex layout of a draw, a copy of the layout it was made for: per
// channel 0..7 byte 0 stream, byte 1 offset, byte 2 vertex format, byte 3
// component count (0: the channel is absent). The Metal vertex descriptor is
// made from it with each pipeline.
struct VertexDeclarationMetal : VertexDeclaration
{
    VertexDeclarationMetal() = default;
    explicit VertexDeclarationMetal(const VertexChannelsLayout& layout);
    uint32_t channels[kMetalVertexChannelCount] = {};
};

class VertexDeclarationCacheMetal final : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheMetal() override { ClearAll(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};

inline uint32_t PackMetalChannel(int stream, int offset, int format, int dimension)
{
    return uint32_t(stream & 0xFF) | uint32_t(offset & 0xFF) << 8 | uint32_t(format & 0xFF) << 16 |
           uint32_t(dimension & 0xFF) << 24;
}
