#pragma once

// What a linked GLSL program reads: vertex attributes are bound to
// consecutive locations in vertex-channel order before linking; uniform
// blocks, uniforms, samplers, images, atomic counters and storage blocks are
// read back after linking into a GpuProgramParamTable.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"

class GLESApi;

// The active-uniform indices (in the first GL program of a GLSL program) its
// later variants look their locations up by.
struct GlslUniformIndexTable
{
    dynamic_array<int32_t> valueParamIndices{kMemShader};
    int32_t builtinIndices[kBuiltinMatrixSlotCount] = {-1, -1, -1, -1, -1, -1};
    dynamic_array<int32_t> samplerIndices{kMemShader};
};

// False (reported) when the text names more attributes than the GPU has;
// the mask is then not written.
bool BindGlslAttributeLocations(GLESApi& api, const core::string& vertexText, uint32_t program,
                                uint32_t& vertexInputMask);
// The program must be current (sampler units are set with glUniform1i).
void ReflectGlslProgram(GLESApi& api, uint32_t program, GpuProgramParamTable& params, PropertyIdSet* usedProperties,
                        GlslUniformIndexTable* indexTable, int instanceID);
