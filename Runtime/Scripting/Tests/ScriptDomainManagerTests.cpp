/*
 * Starts and stops the scripting runtime and checks the ScriptDomainManager that works on top of
 * it. The first test runs the start itself and needs a process in which no runtime is running; the
 * fixture tests then load a manager from a list of assembly names and look classes up through it.
 * Loading also runs the managed start-up methods, fills the two tables of well-known classes and
 * calls the set-up callbacks. The last test covers the stored form. Runtime, command line, manager
 * table and callback lists are shared by the whole process, so tests undo what they change there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/Tests/ObjectFileSupport.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/Scripting/ScriptingClassCacheCallbacks.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/Tests/ScriptingTestSupport.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerClasses.h"

namespace
{
using namespace scripting_test;

// The native side of the managed startupValue getter. 0.25 has an exact float form, so the test
// can compare with plain equality.
float StartupValue()
{
    return 0.25f;
}

TEST(ScriptingRuntimeStartTest, CallsRegisteredBeforeTheRootDomainResolveAndDeepProfilingIsRead)
{
    RegisterScriptingTestAssemblies();
    ASSERT_FALSE(orrery_api_is_running());
    // Registered while no runtime exists, so the entry has to be kept until the root domain is
    // created and managed code first asks for it.
    ScriptingAddInternalCall("FenraEngine.Application::get_startupValue", reinterpret_cast<const void*>(&StartupValue));

    static const char* const kDeepProfiling[] = {"FenraPlayer", "-DeepProfiling"};
    static const char* const kPlain[] = {"FenraPlayer"};
    // The flag is given only to ParseCommandLine, while the start below receives the plain
    // arguments. Deep profiling can therefore be on only if the start consults the parsed command
    // line.
    ParseCommandLine(2, kDeepProfiling);
    EXPECT_TRUE(ScriptingRuntimeInitialize("Data/Managed", "Data/Managed/Data", 1, kPlain));
    EXPECT_STREQ(orrery_api_domain_name(orrery_api_current_domain()), "Orrery Root Domain");
    EXPECT_STREQ(orrery_api_config_directory(), "Data/Managed");
    EXPECT_STREQ(orrery_api_data_directory(), "Data/Managed/Data");
    EXPECT_NE(orrery_api_current_thread(), nullptr) << "the starting thread is attached";
    ASSERT_NE(GetScriptingProfiler(), nullptr);
    EXPECT_TRUE(GetScriptingProfiler()->deepProfiling);
    {
        // A second start must refuse with a single message and leave the running domain usable, as
        // the invocation further down shows.
        LogCapture log("already running");
        EXPECT_FALSE(ScriptingRuntimeInitialize("Data/Managed", "Data/Managed/Data", 1, kPlain));
        EXPECT_EQ(log.GetEntries().size(), 1u);
    }

    EXPECT_EQ(FindScriptingMethod("Game.dll", "Game", "NativeCaller", "StartupValue"), nullptr)
        << "no script domain manager yet: nothing is found";
    // Goes from assembly to image to class to method through the runtime's own functions, because
    // the manager that normally resolves names doesn't exist yet.
    ScriptingInvocation direct(orrery_api_find_method(
        orrery_api_find_class(orrery_api_image_of_assembly(orrery_api_open_assembly("Game")), "Game", "NativeCaller"),
        "StartupValue", 0));
    ScriptingExceptionPtr exception = nullptr;
    // The managed method calls back into StartupValue. The float arrives boxed, so the pointer
    // from unboxing has to be read as exactly that type.
    ScriptingObjectPtr result = direct.Invoke(&exception);
    EXPECT_EQ(exception, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*static_cast<float*>(ScriptingObjectUnbox(result)), 0.25f);

    ScriptingRuntimeCleanup();
    EXPECT_FALSE(orrery_api_is_running());
    EXPECT_EQ(GetScriptingProfiler(), nullptr);

    // Parses again without the flag before the second start, to show that the setting is read at
    // each start and doesn't linger from the first.
    ParseCommandLine(1, kPlain);
    ScriptingRuntimeInitialize("Data/Managed", "Data/Managed", 1, kPlain);
    EXPECT_FALSE(GetScriptingProfiler()->deepProfiling);
    ScriptingRuntimeCleanup();
}

// Follows the manager from its class record to its slot. Classes are registered and given their
// type indices before the record is used, and the manager records are set up before an object is
// produced.
TEST(ScriptDomainManagerClassTest, IsTheBuildsClass116InManagerSlot5)
{
    RegisterAllClasses();
    GetClassTypeRegistry().AssignRuntimeTypeIndices();
    const ClassTypeRecord* record = GetClassTypeRegistry().FindByClassID(116);
    ASSERT_EQ(record, &ScriptDomainManager::s_ClassTypeRecord);
    EXPECT_STREQ(record->className, "ScriptDomainManager");
    EXPECT_STREQ(record->module, "Core");
    EXPECT_TRUE(record->IsDerivedFrom(GlobalGameManager::s_ClassTypeRecord));

    InitializeManagerClassRecords();
    EXPECT_EQ(GetGameManagerTable().classRecords[kScriptDomainManagerSlot], record);
    // Nothing here puts the object into the table: producing it fills the slot, and destroying it
    // empties the slot again. The three accessors must agree on one pointer.
    Object* made = Object::ProduceObject(*record, record, 0, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(GetGameManagerAt(kScriptDomainManagerSlot), made);
    EXPECT_EQ(GetScriptDomainManagerPtr(), made);
    EXPECT_EQ(GetScriptingManagerPtr(), made);
    DestroyAndFreeObject(made);
    EXPECT_EQ(GetScriptDomainManagerPtr(), nullptr);
    // The table is process-wide, so it is cleared before another test sets up its own managers.
    ClearGameManagerTable();
}

// Adds nothing to the base fixture; the separate type gives these tests their own suite name.
class ScriptDomainManagerTest : public ScriptingRuntimeTest
{
};

TEST_F(ScriptDomainManagerTest, AssembliesAreFoundByTheirListedNameAndWithoutFolderAndExtension)
{
    ScriptDomainManager& manager = LoadManager({"FenraEngine.dll", "FenraEngine.CoreModule.dll", "Scripts/Game.dll"});
    ScriptingClassPtr player = manager.FindClass("Scripts/Game.dll", "Game", "Player");
    ASSERT_NE(player, nullptr);
    // An assembly answers to the name as listed and to that name without folder and extension.
    // 'Scripts/Game.dll' is thus also 'Game', but not 'Game.dll', and the comparison is
    // case-sensitive.
    EXPECT_EQ(manager.FindClass("Game", "Game", "Player"), player);
    EXPECT_EQ(manager.FindClass("game", "Game", "Player"), nullptr);
    EXPECT_EQ(manager.FindClass("Game.dll", "Game", "Player"), nullptr) << "only the listed name and the bare name";
    EXPECT_EQ(manager.GetAssemblyIndexFromImage(orrery_api_image_of_class(player)), 2u);
    // The core library isn't on the list loaded here, so its image has no index.
    EXPECT_EQ(manager.GetAssemblyIndexFromImage(orrery_api_corlib_image()), ScriptDomainManager::kNoAssemblyIndex);
    EXPECT_EQ(FindScriptingClassInAssembly("Game", "Game", "Player"), player);
}

TEST_F(ScriptDomainManagerTest, OnlyTheFirstAssemblyFallsBackToTheLaterOnes)
{
    ScriptDomainManager& manager = LoadManager();
    struct Case
    {
        const char* assembly;
        const char* namespaceName;
        const char* name;
        bool found;
    };
    // Game.Player is found by way of FenraEngine.dll, the first entry, because a miss there goes
    // on to the later images. The same miss in FenraEngine.CoreModule.dll, Game.dll or
    // mscorlib.dll ends the search.
    const Case cases[] = {
        {"FenraEngine.dll", "FenraEngine", "StackTraceUtility", true},
        {"FenraEngine.dll", "Game", "Player", true},
        {"FenraEngine.CoreModule.dll", "FenraEngine", "StackTraceUtility", true},
        {"FenraEngine.CoreModule.dll", "Game", "Player", false},
        {"Game.dll", "FenraEngine", "Object", false},
        {"Game.dll", "Game", "Player", true},
        {"Game", "Game", "Player", true},
        {"game", "Game", "Player", false},
        {"game.dll", "Game", "Player", false},
        {"Missing.dll", "Game", "Player", false},
        {"mscorlib.dll", "System", "String", true},
        {"mscorlib.dll", "Game", "Player", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager.FindClass(c.assembly, c.namespaceName, c.name) != nullptr, c.found)
            << "[" << c.assembly << "]" << c.namespaceName << "." << c.name;
    // The fallback must give the very same class as the direct lookup, not merely some class of
    // that name.
    EXPECT_EQ(manager.FindClass("FenraEngine.dll", "Game", "Player"), manager.FindClass("Game.dll", "Game", "Player"));
}

TEST_F(ScriptDomainManagerTest, TheFallbackSearchesEveryLaterImageAndEmptyNamesKeepTheirIndex)
{
    std::vector<const char*> names{"FenraEngine.dll", "FenraEngine.CoreModule.dll"};
    // Two real names and 48 empty ones put Game.dll at index 50. Empty names have to keep their
    // places, otherwise the indices after them would shift.
    names.insert(names.end(), 48, "");
    names.push_back("Game.dll");
    // The fixture's manager is destroyed before another one is made, since there is a single slot
    // for it. The new one goes into the same member, which would otherwise point at a destroyed
    // object.
    DestroyAndFreeObject(m_Manager);
    m_Manager = MakeStoredScriptDomainManager({});
    for (const char* name : names)
        m_Manager->EditAssemblyNames().push_back(core::string(name));
    // The names were added by hand, so loading is triggered by hand too, and only once the list is
    // complete.
    m_Manager->AwakeAfterLoad(kAwakeAfterLoad);

    ScriptingClassPtr player = m_Manager->FindClass("FenraEngine.dll", "Game", "Player");
    ASSERT_NE(player, nullptr) << "the game lies at index 50";
    EXPECT_EQ(m_Manager->GetAssemblyIndexFromImage(orrery_api_image_of_class(player)), 50u);
    EXPECT_EQ(m_Manager->GetAssemblyImage(2), nullptr);
    // The empty entries hold null images, so a plain search for null would stop at index 2. Null
    // has to be turned away instead.
    EXPECT_EQ(m_Manager->GetAssemblyIndexFromImage(nullptr), ScriptDomainManager::kNoAssemblyIndex)
        << "an empty name's index holds no image";
    EXPECT_EQ(m_Manager->FindClass("", "Game", "Player"), nullptr);
}

TEST_F(ScriptDomainManagerTest, StartUpMethodsRunInOrderAndAThrowingOneIsLogged)
{
    // Set before loading, because the managed start-up methods run inside LoadManager.
    Switches().contextThrows = true;
    LogCapture log("context refused");
    ScriptDomainManager& manager = LoadManager();

    core::string folder = GetCurrentDirectory();
    // The project folder is passed with a trailing slash, but an empty one stays empty. A current
    // directory of '/work' gives the entry 'project /work/'.
    std::string expectedFolder = folder.empty() ? "" : std::string(folder.c_str()) + "/";
    // The first method throws, yet the other two still run in their usual order.
    EXPECT_EQ(ManagedCalls(), (std::vector<std::string>{"context", "catcher", "project " + expectedFolder}));
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "System.InvalidOperationException: context refused");
    EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeException);
    EXPECT_NE(manager.GetCommonClasses().string, nullptr) << "start-up went on";
}

TEST_F(ScriptDomainManagerTest, CommonClassesAreSetAfterLoad)
{
    const CommonScriptingClasses& classes = LoadManager().GetCommonClasses();
    void* handles[sizeof(CommonScriptingClasses) / sizeof(void*)];
    // The copy below treats the struct as a plain row of pointers. Adding a handle stops the build
    // here, and the loop's limit of 33 has to change along with this number.
    static_assert(sizeof(handles) / sizeof(void*) == 33);
    std::memcpy(handles, &classes, sizeof(handles));
    for (size_t i = 0; i < 33; ++i)
        EXPECT_NE(handles[i], nullptr) << "entry " << i;
    EXPECT_EQ(classes.coreModuleImage, orrery_api_image_of_class(GetCoreScriptingClasses()->object));
    EXPECT_EQ(classes.string, FindScriptingClass("mscorlib.dll", "System", "String"));
    // Ties the two handles together: the array class must be the array of the very class stored
    // beside it.
    EXPECT_EQ(orrery_api_class_element_class(classes.singleArray), classes.single);
    EXPECT_STREQ(orrery_api_method_name(classes.iDisposableDispose), "Dispose");
}

TEST_F(ScriptDomainManagerTest, AMissingCoreLibraryClassOrMethodIsLoggedAndStaysNull)
{
    LoadManager();
    ScriptingImagePtr game = m_Manager->GetAssemblyImage(2);
    CommonScriptingClasses classes{};
    LogCapture log("corlib");
    // Passes the game's image as core library and as core module, so the System lookups are bound
    // to miss. A missing class also costs its methods, which are reported separately, while the
    // image handle is still filled in.
    FindCommonScriptingClasses(game, game, classes);
    EXPECT_EQ(classes.enumClass, nullptr);
    EXPECT_EQ(classes.iEnumeratorMoveNext, nullptr);
    EXPECT_EQ(classes.coreModuleImage, game);
    EXPECT_TRUE(log.HasMessage("Unable to find corlib type System.Enum"));
    EXPECT_TRUE(log.HasMessage("Unable to find corlib type System.Collections.IEnumerator"));
    EXPECT_TRUE(log.HasMessage("Unable to find method MoveNext in corlib System.Collections.IEnumerator"));
    EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeError);
}

TEST_F(ScriptDomainManagerTest, TheCoreTableLogsOnlyItsReportedMissesAndKeepsEntry104AcrossRebuilds)
{
    // Capturing starts before LoadManager, because the core table is filled during loading.
    LogCapture log("[FenraEngine.CoreModule.dll]");
    LoadManager();
    EXPECT_TRUE(log.HasMessage("Unable to find type [FenraEngine.CoreModule.dll]FenraEngine.AssemblyIsEditorAssembly"));
    EXPECT_TRUE(log.HasMessage("Unable to find method CallLogCallback in [FenraEngine.CoreModule.dll]FenraEngine.Application"));
    EXPECT_FALSE(log.HasMessage("FenraEngine.Collections.DeallocateOnJobCompletionAttribute"))
        << "a class of a module not built yet is looked up silently";
    EXPECT_FALSE(log.HasMessage("]FenraEngine.Bounds")) << "entry 19 is looked up silently";
    EXPECT_FALSE(log.HasMessage("]FenraEngine.Vector3")) << "entry 164 is looked up silently";
    EXPECT_FALSE(log.HasMessage("method ExtractStackTrace"));

    CoreScriptingClasses* table = GetCoreScriptingClasses();
    ScriptingClassPtr object = table->object;
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object, m_Manager->FindClass("FenraEngine.CoreModule.dll", "FenraEngine", "Object"));
    // A silent miss still leaves null in the table, so code that uses this entry gets no hint from
    // the log.
    EXPECT_EQ(table->bounds, nullptr);
    EXPECT_NE(table->stackTraceUtilityPostprocessStacktrace, nullptr);
    EXPECT_NE(table->fenraException, nullptr);

    // Builds the table a second time. The entry is fetched anew rather than read through the old
    // pointer, and it must still be the class found at the first build.
    InvokeScriptingClassCacheBuildCallbacks();
    EXPECT_EQ(GetCoreScriptingClasses()->object, object);
    EXPECT_EQ(orrery_api_image_of_class(GetCoreScriptingClasses()->object), orrery_api_image_of_class(object));
}

TEST_F(ScriptDomainManagerTest, TheSetUpListRunsAfterLoadingAndDestroyingEndsTheLookups)
{
    // Being static, the counter can be reached by a lambda without captures. It also outlives the
    // test body, so it is reset in case the test is repeated in one process.
    static int s_Runs = 0;
    s_Runs = 0;
    auto count = [] { ++s_Runs; };
    GlobalCallbacks::Get().scriptingRuntimeSetUp.Register(count);
    LoadManager();
    // Taken off the list again, since the callbacks are global and later loads would go on
    // counting.
    GlobalCallbacks::Get().scriptingRuntimeSetUp.Unregister(count);
    EXPECT_EQ(s_Runs, 1);
    EXPECT_NE(FindScriptingClass("Game.dll", "Game", "Player"), nullptr);

    DestroyAndFreeObject(m_Manager);
    // Cleared so that the fixture isn't left with a pointer to the destroyed manager.
    m_Manager = nullptr;
    EXPECT_EQ(GetScriptDomainManagerPtr(), nullptr);
    EXPECT_EQ(FindScriptingClass("Game.dll", "Game", "Player"), nullptr);
}

// The stored fields as a type tree lists them: "name type", children indented.
void DescribeTree(const TypeTreeCursor& node, int depth, std::string& out)
{
    // Two spaces per level, so a field directly under the root reads '  m_Scripts set'. Siblings
    // come out in stored order, and a changed order changes the text.
    out += std::string(depth * 2, ' ') + node.Name() + " " + node.TypeName() + "\n";
    for (TypeTreeCursor child = node.FirstChild(); !child.IsEmpty(); child = child.NextSibling())
        DescribeTree(child, depth + 1, out);
}

// Reverses the order of the ids: -4, 2 and 8 become 140, 80 and 20. A list that was sorted before
// the remap is therefore unsorted after it unless it is sorted again.
class RemapByTen : public GenerateIDFunctor
{
public:
    int GenerateInstanceID(int oldInstanceID, uint32_t) override { return 100 - oldInstanceID * 10; }
};

TEST_F(ScriptDomainManagerTest, TheStoredFormKeepsScriptsNamesAndTypes)
{
    ScriptDomainManager* source = MakeStoredScriptDomainManager({"FenraEngine.dll", "Game.dll"});
    // Goes straight into the entries, out of order and with 8 twice, to show that the set is in
    // order once it has been read.
    for (int id : {8, 2, 8, -4})
        source->EditScripts().entries.push_back(ScriptAssetReference{id});
    source->EditAssemblyTypes().push_back(2);
    source->EditAssemblyTypes().push_back(16);

    TypeTree tree(kMemTest);
    TypeTreeBuildTransfer build(tree);
    // Here the caller opens and closes the root node; the manager only adds its fields beneath it.
    build.BeginTransfer("Base", "ScriptDomainManager", source, 0);
    source->TransferTypeTree(build);
    build.EndTransfer();
    std::string described;
    DescribeTree(tree.Root(), 0, described);
    EXPECT_EQ(described,
              "Base ScriptDomainManager\n"
              "  m_Scripts set\n"
              "    Array Array\n"
              "      size int\n"
              "      data PPtr<ScriptAsset>\n"
              "        m_FileID int\n"
              "        m_PathID SInt64\n"
              "  m_AssemblyNames vector\n"
              "    Array Array\n"
              "      size int\n"
              "      data string\n"
              "        Array Array\n"
              "          size int\n"
              "          data char\n"
              "  m_AssemblyTypes vector\n"
              "    Array Array\n"
              "      size int\n"
              "      data int\n");

    WritableObject writable(*source);
    // With type trees, so that the same file can serve the converting read as well as the plain
    // one.
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    writer.AddObject(6, writable);
    StoredObjectFile file(writer);
    for (bool converting : {false, true})
    {
        // A fresh manager for each way of reading, so nothing from the first pass can hide a field
        // that the second one misses. It is never awakened, so the listed assemblies aren't
        // loaded.
        auto* read = static_cast<ScriptDomainManager*>(Object::ProduceObject(
            ScriptDomainManager::s_ClassTypeRecord, &ScriptDomainManager::s_ClassTypeRecord, 0, kMemBaseObject,
            kCreateObjectDefault));
        ASSERT_TRUE(converting ? file.ConvertingRead(6, *read) : file.StreamRead(6, *read));
        std::vector<int> scripts;
        for (const ScriptAssetReference& reference : read->GetScripts())
            scripts.push_back(reference.instanceID);
        EXPECT_EQ(scripts, (std::vector<int>{-4, 2, 8})) << "sorted, without duplicates";
        ASSERT_EQ(read->GetAssemblyNames().size(), 2u);
        EXPECT_EQ(read->GetAssemblyNames()[1], "Game.dll");
        EXPECT_EQ(std::vector<int32_t>(read->GetAssemblyTypes().begin(), read->GetAssemblyTypes().end()),
                  (std::vector<int32_t>{2, 16}));

        RemapByTen remap;
        PPtrRemapTransfer transfer(0, true);
        transfer.SetGenerateIDFunctor(&remap);
        // Changes the references in place. Since the ids are the sort key, the set has to be put
        // in order again afterwards.
        read->TransferPPtrRemap(transfer);
        scripts.clear();
        for (const ScriptAssetReference& reference : read->GetScripts())
            scripts.push_back(reference.instanceID);
        EXPECT_EQ(scripts, (std::vector<int>{20, 80, 140})) << "remapped and sorted again";
        DestroyAndFreeObject(read);
    }
    DestroyAndFreeObject(source);
}
}
