// Internal calls of FenraEngine.ProceduralMaterial: its graph's inputs by
// name, the rebuild of its textures and the processors the procedural
// system computes on.

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// Lets scripts read and write a procedural material's inputs by name and ask for its textures to
// be generated again. Reads look the input up and fall back to zero or null when the name is
// unknown; writes build a whole value and hand it to the material with the name. Setting an input
// does not request a rebuild here: the script does that separately, either returning at once or
// waiting for the procedural system. The processor setting belongs to that shared system and not
// to one material.
ProceduralMaterial& ProceduralSelf(ScriptingObjectPtr self)
{
    return *ScriptingGetSelf<ProceduralMaterial>(self);
}

const SubstanceInput* FindProceduralInput(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // Null means the graph has no input of that name, and each caller has to handle it. The
    // pointer is to the material's own input, so it is read at once and not stored.
    return ProceduralSelf(self).FindInput(ScriptingStringToCoreString(name));
}

// The parameter is a reference to an array of exactly four floats, so a longer list does not
// compile and the copy below cannot run past the value's scalars.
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
    // A single float occupies the first component and the rest are cleared: 0.5 is stored as 0.5,
    // 0, 0, 0, and the getter reads component 0 back.
    SetProceduralScalars(self, name, {value, 0, 0, 0});
}

void ProceduralMaterial_INTERNAL_CALL_GetProceduralVector(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                          Vector4f* value)
{
    // The four components are returned whatever the kind of the input, so one set as a float reads
    // back with zeros after the first.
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

ScriptingObjectPtr ProceduralMaterial_GetProceduralTexture(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    const SubstanceInput* input = FindProceduralInput(self, name);
    // The input holds a reference that is resolved to the native texture by the cast; the script
    // then gets that texture's managed object.
    return input != nullptr ? GetOrCreateScriptingObject(static_cast<Texture2D*>(input->value.texture)) : nullptr;
}

void ProceduralMaterial_SetProceduralTexture(ScriptingObjectPtr self, ScriptingStringPtr name,
                                             ScriptingObjectPtr texture)
{
    SubstanceValue value;
    const Texture2D* native = ScriptingObjectArgument<Texture2D>(texture);
    // The texture is recorded by instance ID and not by pointer. A null argument stores ID 0,
    // which clears the reference.
    value.texture.SetInstanceID(native != nullptr ? native->GetInstanceID() : 0);
    ProceduralSelf(self).SetInputValue(ScriptingStringToCoreString(name), value);
}

int ProceduralMaterial_HasProceduralProperty(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    return FindProceduralInput(self, name) != nullptr ? 1 : 0;
}

// A frozen material's refusal is the script's exception (the engine's own callers only log it).
void RequestRebuild(ProceduralMaterial& material, const char* operationName)
{
    // No return follows the raise, so it is the exception leaving this function that keeps a
    // frozen material from reaching the request below.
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
    // The name is passed so that the exception text shows the method the script really called.
    RequestRebuild(ProceduralSelf(self), "RebuildTexturesImmediately");
    // The wait is on the whole system, so work queued for other materials can lengthen it. Without
    // a system the call returns right after the request.
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->WaitUntilIdle();
}

int ProceduralMaterial_get_isProcessing(ScriptingObjectPtr self)
{
    // Counts requests still outstanding, so it stays 1 until the last of several has finished.
    return ProceduralSelf(self).GetPendingGenerations() > 0 ? 1 : 0;
}

// The system's numbers: 0 every processor, 1 one, 2 half of them; the system is made at start-up.
int ProceduralMaterial_get_substanceProcessorUsage()
{
    const SubstanceSystem* system = GetSubstanceSystem();
    // With no system the answer is 0, the same number as for every processor.
    return system != nullptr ? system->GetProcessorUse() : 0;
}

void ProceduralMaterial_set_substanceProcessorUsage(int usage)
{
    // The number is passed on unchecked, and is dropped when there is no system to take it.
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->SetProcessorUse(usage);
}
}

FENRA_INTERNAL_CALL(ProceduralMaterial, GetProceduralFloat)
FENRA_INTERNAL_CALL(ProceduralMaterial, SetProceduralFloat)
FENRA_INTERNAL_CALL(ProceduralMaterial, INTERNAL_CALL_GetProceduralVector)
FENRA_INTERNAL_CALL(ProceduralMaterial, INTERNAL_CALL_SetProceduralVector)
FENRA_INTERNAL_CALL(ProceduralMaterial, GetProceduralTexture)
FENRA_INTERNAL_CALL(ProceduralMaterial, SetProceduralTexture)
FENRA_INTERNAL_CALL(ProceduralMaterial, HasProceduralProperty)
FENRA_INTERNAL_CALL(ProceduralMaterial, RebuildTextures)
FENRA_INTERNAL_CALL(ProceduralMaterial, RebuildTexturesImmediately)
FENRA_INTERNAL_CALL(ProceduralMaterial, get_isProcessing)
FENRA_INTERNAL_CALL(ProceduralMaterial, get_substanceProcessorUsage)
FENRA_INTERNAL_CALL(ProceduralMaterial, set_substanceProcessorUsage)
