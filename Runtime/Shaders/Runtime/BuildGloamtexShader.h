#pragma once

// The build of a shader's runtime form from its parsed form: the declared
// property defaults, the sub-shaders with their passes (UsePass entries
// replaced by the passes they name), each pass's render state and stage
// programs, then the fallback, the dependencies and the removal of what the
// device cannot run. Main thread; nothing of the parsed form is kept.
// BuildGloamtexShaderChecked (Shader.h) adds the support test.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/Serialization/PPtr.h"

class GloamtexPass;
class GloamtexProgramSet;
class GloamtexShader;
class GloamtexSubShader;
class Shader;
class GloamtexPassState;
struct SerializedPass;
struct SerializedProgram;
struct SerializedShader;
struct SerializedShaderState;
struct SerializedStencilOp;
struct SerializedSubShader;
struct BoundStateValue;

// Never null; without the baked flag the dependency list is collected anew.
GloamtexShader* BuildGloamtexShader(SerializedShader& parsed, dynamic_array<PPtr<Shader>>& dependencies, bool isBaked,
                                    Shader* shader);
// Null when a UsePass entry adds no pass (the sub-shader is dropped).
GloamtexSubShader* BuildSubShader(const SerializedSubShader& parsed, dynamic_array<PPtr<Shader>>& dependencies,
                                  bool isBaked, Shader* shader);
// Null for a deferred pass on a device without the deferred path.
GloamtexPass* BuildNormalPass(const SerializedPass& parsed, Shader* shader);
GloamtexPass* BuildGrabPass(const SerializedPass& parsed);
// The render state; the stencil reference's shader property joins the pass's property set.
void ConvertPassState(const SerializedShaderState& parsed, GloamtexPassState& state, PropertyIdSet& passProperties);
// comp, pass, fail, zFail into the runtime order.
void ConvertStencilOp(const SerializedStencilOp& parsed, BoundStateValue (&operation)[4]);
// One reference for the caller.
GloamtexProgramSet* BuildStageProgram(const SerializedProgram& parsed, int stage, int gpuProgramID,
                                      PropertyIdSet& passProperties, Shader* shader);
