/*
 * Tests the lookup of managed classes and methods by name, the per-module records that keep the
 * results, and the invokers that call through those records. A small hand-written GUI assembly is
 * registered before the runtime starts; most of its methods write their arguments to g_Calls,
 * where a test can see what an invoker passed. Records are cleared before each test, so the first
 * request for one does its lookups, and logs what it misses, inside that test. Modules whose
 * assembly is absent get records with null handles, and their invokers do nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassCacheCallbacks.h"
#include "Runtime/Scripting/Tests/ScriptingTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace module_caches_test
{
using namespace orrery;

// A small immediate-mode GUI assembly: it lacks GUISkin (reported), StylePainter
// (silent), GUITargetAttribute and two GUIUtility methods.
std::vector<std::string> g_Calls;

// The method returns its argument plus one, so a result of 5 for 4 proves that the value came back
// from the managed side.
class Event : public Object
{
public:
    static int32_t Internal_MakeMasterEventCurrent(int32_t displayIndex)
    {
        g_Calls.push_back("event " + std::to_string(displayIndex));
        return displayIndex + 1;
    }
};

class GUI : public Object
{
public:
    static void CallWindowDelegate(Object* callback, int32_t id, int32_t instanceID, Object* skin, int32_t forceRect,
                                   float width, float height, Object* style)
    {
        // The sizes are cut to integers to get short text, such as "320x200". The word "objects"
        // is added only when callback and style are set and skin is null, so an object passed in
        // the wrong place changes the string.
        g_Calls.push_back("window " + std::to_string(id) + " " + std::to_string(instanceID) + " " +
                          std::to_string(forceRect) + " " + std::to_string(static_cast<int>(width)) + "x" +
                          std::to_string(static_cast<int>(height)) + (callback && !skin && style ? " objects" : ""));
    }
};

class GUIStyle : public Object
{
};

class GUIUtility : public Object
{
public:
    // Answers with whether an object arrived, which lets one test see both the argument and the
    // unboxed bool.
    static bool EndGUIFromException(Object* exception) { return exception != nullptr; }
    static void BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useLayout)
    {
        g_Calls.push_back("begin " + std::to_string(skinMode) + " " + std::to_string(instanceID) + " " +
                          std::to_string(useLayout));
    }
    static void EndGUI(int32_t layoutType) { g_Calls.push_back("end " + std::to_string(layoutType)); }
    static void RemoveCapture() { g_Calls.push_back("remove"); }
    // The one method here that raises; it gives the exception tests a managed failure with a known
    // message.
    static void TakeCapture() { ThrowNew<InvalidOperationException>("capture refused"); }

    // Reached by lookups as "GUIUtility/Nested", through its enclosing class.
    class Nested : public Object
    {
    };
};

// Lookups see only the methods listed in these tables; a C++ method left out of them does not
// exist for managed code.
const MethodDefinition kEventMethods[] = {ORRERY_METHOD(Event, Internal_MakeMasterEventCurrent)};
const MethodDefinition kGUIMethods[] = {ORRERY_METHOD(GUI, CallWindowDelegate)};
const MethodDefinition kGUIUtilityMethods[] = {
    ORRERY_METHOD(GUIUtility, EndGUIFromException), ORRERY_METHOD(GUIUtility, BeginGUI),
    ORRERY_METHOD(GUIUtility, EndGUI),              ORRERY_METHOD(GUIUtility, RemoveCapture),
    ORRERY_METHOD(GUIUtility, TakeCapture),
};
// Parent and enclosing class are given as addresses of functions, so no class has to exist yet
// when the table is initialised. The entry for Nested needs its enclosing function as well as the
// nested attribute to be found below GUIUtility.
const ClassDefinition kClasses[] = {
    {.namespaceName = "FenraEngine", .name = "Event", ORRERY_CLASS(Event), .parent = &ClassOf<Object>,
     .methods = kEventMethods},
    {.namespaceName = "FenraEngine", .name = "GUI", ORRERY_CLASS(GUI), .parent = &ClassOf<Object>, .methods = kGUIMethods},
    {.namespaceName = "FenraEngine", .name = "GUIStyle", ORRERY_CLASS(GUIStyle), .parent = &ClassOf<Object>},
    {.namespaceName = "FenraEngine", .name = "GUIUtility", ORRERY_CLASS(GUIUtility), .parent = &ClassOf<Object>,
     .methods = kGUIUtilityMethods},
    {.namespaceName = "FenraEngine", .name = "Nested", ORRERY_CLASS(GUIUtility::Nested), .parent = &ClassOf<Object>,
     .enclosing = &ClassOf<GUIUtility>, .typeAttributes = kTypeNestedPublic},
};
// Named without an extension here, while LoadManager and the lookups ask for the same assembly
// with ".dll".
const AssemblyDefinition kIMGUIAssembly{"FenraEngine.IMGUIModule", kClasses};

class ModuleCachesTest : public scripting_test::ScriptingRuntimeTest
{
protected:
    void SetUp() override
    {
        // The assembly must be known before the runtime is set up and LoadManager asks for it by
        // name.
        RegisterAssembly(kIMGUIAssembly);
        ScriptingRuntimeTest::SetUp();
        LoadManager({"FenraEngine.IMGUIModule.dll", "FenraEngine.CoreModule.dll"});
        // Each test builds the records it reads.
        InvokeScriptingClassCacheClearCallbacks();
        // g_Calls is a global and would otherwise carry entries over from the test before.
        g_Calls.clear();
    }
};

constexpr const char* kAssembly = "FenraEngine.IMGUIModule.dll";

TEST_F(ModuleCachesTest, LookupsFindClassesMethodsAndNestedClasses)
{
    LogCapture log;
    ScriptingClassPtr utility = FindScriptingClass(kAssembly, "FenraEngine", "GUIUtility");
    ASSERT_NE(utility, nullptr);
    EXPECT_STREQ(orrery_api_class_name(utility), "GUIUtility");
    // A slash separates the enclosing class from the nested one. When the part after it is unknown
    // the result is null, and not the enclosing class.
    ScriptingClassPtr nested = FindScriptingClass(kAssembly, "FenraEngine", "GUIUtility/Nested");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(orrery_api_class_enclosing_class(nested), utility);
    EXPECT_EQ(FindScriptingClass(kAssembly, "FenraEngine", "GUIUtility/Missing"), nullptr);
    EXPECT_EQ(FindScriptingClass("Missing.dll", "FenraEngine", "GUIUtility"), nullptr);
    EXPECT_NE(FindScriptingMethod(kAssembly, "FenraEngine", "GUIUtility", "EndGUI"), nullptr);
    EXPECT_EQ(FindScriptingMethod(kAssembly, "FenraEngine", "Missing", "EndGUI"), nullptr);
    // The plain lookups fail silently, so none of the misses above may have logged. The OrLog
    // variants below return the same null but report it as an error.
    EXPECT_TRUE(log.GetEntries().empty());

    EXPECT_EQ(FindScriptingClassOrLog(kAssembly, "FenraEngine", "GUISkin"), nullptr);
    EXPECT_EQ(FindScriptingMethodOrLog(kAssembly, "FenraEngine", "GUI", "Nothing"), nullptr);
    ASSERT_EQ(log.GetEntries().size(), 2u);
    EXPECT_EQ(log.GetEntries()[0].message, "Unable to find type [FenraEngine.IMGUIModule.dll]FenraEngine.GUISkin");
    EXPECT_EQ(log.GetEntries()[1].message, "Unable to find method Nothing in [FenraEngine.IMGUIModule.dll]FenraEngine.GUI");
    EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeError);
}

TEST_F(ModuleCachesTest, RecordIsBuiltOnceAndRebuiltAfterTheClearList)
{
    LogCapture log;
    IMGUIScriptingClasses* first = GetIMGUIScriptingClasses();
    size_t messagesOfFirstBuild = log.GetEntries().size();
    // The record is the same and no message is added, so entries that were missing are not
    // searched for again on each use.
    EXPECT_EQ(GetIMGUIScriptingClasses(), first);
    EXPECT_EQ(log.GetEntries().size(), messagesOfFirstBuild) << "the second call builds nothing";

    InvokeScriptingClassCacheClearCallbacks();
    // The result is not compared with first: a rebuilt record may well have the same address. What
    // counts is that its entries are filled again.
    IMGUIScriptingClasses* rebuilt = GetIMGUIScriptingClasses();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt->endGUI, nullptr);

    // A new domain's set-up drops a record left from an earlier one: the next use looks up again.
    InvokeScriptingClassCacheBuildCallbacks();
    EXPECT_NE(GetIMGUIScriptingClasses()->beginGUI, nullptr);
}

TEST_F(ModuleCachesTest, MissingEntriesStayNullAndOnlyReportedKindsLog)
{
    LogCapture log;
    IMGUIScriptingClasses* classes = GetIMGUIScriptingClasses();
    // Three kinds of miss: a class that is reported, a class that is passed over silently, and a
    // method whose class is absent.
    EXPECT_EQ(classes->guiSkin, nullptr);
    EXPECT_EQ(classes->stylePainter, nullptr);
    EXPECT_EQ(classes->getGUITargetAttrValue, nullptr);
    // The entries after a failed one are still looked up.
    EXPECT_EQ(classes->guiStyle, FindScriptingClass(kAssembly, "FenraEngine", "GUIStyle"));
    EXPECT_NE(classes->makeMasterEventCurrent, nullptr);
    EXPECT_NE(classes->callWindowDelegate, nullptr);
    EXPECT_NE(classes->endGUIFromException, nullptr);
    EXPECT_NE(classes->takeCapture, nullptr);

    std::vector<std::string> messages;
    for (const LogCapture::Entry& entry : log.GetEntries())
        messages.push_back(entry.message);
    // The whole list is compared, so the order of the lookups matters and an extra message fails
    // the test. StylePainter does not appear, although it is missing. GUITargetAttribute is
    // reported through its method, and the last two are methods that GUIUtility itself lacks.
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Unable to find type [FenraEngine.IMGUIModule.dll]FenraEngine.GUISkin",
                            "Unable to find method GetGUITargetAttrValue in [FenraEngine.IMGUIModule.dll]FenraEngine.GUITargetAttribute",
                            "Unable to find method EndContainerGUIFromException in [FenraEngine.IMGUIModule.dll]FenraEngine.GUIUtility",
                            "Unable to find method ProcessEvent in [FenraEngine.IMGUIModule.dll]FenraEngine.GUIUtility",
                        }));
}

TEST_F(ModuleCachesTest, ModulesWithoutTheirAssemblyHaveNullHandles)
{
    LogCapture log;
    UIScriptingClasses* ui = GetUIScriptingClasses();
    // An absent assembly does not keep the record from being made: the pointer is valid and only
    // the handles in it are null, so callers test the handle.
    EXPECT_EQ(ui->sendWillRenderCanvases, nullptr);
    EXPECT_TRUE(log.HasMessage("Unable to find method SendWillRenderCanvases in [FenraEngine.UIModule.dll]FenraEngine.Canvas"));
    EXPECT_EQ(GetFenraWebRequestScriptingClasses()->receiveData, nullptr);
    EXPECT_EQ(GetAudioScriptingClasses()->webCamDevice, nullptr);
    EXPECT_EQ(GetTextRenderingScriptingClasses()->uiVertex, nullptr);
    EXPECT_EQ(GetPhysics2DScriptingClasses()->raycast, nullptr);
    EXPECT_EQ(GetFenraConnectScriptingClasses()->analyticsSessionInfo, nullptr);

    // Invokers of an absent managed side call nothing.
    LogCapture quiet;
    // The records above were requested before this capture was opened, so their reports of missing
    // entries do not count against the invokers.
    EXPECT_EQ(InvokeOnAudioManagerUpdate(), nullptr);
    EXPECT_EQ(InvokeCallSessionStateChanged(1, 2, 3, true), nullptr);
    EXPECT_TRUE(quiet.GetEntries().empty());
}

TEST_F(ModuleCachesTest, InvokersPassTheirArgumentsInOrder)
{
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = InvokeInternal_MakeMasterEventCurrent(4, &exception);
    EXPECT_EQ(exception, nullptr);
    ASSERT_NE(result, nullptr);
    // The int comes back boxed; the value is read from inside the object.
    EXPECT_EQ(*static_cast<int32_t*>(orrery_api_object_value_address(result)), 5);

    ScriptingObjectPtr object = orrery_api_make_object(FindScriptingClass(kAssembly, "FenraEngine", "GUIStyle"));
    // One object serves as callback and style, with a null skin between them. Distinct numbers,
    // one of them negative, make any swapped pair visible in the recorded text.
    InvokeCallWindowDelegate(object, 7, -12, nullptr, 1, 320, 200, object);
    InvokeBeginGUI(0, 42, 1);
    InvokeEndGUI(2);
    InvokeRemoveCapture();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"event 4", "window 7 -12 1 320x200 objects", "begin 0 42 1",
                                                 "end 2", "remove"}));

    EXPECT_TRUE(InvokeEndGUIFromException(object));
    EXPECT_FALSE(InvokeEndGUIFromException(nullptr));
}

TEST_F(ModuleCachesTest, ManagedExceptionsAreLoggedUnlessTheCallerTakesThem)
{
    // Built beforehand, with their own messages.
    GetIMGUIScriptingClasses();
    // Reports of missing entries must be out of the way first, or the count of exactly one message
    // below would not hold.
    GetCoreScriptingClasses();
    {
        LogCapture log;
        // Without an exception pointer the invoker logs the exception itself, with its full type
        // name, and returns null.
        EXPECT_EQ(InvokeTakeCapture(), nullptr);
        ASSERT_EQ(log.GetEntries().size(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message, "System.InvalidOperationException: capture refused");
        EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeException);
    }
    {
        LogCapture log;
        ScriptingExceptionPtr exception = nullptr;
        // With a pointer the exception is handed over and nothing is logged, so reporting it is
        // now up to the caller.
        EXPECT_EQ(InvokeTakeCapture(&exception), nullptr);
        EXPECT_NE(exception, nullptr);
        EXPECT_TRUE(log.GetEntries().empty());
    }
}

TEST_F(ModuleCachesTest, InvocationRefusesMoreArgumentsThanItHolds)
{
    ScriptingInvocation invocation(GetIMGUIScriptingClasses()->endGUI);
    // The loop includes the limit: it adds the values 0 to 12, thirteen arguments where twelve
    // fit.
    for (int i = 0; i <= ScriptingArguments::kMaxArguments; ++i)
        invocation.AddInt(i);
    LogCapture log;
    // Adding one too many is remembered until the call, which is then refused as a whole. The
    // empty g_Calls shows that EndGUI was not run with a shortened list.
    EXPECT_EQ(invocation.Invoke(), nullptr);
    EXPECT_TRUE(log.HasMessage("A managed call takes at most 12 arguments; the call to EndGUI was not made."));
    EXPECT_TRUE(g_Calls.empty());
}
}
