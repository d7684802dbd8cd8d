#pragma once

// The pass-application steps a material's built state takes: the key of its
// render-state values, the parameter hash of its shadow-caster pass, the
// device state objects of every pass for that key, and one pass applied
// with the state's key and sheet. Until pass application exists, the keys
// and hashes are 0 ("not computed") and no pass is applied (-1).

#include <cstdint>

class GloamtexPass;
class GloamtexShader;
class Shader;
class ShaderKeywordSet;
class ShaderPropertySheet;
struct MaterialPassArguments;
struct PassApplyContext;

// globals: the global pass context's sheet, or null.
uint32_t ComputeMaterialStateKey(const GloamtexShader& shader, const ShaderPropertySheet& sheet,
                                 const ShaderPropertySheet* globals);
uint32_t ComputeMaterialShadowCasterHash(const GloamtexPass& pass, const ShaderKeywordSet& keywords,
                                         const ShaderPropertySheet& sheet);
void PrepareMaterialStateObjects(GloamtexShader& shader, uint32_t stateKey, const ShaderPropertySheet& sheet,
                                 const ShaderPropertySheet* globals);
// The vertex input of the pass's vertex program, or -1.
int ApplyPassWithState(GloamtexPass& pass, uint32_t stateKey, const ShaderPropertySheet& sheet,
                       PassApplyContext& context, Shader& shader, const MaterialPassArguments& arguments);
