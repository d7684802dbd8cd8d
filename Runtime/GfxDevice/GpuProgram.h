#pragma once

// Base of the back ends' compiled GPU programs, the check and the factory by
// program type, and the creation record a program is made from.

#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GpuProgramParamTable.h"

inline constexpr int kGpuProgramInputChannelCount = 8;

class GpuProgram
{
public:
    GpuProgram();
    virtual ~GpuProgram() = default;
    bool IsSupported() const { return m_NotSupported == 0; }

    int32_t GetImplementationKind() const { return m_ImplementationKind; }
    void SetInputChannels(const int32_t (&channels)[kGpuProgramInputChannelCount]);
    const int32_t* GetInputChannels() const { return m_InputChannels; }

protected:
    // The back end's kind of program; -1 until a back end sets it (GLSL: 6).
    int32_t m_ImplementationKind = -1;
    // Set while the program cannot be used.
    uint8_t m_NotSupported = 0;
    uint8_t m_SecondFlag = 0;
    int32_t m_BackendValue = 1;
    int32_t m_InputChannels[kGpuProgramInputChannelCount];
};

// What CreateGpuProgram is given beside the program's data.
struct GpuProgramCreateInfo
{
    GpuProgramCreateInfo() = default;
    ~GpuProgramCreateInfo();
    GpuProgramCreateInfo(const GpuProgramCreateInfo&) = delete;
    GpuProgramCreateInfo& operator=(const GpuProgramCreateInfo&) = delete;

    // Allocates the table a reflecting back end fills, owned by the record.
    GpuProgramParamTable* CreateReflectedTable();

    // Freed with the record; a caller that keeps the table takes it and sets this to null.
    GpuProgramParamTable* reflected = nullptr;
    // A value the back end may leave for the shader layer.
    int32_t programValue = -1;
    // Collects the property ids the program uses; may be null.
    PropertyIdSet* usedProperties = nullptr;
    // The shader's name for messages; may be null.
    const char* shaderName = nullptr;
    int32_t inputChannels[kGpuProgramInputChannelCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
    // The parameters read from the serialized sub-program.
    GpuProgramParamTable params;
    int32_t subProgramBlockA[4] = {};
    int32_t subProgramBlockB[4] = {};
    uint8_t subProgramFlag = 0;
    // Vertex channels the program reads (bit n: channel n); -1 before creation.
    int32_t vertexInputMask = -1;
    // Feature bits of the shader; kGpuProgramWantsUniformIndexTable asks for the uniform index table.
    uint64_t featureMask = 0;
};

inline constexpr uint64_t kGpuProgramWantsUniformIndexTable = 1ull << 26;

// 0 when a program of the type can be created on the current device, else 1.
int CheckGpuProgramType(int programType);
// A program of the type from its data, or null (unrecognised types are reported).
GpuProgram* CreateGpuProgramForType(int programType, const uint8_t* data, size_t size, GpuProgramCreateInfo& info);

// The back ends register the makers of their programs (the device layer
// cannot see their classes); a family without one makes no programs.
enum GpuProgramFamily
{
    kGpuProgramFamilyGLSL = 0,
    kGpuProgramFamilyMetal = 1,
    kGpuProgramFamilyCount = 2,
};
using GpuProgramFactory = GpuProgram* (*)(int programType, const uint8_t* data, size_t size,
                                          GpuProgramCreateInfo& info);
void SetGpuProgramFactory(GpuProgramFamily family, GpuProgramFactory factory);
