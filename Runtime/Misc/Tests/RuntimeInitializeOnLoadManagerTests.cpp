/*
 * Checks that methods listed in a RuntimeInitializeOnLoadManager are found through its tables and
 * run in list order. Two small assemblies are registered, a script domain is opened over them, and
 * Describe fills the tables, so that a test only writes lists of indices into the method table.
 * Methods that complete append their name to one global vector, which the tests compare with the
 * expected calls. The last test runs no methods and sends the tables through both ways of reading
 * stored data.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Scripting/ScriptingClassCacheCallbacks.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedScriptDomain.h"

namespace run_on_load_test
{
using namespace orrery;

// Global because the script methods have no access to the fixture. SetUp empties it, so that no
// test sees the calls of another.
std::vector<std::string> g_Calls;

class Boot : public orrery::Object
{
public:
    static void Early() { g_Calls.push_back("Early"); }
    static void Late() { g_Calls.push_back("Late"); }
    static void Inherited() { g_Calls.push_back("Inherited"); }
    // Leaves no entry in g_Calls, so that its run shows only through the logged exception text.
    static void Throws() { ThrowNew<InvalidOperationException>("boot failed"); }
    // This one needs an argument and Member needs an instance, which a call on load does not have;
    // the tests expect both to be refused.
    static void WithCount(int32_t count) { g_Calls.push_back("WithCount " + std::to_string(count)); }
    void Member() { g_Calls.push_back("Member"); }
};

// Declares no methods of its own: a lookup of Inherited on this class succeeds only if the search
// goes on to the parent.
class Derived : public Boot
{
};

class EngineSetup : public orrery::Object
{
public:
    static void Prepare() { g_Calls.push_back("Prepare"); }
};

const MethodDefinition kBootMethods[] = {
    ORRERY_METHOD(Boot, Early),  ORRERY_METHOD(Boot, Late),      ORRERY_METHOD(Boot, Inherited),
    ORRERY_METHOD(Boot, Throws), ORRERY_METHOD(Boot, WithCount), ORRERY_METHOD(Boot, Member),
};
// The Derived row has no method table, so its parent pointer is the only way to the methods of
// Boot. The class name Absent used in Describe deliberately has no row.
const ClassDefinition kGameClasses[] = {
    {.namespaceName = "Ridge", .name = "Boot", ORRERY_CLASS(Boot), .parent = &ClassOf<orrery::Object>, .methods = kBootMethods},
    {.namespaceName = "Ridge", .name = "Derived", ORRERY_CLASS(Derived), .parent = &ClassOf<Boot>},
};
const MethodDefinition kEngineMethods[] = {ORRERY_METHOD(EngineSetup, Prepare)};
const ClassDefinition kEngineClasses[] = {
    {.namespaceName = "", .name = "EngineSetup", ORRERY_CLASS(EngineSetup), .parent = &ClassOf<orrery::Object>,
     .methods = kEngineMethods},
};
// The names here carry no .dll suffix, while the domain and the manager's table use them with it;
// a rename has to be made in all three places.
const AssemblyDefinition kGameAssembly{"Game", kGameClasses};
const AssemblyDefinition kEngineAssembly{"FenraEngine.CoreModule", kEngineClasses};

class RuntimeInitializeOnLoadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterAssembly(kEngineAssembly);
        RegisterAssembly(kGameAssembly);
        // A failure here ends SetUp, and the test body is then skipped, but TearDown still runs;
        // resetting the empty m_Domain does nothing.
        ASSERT_NE(orrery_api_start_runtime("Run On Load Domain"), nullptr);
        // Managed classes are found through the domain's assemblies.
        m_Domain = std::make_unique<ScopedScriptDomain>(
            std::initializer_list<const char*>{"FenraEngine.CoreModule.dll", "Game.dll"});
        g_Calls.clear();
        Describe();
    }
    void TearDown() override
    {
        m_Domain.reset();
        // Comes after the domain has gone and before the runtime stops, so that no cached class is
        // carried into the runtime of the next test.
        InvokeScriptingClassCacheClearCallbacks();
        orrery_api_stop_runtime();
    }

    // Assemblies: 0 the engine's, 1 the game's. Methods: 0 Prepare, 1 Early,
    // 2 Late, 3 Inherited (through Derived), 4 Missing, 5 Throws, 6 WithCount, 7 Member.
    void Describe()
    {
        using Manager = RuntimeInitializeOnLoadManager;
        // The tables refer to each other by position. Method 3, for example, has class index 2,
        // which is Derived, and that has assembly 1, Game.dll, and namespace 1, Ridge.
        Manager::Values& values = manager->EditValues();
        values.m_AssemblyNames.push_back(core::string("FenraEngine.CoreModule.dll"));
        values.m_AssemblyNames.push_back(core::string("Game.dll"));
        values.m_NamespaceNames.push_back(core::string(""));
        values.m_NamespaceNames.push_back(core::string("Ridge"));
        values.m_ClassInfos.push_back(ClassInfo(0, 0, "EngineSetup", true));
        values.m_ClassInfos.push_back(ClassInfo(1, 1, "Boot", false));
        values.m_ClassInfos.push_back(ClassInfo(1, 1, "Derived", false));
        // Registered in no assembly, so that method 4, which refers to it, cannot be resolved.
        values.m_ClassInfos.push_back(ClassInfo(1, 1, "Absent", false));
        const struct
        {
            int32_t classIndex;
            const char* name;
        } methods[] = {{0, "Prepare"}, {1, "Early"},  {1, "Late"},      {2, "Inherited"},
                       {3, "Missing"}, {1, "Throws"}, {1, "WithCount"}, {1, "Member"}};
        // The position in this list is the number the execution orders use. A new method belongs
        // at the end, or the numbers in the tests would mean other methods.
        for (const auto& method : methods)
        {
            Manager::ClassMethodInfo info;
            info.m_ClassIndex = method.classIndex;
            info.m_MethodName = method.name;
            values.m_ClassMethodInfos.push_back(info);
        }
    }

    static RuntimeInitializeOnLoadManager::ClassInfo ClassInfo(int32_t assembly, int32_t namespaceIndex,
                                                               const char* name, bool isEngine)
    {
        RuntimeInitializeOnLoadManager::ClassInfo info;
        info.m_AssemblyNameIndex = assembly;
        info.m_NamespaceIndex = namespaceIndex;
        info.m_ClassName = name;
        info.m_IsFenraClass = isEngine;
        return info;
    }

    // Made with the fixture, so it exists before SetUp calls Describe and is still there after
    // TearDown has stopped the runtime.
    ScopedManager<RuntimeInitializeOnLoadManager> manager{kRuntimeInitializeOnLoadManagerSlot};
    std::unique_ptr<ScopedScriptDomain> m_Domain;
};

TEST_F(RuntimeInitializeOnLoadTest, EngineMethodsRunBeforeGameMethodsInTheirListOrder)
{
    RuntimeInitializeOnLoadManager::Values& values = manager->EditValues();
    // The order 2, 1, 3 means Late, Early, Inherited. It differs from the order of the method
    // table, so the result shows that the list decides.
    values.m_BeforeMethodExecutionOrders = dynamic_array<int32_t>({2, 1, 3}, kMemTest);
    values.m_BeforeFenraMethodExecutionOrders = dynamic_array<int32_t>({0}, kMemTest);
    values.m_AfterMethodExecutionOrders = dynamic_array<int32_t>({1}, kMemTest);
    // True runs the two before lists, with the engine's first; false runs the after lists, of
    // which only the game's is filled.
    manager->ExecuteInitializeOnLoad(true);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"Prepare", "Late", "Early", "Inherited"}));
    g_Calls.clear();
    manager->ExecuteInitializeOnLoad(false);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"Early"}));
}

TEST_F(RuntimeInitializeOnLoadTest, MissingThrowingAndRefusedMethodsLeaveTheOthersRunning)
{
    // Only 1 and 2 can complete. Entry 4 has no class, 5 throws, 6 wants an argument, 7 wants an
    // instance, and 99 and -1 lie outside the eight methods. The good entry 2 stands last, so
    // reaching it proves that nothing before it ended the run.
    manager->EditValues().m_AfterMethodExecutionOrders = dynamic_array<int32_t>({4, 1, 5, 6, 7, 99, -1, 2}, kMemTest);
    LogCapture log;
    manager->ExecuteInitializeOnLoad(false);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"Early", "Late"}));
    EXPECT_TRUE(log.HasMessage("boot failed"));
    EXPECT_TRUE(log.HasMessage("Refused to run 'Boot.WithCount' on load"));
    EXPECT_TRUE(log.HasMessage("Refused to run 'Boot.Member' on load"));
    // A method that cannot be found is passed over without its name being logged, unlike one that
    // is found and refused.
    EXPECT_FALSE(log.HasMessage("Missing"));
}

TEST_F(RuntimeInitializeOnLoadTest, TheBeforeSceneHookRunsOnlyForTheFirstSceneModes)
{
    manager->EditValues().m_BeforeMethodExecutionOrders = dynamic_array<int32_t>({1}, kMemTest);
    // The hook never looks at the scene's objects.
    alignas(16) unsigned char unusedQueue[16] = {};
    AfterLoadQueue& queue = *reinterpret_cast<AfterLoadQueue*>(unusedQueue);
    // These modes must leave the list alone, while 2 and 4 below must each run it once, which
    // gives Early twice.
    for (int mode : {0, 1, 3})
        RunBeforeSceneLoadMethods(1, queue, mode);
    EXPECT_TRUE(g_Calls.empty());
    RunBeforeSceneLoadMethods(1, queue, 2);
    RunBeforeSceneLoadMethods(1, queue, 4);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"Early", "Early"}));
}

TEST_F(RuntimeInitializeOnLoadTest, TheListsRoundTripThroughTheStreamAndTheConvertingRead)
{
    manager->EditValues().m_AfterFenraMethodExecutionOrders = dynamic_array<int32_t>({0}, kMemTest);
    manager->EditValues().m_BeforeMethodExecutionOrders = dynamic_array<int32_t>({3, 1}, kMemTest);
    // Distinct values in the middle of the tables show whether the records before and after them
    // keep their boundaries; the negative one also checks the sign.
    manager->EditValues().m_ClassInfos[1].m_NumOfMethods = 6;
    manager->EditValues().m_ClassMethodInfos[2].m_OrderNumber = -5;
    StoredForm stored = StoreObject(*manager);
    EXPECT_EQ(stored.tree.Root().Node().version, 1);
    EXPECT_STREQ(stored.tree.Root().FindByPath("m_ClassInfos.Array.data").TypeName(), "ClassInfo");
    EXPECT_FALSE(stored.tree.Root().FindByPath("m_ClassInfos.Array.data.m_IsFenraClass").IsEmpty());

    // The plain read goes by byte layout and must use up exactly the stored bytes. The converting
    // read goes by the stored type tree, so only its values are checked.
    for (bool converting : {false, true})
    {
        SCOPED_TRACE(converting);
        // A new manager for each pass, so that the second read cannot succeed on values left by
        // the first.
        ScopedManager<RuntimeInitializeOnLoadManager> read{kRuntimeInitializeOnLoadManagerSlot};
        if (converting)
            ConvertingReadObject(stored, *read);
        else
            EXPECT_EQ(StreamReadObject(stored, *read), stored.bytes.size());
        const RuntimeInitializeOnLoadManager::Values& values = read->GetValues();
        ASSERT_EQ(values.m_ClassInfos.size(), 4u);
        EXPECT_EQ(values.m_ClassInfos[1].m_ClassName, "Boot");
        EXPECT_EQ(values.m_ClassInfos[1].m_NumOfMethods, 6);
        EXPECT_TRUE(values.m_ClassInfos[0].m_IsFenraClass);
        ASSERT_EQ(values.m_ClassMethodInfos.size(), 8u);
        EXPECT_EQ(values.m_ClassMethodInfos[2].m_OrderNumber, -5);
        EXPECT_EQ(values.m_ClassMethodInfos[6].m_MethodName, "WithCount");
        EXPECT_EQ(values.m_AssemblyNames[1], "Game.dll");
        ASSERT_EQ(values.m_BeforeMethodExecutionOrders.size(), 2u);
        EXPECT_EQ(values.m_BeforeMethodExecutionOrders[0], 3);
        ASSERT_EQ(values.m_AfterFenraMethodExecutionOrders.size(), 1u);
    }
}
}
