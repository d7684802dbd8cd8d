/*
 * Runs the recorded start-up methods by following indices through stored tables. Registering the
 * class also hooks RunBeforeSceneLoadMethods into the scene-loaded callback, which on a first
 * scene load asks the manager to run its two before-scene lists, engine methods ahead of game
 * methods. Each list entry leads to a method record, from there to its class, and from there to
 * the assembly and namespace names, which are then resolved to a managed method. A broken link in
 * that chain skips the one method and the rest of the list still runs.
 */
#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr int16_t kLoadManagerVersion = 1;

// The first scene at start-up and the scene loader's other first-load mode.
bool IsFirstSceneLoadMode(int loadMode)
{
    return loadMode == 2 || loadMode == 4;
}

// Must name the same function as UnregisterBeforeSceneHook, or the callback would stay registered
// after clean-up.
void RegisterBeforeSceneHook()
{
    GlobalCallbacks::Get().sceneLoadedBeforeAwake.RegisterOnce(&RunBeforeSceneLoadMethods);
}

void UnregisterBeforeSceneHook()
{
    GlobalCallbacks::Get().sceneLoadedBeforeAwake.Unregister(&RunBeforeSceneLoadMethods);
}

// Stored indices are signed and come from data, so both ends are checked: in an array of 3,
// indices 0 to 2 give an element while -1 and 3 give null. The pointer is good only until the
// array changes.
template<typename T>
const T* ElementAt(const dynamic_array<T>& array, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < array.size() ? &array[static_cast<size_t>(index)] : nullptr;
}
}

constinit ClassTypeRecord RuntimeInitializeOnLoadManager::s_ClassTypeRecord{
    .base = &GlobalGameManager::s_ClassTypeRecord,
    .factory = &ObjectFactory<RuntimeInitializeOnLoadManager>,
    .className = "RuntimeInitializeOnLoadManager",
    .persistentTypeID = 300,
    .size = sizeof(RuntimeInitializeOnLoadManager)};

void RegisterClass_RuntimeInitializeOnLoadManager(ClassTypeRegistry& registry)
{
    // The hook is tied to the class registration, so it needs no manager object to exist;
    // RunBeforeSceneLoadMethods looks the manager up when it is called.
    registry.RegisterClass(ClassRegistration{&RuntimeInitializeOnLoadManager::s_ClassTypeRecord,
                                             &RegisterBeforeSceneHook, nullptr, &UnregisterBeforeSceneHook});
}

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager()
{
    Object* manager = GetGameManagerAt(kRuntimeInitializeOnLoadManagerSlot);
    // The class is checked before the cast, so a slot filled with another kind of manager counts
    // as empty.
    return manager != nullptr && manager->IsDerivedFrom(RuntimeInitializeOnLoadManager::s_ClassTypeRecord)
               ? static_cast<RuntimeInitializeOnLoadManager*>(manager)
               : nullptr;
}

void RunBeforeSceneLoadMethods(int32_t, AfterLoadQueue&, int loadMode)
{
    if (!IsFirstSceneLoadMode(loadMode))
        return;
    if (RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManager())
        manager->ExecuteInitializeOnLoad(true);
}

template<typename TransferFunction>
void RuntimeInitializeOnLoadManager::ClassInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_AssemblyNameIndex, "m_AssemblyNameIndex");
    transfer.Transfer(m_NamespaceIndex, "m_NamespaceIndex", kAlignBytesFlag);
    transfer.Transfer(m_ClassName, "m_ClassName", kAlignBytesFlag);
    transfer.Transfer(m_NumOfMethods, "m_NumOfMethods");
    transfer.Transfer(m_MethodIndex, "m_MethodIndex", kAlignBytesFlag);
    transfer.Transfer(m_IsFenraClass, "m_IsFenraClass", kAlignBytesFlag);
}

template<typename TransferFunction>
void RuntimeInitializeOnLoadManager::ClassMethodInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ClassIndex, "m_ClassIndex");
    transfer.Transfer(m_MethodName, "m_MethodName", kAlignBytesFlag);
    // The order of running comes from the index lists in Values; ExecuteMethodList does not
    // consult this number.
    transfer.Transfer(m_OrderNumber, "m_OrderNumber", kAlignBytesFlag);
}

RuntimeInitializeOnLoadManager::RuntimeInitializeOnLoadManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

