// Internal calls of FenraEngine.Shader (property ids and the global keywords)
// and of FenraEngine.ShaderVariantCollection.

#include "Runtime/Misc/ShaderPropertyToID.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Shaders/Materials/ShaderVariantCollection.h"
#include "Runtime/Shaders/Materials/PassApplyContext.h"
#include "Runtime/Shaders/Runtime/ShaderKeywordRegistry.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
int Shader_PropertyToID(ScriptingStringPtr name)
{
    return ShaderPropertyToID(name);
}

// Neither checks whether any shader uses the keyword.
void SetGlobalKeyword(ScriptingStringPtr name, bool enabled)
{
    if (gGlobalPassApplyContext == nullptr)
        return;
    const int index = ShaderKeywordRegistry::Register(ScriptingStringToCoreString(name).c_str());
    if (enabled)
        gGlobalPassApplyContext->keywords.Enable(index);
    else
        gGlobalPassApplyContext->keywords.Disable(index);
}

void Shader_EnableKeyword(ScriptingStringPtr name)
{
    SetGlobalKeyword(name, true);
}

void Shader_DisableKeyword(ScriptingStringPtr name)
{
    SetGlobalKeyword(name, false);
}

void ShaderVariantCollection_WarmUp(ScriptingObjectPtr self)
{
    ScriptingGetSelf<ShaderVariantCollection>(self)->WarmUp();
}
}

FENRA_INTERNAL_CALL(Shader, PropertyToID)
FENRA_INTERNAL_CALL(Shader, EnableKeyword)
FENRA_INTERNAL_CALL(Shader, DisableKeyword)
FENRA_INTERNAL_CALL(ShaderVariantCollection, WarmUp)
