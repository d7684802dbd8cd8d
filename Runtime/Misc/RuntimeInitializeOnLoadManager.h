#pragma once

// The static managed methods that game and engine code mark to run once at
// start-up, before the first scene's objects are awakened or after the first
// scene is loaded. The build records them in execution order; at run time
// the manager only resolves the names and calls them in that order.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/GameManager.h"

class AfterLoadQueue;

class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    struct ClassInfo
    {
        static const char* GetTypeString() { return "ClassInfo"; }
        template<typename TransferFunction>
        void Transfer(TransferFunction& transfer);

        int32_t m_AssemblyNameIndex = 0;
        int32_t m_NamespaceIndex = 0;
        core::string m_ClassName;
        int32_t m_NumOfMethods = 0;
        int32_t m_MethodIndex = 0;
        bool m_IsFenraClass = false;
    };

    struct ClassMethodInfo
    {
        static const char* GetTypeString() { return "ClassMethodInfo"; }
        template<typename TransferFunction>
        void Transfer(TransferFunction& transfer);

        int32_t m_ClassIndex = 0;
        core::string m_MethodName;
        int32_t m_OrderNumber = 0;
    };

    // The stored fields, in stored order; the four lists index the method infos.
    struct Values
    {
        dynamic_array<core::string> m_AssemblyNames;
        dynamic_array<core::string> m_NamespaceNames;
        dynamic_array<ClassInfo> m_ClassInfos;
        dynamic_array<ClassMethodInfo> m_ClassMethodInfos;
        dynamic_array<int32_t> m_BeforeFenraMethodExecutionOrders;
        dynamic_array<int32_t> m_AfterFenraMethodExecutionOrders;
        dynamic_array<int32_t> m_BeforeMethodExecutionOrders;
        dynamic_array<int32_t> m_AfterMethodExecutionOrders;
    };

    RuntimeInitializeOnLoadManager(MemLabelId label, ObjectCreationMode mode);

    void TransferStreamWrite(StreamWriteTransfer& transfer) override;
    void TransferStreamRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // Runs the engine list, then the game list, of that side.
    void ExecuteInitializeOnLoad(bool beforeScene);

    const Values& GetValues() const { return m_Values; }
    // For the data builder and tests.
    Values& EditValues() { return m_Values; }

private:
    template<typename TransferFunction>
    void TransferValues(TransferFunction& transfer);
    void ExecuteMethodList(const dynamic_array<int32_t>& order) const;
    void ExecuteMethod(int32_t methodIndex) const;

    Values m_Values;
};

// The manager of slot 18, or null.
RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager();

// The scene loader's before-awake hook: runs the before-scene methods for
// the first scene load (modes 2 and 4).
void RunBeforeSceneLoadMethods(int32_t scene, AfterLoadQueue& queue, int loadMode);
