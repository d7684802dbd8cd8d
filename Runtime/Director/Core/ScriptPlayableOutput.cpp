/*
 * Looks up the managed class for this output, giving null while no core scripting classes exist.
 */
#include "Runtime/Director/Core/ScriptPlayableOutput.h"

#include "Runtime/Scripting/CoreScriptingClasses.h"

ScriptingClassPtr ScriptPlayableOutput::GetManagedType() const
{
    const CoreScriptingClasses* classes = GetCoreScriptingClasses();
    return classes != nullptr ? classes->scriptPlayableOutput : nullptr;
}
