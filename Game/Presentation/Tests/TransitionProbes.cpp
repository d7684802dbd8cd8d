/*
 * Describes FinishedCounter to the runtime in constant tables and registers them as a one-class
 * assembly the first time RegisterTransitionProbes is called.
 */
#include "Game/Presentation/Tests/TransitionProbes.h"

#include "Platform/Orrery/Registration.h"

namespace transition_test
{
namespace
{
const orrery::FieldDefinition kCounterFields[] = {
    ORRERY_FIELD(FinishedCounter, finishedCount, orrery::kFieldPublic | orrery::kFieldNotSerialized)};
const orrery::MethodDefinition kCounterMethods[] = {ORRERY_METHOD(FinishedCounter, OnFinished)};
const orrery::ClassDefinition kProbeClasses[] = {
    {.namespaceName = "", .name = "FinishedCounter", ORRERY_CLASS(FinishedCounter),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = kCounterFields, .methods = kCounterMethods},
};
const orrery::AssemblyDefinition kProbeAssembly{"TransitionTests", kProbeClasses};
}

void RegisterTransitionProbes()
{
    // A function-local static is initialised once, so repeated calls register the assembly a
    // single time; the comma yields true whatever RegisterAssembly returns.
    static const bool s_Registered = (orrery::RegisterAssembly(kProbeAssembly), true);
    (void)s_Registered;
}
}
