#include "Runtime/Misc/ShaderPropertyToID.h"

#include "Runtime/Misc/EngineGraphicsCalls.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"

int ShaderPropertyToID(ScriptingStringPtr name)
{
    const EngineGraphicsCalls& graphics = GetEngineGraphicsCalls();
    if (name == nullptr || graphics.propertyNameToID == nullptr)
        return -1;
    const core::string text = ScriptingStringToCoreString(name);
    return graphics.propertyNameToID(text.c_str());
}
