/*
 * Answers the pass-application steps with fixed values: both keys are 0, no state objects are
 * made, and applying a pass only clears the caller's program list before returning -1.
 */
#include "Runtime/Shaders/Materials/MaterialPassApplication.h"

#include "Runtime/Shaders/Materials/Material.h"

uint32_t ComputeMaterialStateKey(const GloamtexShader&, const ShaderPropertySheet&, const ShaderPropertySheet*)
{
    return 0;
}

uint32_t ComputeMaterialShadowCasterHash(const GloamtexPass&, const ShaderKeywordSet&, const ShaderPropertySheet&)
{
    return 0;
}

void PrepareMaterialStateObjects(GloamtexShader&, uint32_t, const ShaderPropertySheet&, const ShaderPropertySheet*)
{
}

int ApplyPassWithState(GloamtexPass&, uint32_t, const ShaderPropertySheet&, PassApplyContext&, Shader&,
                       const MaterialPassArguments& arguments)
{
    // The list is optional; when given, entries left in it are nulled.
    if (arguments.appliedPrograms != nullptr)
    {
        for (int stage = 0; stage < 6; ++stage)
            arguments.appliedPrograms[stage] = nullptr;
    }
    return -1;
}
