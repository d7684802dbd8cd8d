#pragma once

// Turns one compiled variant record of a pass stage into the runtime
// variant, when it fits the device: its hardware tier, required features
// and program type. A record with a blob index takes its program code and
// parameters from that program blob of the shader. The variant's parameters
// are registered in its parameter table (and their ids in the pass's
// property set); too many textures or random-write textures for the device
// leave the variant out.

#include "Runtime/GfxDevice/GpuProgramParamTable.h"

class GloamtexSubProgram;
class Shader;
struct SerializedSubProgram;

// The variant, or null when it does not fit the device.
GloamtexSubProgram* CreateSubProgram(const SerializedSubProgram& record, PropertyIdSet* passProperties,
                                     const Shader& shader);
// Whether the device accepts programs of the type (no message).
bool CheckProgramTypeSupported(int programType);