// All four transfers below go through this one function, so writing, reading and the type tree
// agree on the order and alignment of the fields. A new field must be placed where the stored data
// has it.
template<typename TransferFunction>
void RuntimeInitializeOnLoadManager::TransferValues(TransferFunction& transfer)
{
    transfer.Transfer(m_Values.m_AssemblyNames, "m_AssemblyNames", kAlignBytesFlag);
    transfer.Transfer(m_Values.m_NamespaceNames, "m_NamespaceNames", kAlignBytesFlag);
    transfer.Transfer(m_Values.m_ClassInfos, "m_ClassInfos", kAlignBytesFlag);
    transfer.Transfer(m_Values.m_ClassMethodInfos, "m_ClassMethodInfos", kAlignBytesFlag);
    transfer.Transfer(m_Values.m_BeforeFenraMethodExecutionOrders, "m_BeforeFenraMethodExecutionOrders");
    transfer.Transfer(m_Values.m_AfterFenraMethodExecutionOrders, "m_AfterFenraMethodExecutionOrders");
    transfer.Transfer(m_Values.m_BeforeMethodExecutionOrders, "m_BeforeMethodExecutionOrders");
    transfer.Transfer(m_Values.m_AfterMethodExecutionOrders, "m_AfterMethodExecutionOrders", kAlignBytesFlag);
}

void RuntimeInitializeOnLoadManager::TransferStreamWrite(StreamWriteTransfer& transfer)
{
    // The base class's fields come first in the stream, and each of the four transfers keeps to
    // that.
    GlobalGameManager::TransferStreamWrite(transfer);
    TransferValues(transfer);
}

void RuntimeInitializeOnLoadManager::TransferStreamRead(StreamReadTransfer& transfer)
{
    GlobalGameManager::TransferStreamRead(transfer);
    TransferValues(transfer);
}

void RuntimeInitializeOnLoadManager::TransferTypeTree(TypeTreeBuildTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    // The type tree and the converting read state the same version constant, before the fields;
    // they must change together.
    transfer.SetVersion(kLoadManagerVersion);
    TransferValues(transfer);
}

void RuntimeInitializeOnLoadManager::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    GlobalGameManager::TransferConvertingRead(transfer);
    transfer.SetVersion(kLoadManagerVersion);
    TransferValues(transfer);
}

// The game list is copied only after the engine methods have run, so a change they make to it
// takes effect in this same call. A change a method makes to the list being run does not.
void RuntimeInitializeOnLoadManager::ExecuteInitializeOnLoad(bool beforeScene)
{
    // Copies: a method may change the lists.
    const dynamic_array<int32_t> engineMethods =
        beforeScene ? m_Values.m_BeforeFenraMethodExecutionOrders : m_Values.m_AfterFenraMethodExecutionOrders;
    ExecuteMethodList(engineMethods);
    const dynamic_array<int32_t> gameMethods =
        beforeScene ? m_Values.m_BeforeMethodExecutionOrders : m_Values.m_AfterMethodExecutionOrders;
    ExecuteMethodList(gameMethods);
}

void RuntimeInitializeOnLoadManager::ExecuteMethodList(const dynamic_array<int32_t>& order) const
{
    for (int32_t methodIndex : order)
        ExecuteMethod(methodIndex);
}

// For example, index 2 picks m_ClassMethodInfos[2]; if its m_ClassIndex is 0, m_ClassInfos[0]
// gives the class name and the two indices into the assembly and namespace names.
void RuntimeInitializeOnLoadManager::ExecuteMethod(int32_t methodIndex) const
{
    // Stored indices that point nowhere, like names that resolve to nothing, are skipped.
    const ClassMethodInfo* method = ElementAt(m_Values.m_ClassMethodInfos, methodIndex);
    if (method == nullptr)
        return;
    const ClassInfo* owner = ElementAt(m_Values.m_ClassInfos, method->m_ClassIndex);
    if (owner == nullptr)
        return;
    const core::string* assembly = ElementAt(m_Values.m_AssemblyNames, owner->m_AssemblyNameIndex);
    const core::string* namespaceName = ElementAt(m_Values.m_NamespaceNames, owner->m_NamespaceIndex);
    if (assembly == nullptr || namespaceName == nullptr)
        return;
    ScriptingMethodPtr found = FindScriptingMethod(assembly->c_str(), namespaceName->c_str(), owner->m_ClassName.c_str(),
                                                   method->m_MethodName.c_str());
    if (found == nullptr)
        return;
    // The data names what runs: only static methods without parameters are called.
    if (ScriptingMethodHasThis(found) || ScriptingMethodGetParameterCount(found) != 0)
    {
        // Refusing a method logs its class and name and returns, so the methods after it in the
        // list still run.
        ErrorString(FormatString("Refused to run '%s.%s' on load: only static methods without parameters run on load.",
                                 owner->m_ClassName.c_str(), method->m_MethodName.c_str()));
        return;
    }
    ScriptingInvocation invocation(found);
    // Nothing is read through the method and owner pointers after this call, since the invoked
    // code may change the arrays they point into.
    invocation.Invoke();
}
