// Internal calls of FenraEngine.ProceduralMaterial: its graph's inputs by
// name, and the rebuild of its textures by the procedural system.

#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
ProceduralMaterial& ProceduralSelf(ScriptingObjectPtr self)
{
    return *ScriptingGetSelf<ProceduralMaterial>(self);
}

const SubstanceInput* FindProceduralInput(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    return ProceduralSelf(self).FindInput(ScriptingStringToCoreString(name));
}

void SetProceduralScalars(ScriptingObjectPtr self, ScriptingStringPtr name, const float (&scalars)[4])
{
    SubstanceValue value;
    std::copy(std::begin(scalars), std::end(scalars), value.scalar);
    ProceduralSelf(self).SetInputValue(ScriptingStringToCoreString(name), value);
}

float ProceduralMaterial_GetProceduralFloat(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    const SubstanceInput* input = FindProceduralInput(self, name);
    return input != nullptr ? input->value.scalar[0] : 0.0f;
}

void ProceduralMaterial_SetProceduralFloat(ScriptingObjectPtr self, ScriptingStringPtr name, float value)
{
    SetProceduralScalars(self, name, {value, 0, 0, 0});
}

void ProceduralMaterial_INTERNAL_CALL_GetProceduralVector(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                          Vector4f* value)
{
    const SubstanceInput* input = FindProceduralInput(self, name);
    *value = input != nullptr ? Vector4f(input->value.scalar[0], input->value.scalar[1], input->value.scalar[2],
                                         input->value.scalar[3])
                              : Vector4f(0, 0, 0, 0);
}

void ProceduralMaterial_INTERNAL_CALL_SetProceduralVector(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                          const Vector4f* value)
{
    SetProceduralScalars(self, name, {value->x, value->y, value->z, value->w});
}

int ProceduralMaterial_HasProceduralProperty(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    return FindProceduralInput(self, name) != nullptr ? 1 : 0;
}

// A frozen material's refusal is the script's exception (the engine's own callers only log it).
void RequestRebuild(ProceduralMaterial& material, const char* operationName)
{
    if ((material.GetFlags() & kProceduralFrozen) != 0)
        RaiseInvalidOperationException(
            "ProceduralMaterial %s has been frozen with FreezeAndReleaseSourceData() and %s() cannot be used anymore.",
            material.GetName(), operationName);
    material.RequestGeneration();
}

void ProceduralMaterial_RebuildTextures(ScriptingObjectPtr self)
{
    RequestRebuild(ProceduralSelf(self), "RebuildTextures");
}

void ProceduralMaterial_RebuildTexturesImmediately(ScriptingObjectPtr self)
{
    RequestRebuild(ProceduralSelf(self), "RebuildTexturesImmediately");
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->WaitUntilIdle();
}

int ProceduralMaterial_get_isProcessing(ScriptingObjectPtr self)
{
    return ProceduralSelf(self).GetPendingGenerations() > 0 ? 1 : 0;
}
}

FENRA_INTERNAL_CALL(ProceduralMaterial, GetProceduralFloat)
FENRA_INTERNAL_CALL(ProceduralMaterial, SetProceduralFloat)
FENRA_INTERNAL_CALL(ProceduralMaterial, INTERNAL_CALL_GetProceduralVector)
FENRA_INTERNAL_CALL(ProceduralMaterial, INTERNAL_CALL_SetProceduralVector)
FENRA_INTERNAL_CALL(ProceduralMaterial, HasProceduralProperty)
FENRA_INTERNAL_CALL(ProceduralMaterial, RebuildTextures)
FENRA_INTERNAL_CALL(ProceduralMaterial, RebuildTexturesImmediately)
FENRA_INTERNAL_CALL(ProceduralMaterial, get_isProcessing)
