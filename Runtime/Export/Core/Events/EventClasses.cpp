/*
 * Tells the serialization which older field names of the event classes stand for today's fields,
 * by walking one constant table from an initializer that runs at startup.
 */
#include "Runtime/Export/Core/Events/EventClasses.h"

#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"

namespace FenraEngine::Events
{
namespace
{
struct Rename
{
    const char* typeName;
    const char* oldName;
    const char* newName;
};
// Several old names may lead to one field: both m_Enabled and enabled end in m_CallState.
// FenraEventBase and FenraEvent need a row each, because a rename is registered under a type name.
constexpr Rename kRenames[] = {
    {"ArgumentCache", "objectArgument", "m_ObjectArgument"},
    {"ArgumentCache", "objectArgumentAssemblyTypeName", "m_ObjectArgumentAssemblyTypeName"},
    {"ArgumentCache", "intArgument", "m_IntArgument"},
    {"ArgumentCache", "floatArgument", "m_FloatArgument"},
    {"ArgumentCache", "stringArgument", "m_StringArgument"},
    {"PersistentCall", "instance", "m_Target"},
    {"PersistentCall", "methodName", "m_MethodName"},
    {"PersistentCall", "mode", "m_Mode"},
    {"PersistentCall", "arguments", "m_Arguments"},
    {"PersistentCall", "m_Enabled", "m_CallState"},
    {"PersistentCall", "enabled", "m_CallState"},
    {"PersistentCallGroup", "m_Listeners", "m_Calls"},
    {"FenraEventBase", "m_PersistentListeners", "m_PersistentCalls"},
    {"FenraEvent", "m_PersistentListeners", "m_PersistentCalls"},
};

// Adapts the function to the initializer's callback signature; the argument is unused.
void RegisterRenames(void*)
{
    RegisterEventFieldRenames();
}
// After the serialization's registries, which runtime statics make at order 0.
const RegisterRuntimeInitializeAndCleanup s_RenamesInitializer(&RegisterRenames, nullptr, 1);
}

void RegisterEventFieldRenames()
{
    // The strings are literals, so their pointers stay valid for the whole run.
    for (const Rename& rename : kRenames)
        RegisterFieldRename(rename.typeName, rename.oldName, rename.newName);
}
}
