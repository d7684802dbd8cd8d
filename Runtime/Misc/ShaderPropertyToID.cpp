#include "Runtime/Misc/ShaderPropertyToID.h"

#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

int ShaderPropertyToID(ScriptingStringPtr name)
{
    if (name == nullptr)
        return FastPropertyName::kNotInitialized;
    const core::string text = ScriptingStringToCoreString(name);
    return FastPropertyName::GetID(text.c_str());
}
