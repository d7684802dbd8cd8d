#pragma once

// What the shader asset asks of the materials when a shader goes or falls
// back: every live material gets its own built state, and those whose state
// uses the shader (null: no shader) move to the loaded error shader.
class Shader;

void ReplaceShaderInMaterialBuiltStates(const Shader* shader);
