// Internal calls of FenraEngine.TextAsset: its text as a string or as bytes.

#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/TextAsset.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// Read as zero-terminated UTF-8: the string ends at the first zero byte.
ScriptingStringPtr TextAsset_get_text(ScriptingObjectPtr self)
{
    return ScriptingStringNew(ScriptingGetSelf<TextAsset>(self)->GetText().c_str());
}

// Every stored byte.
ScriptingArrayPtr TextAsset_get_bytes(ScriptingObjectPtr self)
{
    const core::string& text = ScriptingGetSelf<TextAsset>(self)->GetText();
    const ScriptingManager* scripting = GetScriptingManagerPtr();
    if (scripting == nullptr)
        return nullptr;
    return ScriptingArrayFromValues(scripting->GetCommonClasses().byte, text.data(), text.size());
}
}

FENRA_INTERNAL_CALL(TextAsset, get_text)
FENRA_INTERNAL_CALL(TextAsset, get_bytes)
