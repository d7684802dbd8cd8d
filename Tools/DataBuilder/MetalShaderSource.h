#pragma once

// The Metal device's form of a shader variant: the variant's GLSL ES text
// (shared text, "#ifdef VERTEX" and "#ifdef FRAGMENT" blocks, its keyword
// defines) made into Vulkan GLSL for the device's library compiler, with the
// parameters the device binds by:
// - the loose uniforms of a stage become one std140 block, "VGlobals" (set 0)
//   or "FGlobals" (set 1) at binding 0, their offsets the parameters' indices;
// - uniform blocks keep their std140 layout at the next bindings of the
//   stage's set, a struct array member becoming a struct parameter; instance
//   arrays (sized FENRA_RUNTIME_INSTANCING_ARRAY_SIZE) get a fixed size, as
//   many elements as fit in 16 KB, since this device does not size them at run time;
// - samplers go to set 2, binding n for texture index n (both stages see the set);
// - the fragment stage's storage buffers (random-write targets) go to set 3,
//   keeping their binding: the slot they are bound at;
// - images (random-write textures) go to set 4, keeping their binding (slot);
// - vertex inputs take locations in order, each bound to its vertex channel;
//   varyings take the vertex output's location of the same name;
// - gl_VertexID and gl_InstanceID become their Vulkan forms.
// The text's conditionals are evaluated (only "defined" tests), so that each
// stage keeps the declarations its variant uses; FENRA_REVERSED_Z is defined,
// since the device stores depth reversed.

#include <string>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Shaders/Serialized/SerializedSubProgram.h"

struct MetalShaderVariant
{
    // One source with both stage blocks, "#version 450" first.
    std::string source;
    SerializedSubProgram vertex;
    SerializedSubProgram fragment;
};

// False with the reason (a declaration this form cannot place) in error.
bool MakeMetalShaderVariant(const std::string& variantText, MetalShaderVariant& variant, core::string& error);
// The program data of one stage: the source's offset, the entry point's name
// ("vertex" or "fragment") with its NUL, then the source.
dynamic_array<uint8_t> MetalProgramCode(const std::string& source, const char* entryPoint);
