#pragma once

// What the Metal device's pipelines read of a GPU program: its Metal
// function (per remap key for fragment programs), the attribute index it
// reads each vertex channel at and its name.

#include <cstdint>
#include <memory>
#include <string>

#include "Runtime/GfxDevice/GpuProgram.h"

class MTLFunction;

// No remap of the fragment outputs.
inline constexpr uint64_t kDefaultRemapKey = 0;
inline constexpr int kMetalVertexChannelCount = 8;

class GpuProgramMetal : public GpuProgram
{
public:
    GpuProgramMetal(std::shared_ptr<MTLFunction> function, std::string name);
    ~GpuProgramMetal() override;

    // The function for the remap key; the program's own for kDefaultRemapKey.
    std::shared_ptr<MTLFunction> GetFunction(uint64_t remapKey) const;
    const std::string& GetName() const { return m_Name; }
    // The attribute index of vertex channel 0..7, -1 when the program does not read it.
    int32_t GetInputIndex(int channel) const { return m_InputIndices[channel]; }
    void SetInputIndex(int channel, int32_t index) { m_InputIndices[channel] = index; }

private:
    std::shared_ptr<MTLFunction> m_Function;
    std::string m_Name;
    int32_t m_InputIndices[kMetalVertexChannelCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

// The vertex layout of a draw: per channel 0..7 byte 0 stream, byte 1 offset,
// byte 2 vertex format, byte 3 component count (0: the channel is absent).
struct VertexDeclarationMetal
{
    uint32_t channels[kMetalVertexChannelCount] = {};
};

inline uint32_t PackMetalChannel(int stream, int offset, int format, int dimension)
{
    return uint32_t(stream & 0xFF) | uint32_t(offset & 0xFF) << 8 | uint32_t(format & 0xFF) << 16 |
           uint32_t(dimension & 0xFF) << 24;
}
