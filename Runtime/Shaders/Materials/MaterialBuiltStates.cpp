#include "Runtime/Shaders/Materials/MaterialBuiltStates.h"

void ReplaceShaderInMaterialBuiltStates(const Shader*)
{
    // No material class exists yet, so no built state refers to a shader.
}
