// FenraEngine.Application's log and low-memory events as native code raises
// them, the system language, the main thread's synchronization context and
// the render pipeline switch.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/BeforeRenderHelper.h"
#include "Runtime/Export/Core/FenraSynchronizationContext.h"
#include "Runtime/Export/Core/RenderPipelineManager.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Misc/PlatformIdentity.h"
#include "Runtime/Misc/PlayerPause.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Backend/ScriptingThreads.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Tests/Support/LogCapture.h"

namespace export_test
{
namespace
{
using namespace FenraEngine;
using Experimental::Rendering::IRenderPipeline;
using Experimental::Rendering::IRenderPipelineAsset;
using Experimental::Rendering::RenderPipelineManager;

// What the handlers heard, from any thread.
struct Heard
{
    // Guards the lines, because handlers also run on worker threads while the main thread reads.
    std::mutex mutex;
    std::vector<std::string> lines;

    void Add(const std::string& line)
    {
        std::lock_guard<std::mutex> guard(mutex);
        lines.push_back(line);
    }
    // Moves the lines out and leaves the list empty, so each expectation sees just what was heard
    // since the previous call. The returned vector is built before the guard lets go of the mutex.
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return std::move(lines);
    }
};
Heard s_Heard;

// The handlers and callbacks of these tests, as managed static methods.
class Handlers : public orrery::Object
{
public:
    // Records the entry's type as a number too: an entry from LogString arrives as 3, giving "main
    // on main 3".
    static void Main(orrery::String* condition, orrery::String*, int32_t type)
    {
        s_Heard.Add("main " + condition->ToUtf8() + " " + std::to_string(type));
    }
    static void Threaded(orrery::String* condition, orrery::String*, int32_t)
    {
        s_Heard.Add("threaded " + condition->ToUtf8());
    }
    // Records before it throws, so a test can tell a handler that ran and failed from one that was
    // not called.
    static void Raise(orrery::String* condition, orrery::String*, int32_t)
    {
        s_Heard.Add("raise " + condition->ToUtf8());
        orrery::ThrowNew<orrery::InvalidOperationException>("handler failed");
    }
    // Logs from inside a log handler, which would call itself without end if nested entries were
    // not held back.
    static void LogAgain(orrery::String* condition, orrery::String*, int32_t)
    {
        s_Heard.Add("again " + condition->ToUtf8());
        LogString("logged by the handler");
    }
    static void LowMemory() { s_Heard.Add("low memory"); }
    // The state is cast without a check, so work posted with this callback must bring a string.
    static void Work(orrery::Object* state) { s_Heard.Add("work " + static_cast<orrery::String*>(state)->ToUtf8()); }
    static void FailingWork(orrery::Object*) { orrery::ThrowNew<orrery::InvalidOperationException>("work failed"); }
    static void RenderFirst() { s_Heard.Add("first"); }
    static void RenderSecond() { s_Heard.Add("second"); }
    static void RenderLate() { s_Heard.Add("late"); }
    static void RenderFail() { orrery::ThrowNew<orrery::InvalidOperationException>("render hook failed"); }
    // Waits for a worker that posts "late" to the current context.
    static void WaitForPostingWorker(orrery::Object*);
};

// In C++ this class has no relation to IRenderPipeline. The interface is declared in its class
// definition below, and the test therefore crosses between the two with reinterpret_cast.
class TestPipeline : public orrery::Object
{
public:
    bool get_disposed() { return m_Disposed; }
    // Writes the loop pointer as a number, so the test's made-up pointer 7 shows up as "render 7
    // cameras" and proves that both arguments came through.
    void Render(void* renderLoop, orrery::Object* cameras)
    {
        s_Heard.Add("render " + std::to_string(reinterpret_cast<intptr_t>(renderLoop)) + " " +
                    static_cast<orrery::String*>(cameras)->ToUtf8());
    }
    bool m_Disposed;
};

// Logs creation and destruction with its number, so that the order of calls across two assets can
// be read from one list.
class TestPipelineAsset : public orrery::Object
{
public:
    void DestroyCreatedInstances() { s_Heard.Add("destroy " + std::to_string(m_Number)); }
    TestPipeline* InternalCreatePipeline()
    {
        s_Heard.Add("create " + std::to_string(m_Number));
        return orrery::New<TestPipeline>();
    }
    int32_t m_Number;
};

// HandlerDelegate finds methods by name through this table, so a new handler has to be entered
// here as well.
const orrery::MethodDefinition kHandlerMethods[] = {
    ORRERY_METHOD(Handlers, Main),     ORRERY_METHOD(Handlers, Threaded),  ORRERY_METHOD(Handlers, Raise),
    ORRERY_METHOD(Handlers, LogAgain), ORRERY_METHOD(Handlers, LowMemory), ORRERY_METHOD(Handlers, Work),
    ORRERY_METHOD(Handlers, FailingWork), ORRERY_METHOD(Handlers, WaitForPostingWorker),
    ORRERY_METHOD(Handlers, RenderFirst), ORRERY_METHOD(Handlers, RenderSecond),
    ORRERY_METHOD(Handlers, RenderLate), ORRERY_METHOD(Handlers, RenderFail),
};
const orrery::ClassResolver kPipelineInterfaces[] = {&orrery::ClassOf<IRenderPipeline>};
const orrery::ClassResolver kAssetInterfaces[] = {&orrery::ClassOf<IRenderPipelineAsset>};
const orrery::MethodDefinition kPipelineMethods[] = {ORRERY_METHOD(TestPipeline, get_disposed),
                                                     ORRERY_METHOD(TestPipeline, Render)};
const orrery::MethodDefinition kAssetMethods[] = {ORRERY_METHOD(TestPipelineAsset, DestroyCreatedInstances),
                                                  ORRERY_METHOD(TestPipelineAsset, InternalCreatePipeline)};
const orrery::ClassDefinition kTestClasses[] = {
    {.namespaceName = "ApplicationTests", .name = "Handlers", ORRERY_CLASS(Handlers),
     .parent = &orrery::ClassOf<orrery::Object>, .methods = kHandlerMethods},
    {.namespaceName = "ApplicationTests", .name = "TestPipeline", ORRERY_CLASS(TestPipeline),
     .parent = &orrery::ClassOf<orrery::Object>, .methods = kPipelineMethods, .interfaces = kPipelineInterfaces},
    {.namespaceName = "ApplicationTests", .name = "TestPipelineAsset", ORRERY_CLASS(TestPipelineAsset),
     .parent = &orrery::ClassOf<orrery::Object>, .methods = kAssetMethods, .interfaces = kAssetInterfaces},
};
const orrery::AssemblyDefinition kTestAssembly{"ApplicationTests", kTestClasses};

// Makes a new delegate on each call, with a null target because the handlers are static. A handler
// can still be removed with a second delegate of the same name: removal goes by method and target,
// not by object. The parameter count must be that of the handler, or the lookup does not find it.
template<class D>
D* HandlerDelegate(const char* name, int parameterCount)
{
    const orrery::Method* method = orrery_api_find_method(orrery::ClassOf<Handlers>(), name, parameterCount);
    return static_cast<D*>(orrery::Delegate::Create(orrery::ClassOf<D>(), nullptr, method));
}
Application::LogCallback* LogHandler(const char* name)
{
    return HandlerDelegate<Application::LogCallback>(name, 3);
}
orrery::SendOrPostCallback* WorkCallback(const char* name)
{
    return HandlerDelegate<orrery::SendOrPostCallback>(name, 1);
}

class ManagedApplicationTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        // A static initializer, so that the assembly is registered once per process however many
        // tests run; the comma expression just gives it a value. It comes before the base set-up.
        static const bool s_Registered = (orrery::RegisterAssembly(kTestAssembly), true);
        (void)s_Registered;
        ManagedApiTest::SetUp();
        // Built before any handler listens: the entries the build cannot find are logged.
        GetCoreScriptingClasses();
        // Drops what an earlier test or the set-up itself left behind.
        s_Heard.Take();
    }
    void TearDown() override
    {
        // Removing the handlers does not take the log forwarder away, as the first test shows, so
        // forwarding is switched off here and does not carry over into the next test.
        static orrery::InternalCall<void(bool)> s_Define("FenraEngine.Application::SetLogCallbackDefined");
        s_Define(false);
        ManagedApiTest::TearDown();
    }
};

// Both handlers hear the main thread's entry, in the order main, threaded. The worker's entry
// reaches the threaded handler alone.
TEST_F(ManagedApplicationTest, TheThreadedHandlerHearsAWorkersEntryAndTheMainThreadOneDoesNot)
{
    Application::add_logMessageReceived(LogHandler("Main"));
    Application::add_logMessageReceivedThreaded(LogHandler("Threaded"));
    LogString("on main");
    // The worker attaches to the runtime before it logs, because its entry runs a managed handler
    // on that same thread. Joining it fixes the order of the lines.
    std::thread worker([] {
        AttachCurrentThreadToScripting(orrery_api_current_domain());
        LogString("on worker");
    });
    worker.join();
    EXPECT_EQ(s_Heard.Take(), (std::vector<std::string>{"main on main 3", "threaded on main", "threaded on worker"}));

    // Removing every handler leaves the forwarder registered with nobody to call.
    Application::remove_logMessageReceived(LogHandler("Main"));
    Application::remove_logMessageReceivedThreaded(LogHandler("Threaded"));
    // Adding a null handler still passes through the code that registers the forwarder, so an
    // unchanged count shows that it is not registered a second time.
    const uint32_t forwarders = GlobalCallbacks::Get().logEntry.GetCount();
    Application::add_logMessageReceived(nullptr);
    EXPECT_EQ(GlobalCallbacks::Get().logEntry.GetCount(), forwarders) << "registered once";
    LogString("nobody hears this");
    EXPECT_TRUE(s_Heard.Take().empty());
}

// The second registration takes the place of the first and, with true, moves to the threaded
// event, so the warning is heard once and by the new handler only.
TEST_F(ManagedApplicationTest, RegisterLogCallbackKeepsOneHandlerOfItsOwn)
{
    Application::RegisterLogCallback(LogHandler("Main"));
    Application::RegisterLogCallback(LogHandler("Threaded"), true);
    WarningString("second");
    EXPECT_EQ(s_Heard.Take(), std::vector<std::string>{"threaded second"}) << "the first one was detached";

    // Null detaches the current handler and puts none in its place; the static field that
    // remembers it must be null again at the end.
    Application::RegisterLogCallback(nullptr);
    LogString("third");
    EXPECT_TRUE(orrery_api_method_has_attribute(orrery_api_find_method(orrery::ClassOf<Application>(), "RegisterLogCallback", 1),
                                                orrery::ClassOf<orrery::ObsoleteAttribute>()));
    EXPECT_TRUE(s_Heard.Take().empty());
    EXPECT_EQ(static_cast<Application::Statics*>(orrery_api_class_static_data(orrery::ClassOf<Application>()))
                  ->s_RegisterLogCallbackDeprecated,
              nullptr);
}

// A failing handler must not bring its own exception back to the listeners, and a logging one must
// not recurse. The console text and the captured messages are checked apart because the exception
// is expected in the first and not in the second.
TEST_F(ManagedApplicationTest, FailingAndLoggingHandlersDoNotHearThemselves)
{
    LogCapture log;
    Application::add_logMessageReceived(LogHandler("Raise"));
    LogString("first");
    EXPECT_EQ(s_Heard.Take(), std::vector<std::string>{"raise first"});
    EXPECT_NE(log.GetConsoleText().find("handler failed"), std::string::npos) << "the handler's exception is logged";
    EXPECT_FALSE(log.HasMessage("handler failed")) << "but not to the listeners";

    // Taken off first, or it would record "raise outer" ahead of the second handler's line.
    Application::remove_logMessageReceived(LogHandler("Raise"));
    Application::add_logMessageReceived(LogHandler("LogAgain"));
    LogString("outer");
    const std::vector<std::string> heard = s_Heard.Take();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), "again outer");
    // The outer entry gives "again outer"; at most "again logged by the handler" may follow. A
    // third line would mean that the nested entry was itself answered.
    EXPECT_LE(heard.size(), 2u) << "one nested entry at most";
}

TEST_F(ManagedApplicationTest, AMemoryWarningReachesTheLowMemoryEvent)
{
    Application::add_lowMemory(HandlerDelegate<Application::LowMemoryCallback>("LowMemory", 0));
    OnLowMemory();
    EXPECT_EQ(s_Heard.Take(), std::vector<std::string>{"low memory"});
}

// The platform layer's answer (its mapping of language codes is tested with it).
int s_PlatformLanguage = 0;
// The query is a plain function pointer and can capture nothing, so the test passes its answer
// through the variable above.
int LanguageOfThePlatform()
{
    return s_PlatformLanguage;
}

TEST_F(ManagedApplicationTest, SystemLanguageComesFromThePlatformsPreferredLanguage)
{
    EXPECT_EQ(Application::get_systemLanguage(), SystemLanguage::Unknown) << "no platform layer";
    SetSystemLanguageQuery(&LanguageOfThePlatform);
    // Each number must come back as it was given: the engine hands the platform's answer on
    // without a mapping of its own.
    for (int language : {41, 40, 28, 42, 0})
    {
        s_PlatformLanguage = language;
        EXPECT_EQ(static_cast<int>(Application::get_systemLanguage()), language);
    }
    // Takes the test's function out again, so later tests start without a platform answer as this
    // one did.
    SetSystemLanguageQuery(nullptr);
    EXPECT_EQ(Application::get_platform(), RuntimePlatform::ThisPlayer);
}

Events::FenraAction<>* RenderHook(const char* name)
{
    return HandlerDelegate<Events::FenraAction<>>(name, 0);
}

// As the player loop calls it once a frame.
void RunBeforeRenderPhase()
{
    // Goes the native way, where an exception is logged and does not reach the caller. Calling
    // BeforeRenderHelper::Invoke directly lets it through, and the test below uses both.
    ScriptingInvocation invocation(GetCoreScriptingClasses()->applicationInvokeOnBeforeRender);
    invocation.Invoke();
}

// The hook with order 5 is registered first and still runs last, the two with the default order
// run as they were registered, and the null callback is ignored.
TEST_F(ManagedApplicationTest, BeforeRenderRunsTheBlocksInOrderAndAFailureReleasesTheList)
{
    Events::FenraAction<>* late = RenderHook("RenderLate");
    BeforeRenderHelper::RegisterCallback(late, 5);
    BeforeRenderHelper::RegisterCallback(RenderHook("RenderFirst"));
    BeforeRenderHelper::RegisterCallback(nullptr);
    BeforeRenderHelper::RegisterCallback(RenderHook("RenderSecond"));
    RunBeforeRenderPhase();
    EXPECT_EQ(s_Heard.Take(), (std::vector<std::string>{"first", "second", "late"}));

    BeforeRenderHelper::UnregisterCallback(late);
    // Order 1 puts the failing hook behind the two default ones, so both are heard before it
    // throws.
    BeforeRenderHelper::RegisterCallback(RenderHook("RenderFail"), 1);
    LogCapture log;
    RunBeforeRenderPhase();
    EXPECT_TRUE(log.HasMessage("render hook failed")) << "the native caller logs it";
    EXPECT_EQ(s_Heard.Take(), (std::vector<std::string>{"first", "second"}));
    // Registers from a second thread on purpose: the main thread could enter again a lock that it
    // still holds, and the test would miss it.
    std::thread other([late] { BeforeRenderHelper::RegisterCallback(late, 9); });
    other.join();  // would wait forever on a list left locked
    EXPECT_EQ(RaisedMessage([] { BeforeRenderHelper::Invoke(); }), "InvalidOperationException: render hook failed");
    // The late hook now has order 9 and comes after the failing one, so the exception keeps it
    // from being heard.
    EXPECT_EQ(s_Heard.Take(), (std::vector<std::string>{"first", "second"}));
}

// The cast is unchecked, and the current context belongs to the calling thread, so this is meant
// for the main thread.
FenraSynchronizationContext* MainContext()
{
    return static_cast<FenraSynchronizationContext*>(orrery::SynchronizationContext::get_Current());
}

// Posted work waits for a drain, runs in the order of posting and is gone afterwards, which the
// empty second drain shows.
TEST_F(ManagedApplicationTest, TheDomainInstallsOneContextThatRunsPostedWorkOncePerDrain)
{
    FenraSynchronizationContext* context = MainContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->GetClass(), orrery::ClassOf<FenraSynchronizationContext>());
    FenraSynchronizationContext::InitializeSynchronizationContext();
    EXPECT_EQ(MainContext(), context) << "a thread with a context keeps it";

    for (const char* state : {"a", "b"})
        context->Post(WorkCallback("Work"), orrery::String::New(state));
    FenraSynchronizationContext::ExecuteTasks();
    EXPECT_EQ(s_Heard.Take(), (std::vector<std::string>{"work a", "work b"}));
    FenraSynchronizationContext::ExecuteTasks();
    EXPECT_TRUE(s_Heard.Take().empty());

    // A failing request goes to the caller and leaves the later ones for the next drain.
    context->Post(WorkCallback("FailingWork"), nullptr);
    // Queued behind the failing request: the exception ends the first drain before this one runs,
    // and the next drain must still find it.
    context->Post(WorkCallback("Work"), orrery::String::New("after"));
    EXPECT_EQ(RaisedMessage([] { FenraSynchronizationContext::ExecuteTasks(); }),
              "InvalidOperationException: work failed");
    FenraSynchronizationContext::ExecuteTasks();
    EXPECT_EQ(s_Heard.Take(), std::vector<std::string>{"work after"});
}

// Runs inside a drain and waits there for another thread to post to the same context. If the drain
// held the queue's lock while running work, the worker could not post and the wait would time out.
void Handlers::WaitForPostingWorker(orrery::Object*)
{
    // Fetched here and handed to the worker, since the worker's own current context would not be
    // this one.
    FenraSynchronizationContext* context = MainContext();
    orrery::SendOrPostCallback* late = WorkCallback("Work");
    orrery::String* state = orrery::String::New("late");
    // The values are captured by copy because a worker that is detached after the timeout can
    // outlive this call. The task has its own thread, as the future of std::async would wait in
    // its destructor and defeat the timeout.
    std::packaged_task<void()> post([context, late, state] {
        AttachCurrentThreadToScripting(orrery_api_current_domain());
        context->Post(late, state);
    });
    std::future<void> posted = post.get_future();
    std::thread worker(std::move(post));
    if (posted.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
    {
        worker.join();
        s_Heard.Add("worker posted");
    }
    else
    {
        // Joining a blocked worker would hang the test, so it is let go and the failure shows up
        // as a line.
        worker.detach();
        s_Heard.Add("worker blocked");
    }
}

TEST_F(ManagedApplicationTest, WorkThatWaitsForAThreadPostingToTheContextDoesNotDeadlock)
{
    FenraSynchronizationContext* context = MainContext();
    context->Post(WorkCallback("WaitForPostingWorker"), nullptr);
    FenraSynchronizationContext::ExecuteTasks();
    // The late work is missing here: what is posted during a drain waits for the next one.
    EXPECT_EQ(s_Heard.Take(), std::vector<std::string>{"worker posted"});
    FenraSynchronizationContext::ExecuteTasks();
    EXPECT_EQ(s_Heard.Take(), std::vector<std::string>{"work late"});
}

// On the main thread Send runs the work at once, without a drain. From a worker it blocks until
// the main thread drains, so this thread has to keep draining while it waits.
TEST_F(ManagedApplicationTest, SendFromAWorkerReturnsOnceTheMainThreadRanItAlsoWhenItFails)
{
    FenraSynchronizationContext* context = MainContext();
    context->Send(WorkCallback("Work"), orrery::String::New("inline"));
    EXPECT_EQ(s_Heard.Take(), std::vector<std::string>{"work inline"}) << "the main thread runs it at once";

    orrery::SendOrPostCallback* failing = WorkCallback("FailingWork");
    std::promise<void> returned;
    std::future<void> sent = returned.get_future();
    std::thread worker([&] {
        AttachCurrentThreadToScripting(orrery_api_current_domain());
        // An exception that reached the sender would add a line and break the final check for an
        // empty list. The promise is fulfilled after the catch, so the loop below ends in both
        // cases.
        try
        {
            context->Send(failing, nullptr);
        }
        catch (const orrery::ManagedException&)
        {
            s_Heard.Add("the sender saw an exception");
        }
        returned.set_value();
    });
    std::string raised = "none";
    // Up to 2000 rounds of 5 milliseconds, about 10 seconds, until Send has returned. One drain is
    // not enough, as it may run before the worker has queued its request.
    for (int drain = 0; drain < 2000 && sent.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready; ++drain)
    {
        const std::string message = RaisedMessage([] { FenraSynchronizationContext::ExecuteTasks(); });
        // Drains that raise nothing answer "none" and must not overwrite the message caught
        // earlier.
        if (message != "none")
            raised = message;
    }
    worker.join();
    EXPECT_EQ(raised, "InvalidOperationException: work failed") << "the exception goes to the drain's caller";
    EXPECT_TRUE(s_Heard.Take().empty());
}

TEST_F(ManagedApplicationTest, ThePipelineManagerKeepsOnePipelinePerAssetUntilItIsDisposed)
{
    orrery::String* cameras = orrery::String::New("cameras");
    // Not a real render loop; the pointer is passed through to Render, which prints it.
    void* renderLoop = reinterpret_cast<void*>(intptr_t{7});
    RenderPipelineManager::DoRenderLoop_Internal(nullptr, cameras, renderLoop);
    EXPECT_TRUE(s_Heard.Take().empty()) << "no asset: nothing";

    auto* first = orrery::New<TestPipelineAsset>();
    first->m_Number = 1;
    auto* asset = reinterpret_cast<IRenderPipelineAsset*>(first);
    RenderPipelineManager::DoRenderLoop_Internal(asset, cameras, renderLoop);
    // The second frame with the same asset reuses the pipeline, so "create 1" is expected once for
    // two renders.
    RenderPipelineManager::DoRenderLoop_Internal(asset, cameras, renderLoop);
    EXPECT_EQ(s_Heard.Take(), (std::vector<std::string>{"create 1", "render 7 cameras", "render 7 cameras"}));

    // Marks the pipeline as disposed by hand. The manager must notice this at the next frame and
    // ask the same asset for a new one, without destroying that asset's instances first.
    reinterpret_cast<TestPipeline*>(RenderPipelineManager::get_currentPipeline())->m_Disposed = true;
    RenderPipelineManager::DoRenderLoop_Internal(asset, cameras, renderLoop);
    EXPECT_EQ(s_Heard.Take(), (std::vector<std::string>{"create 1", "render 7 cameras"}));

    auto* second = orrery::New<TestPipelineAsset>();
    second->m_Number = 2;
    // Changing the asset first destroys what the old one created and then creates from the new
    // one, hence "destroy 1" before "create 2". The clean-up then destroys the second asset's
    // instances and leaves no current pipeline.
    RenderPipelineManager::PrepareRenderPipeline(reinterpret_cast<IRenderPipelineAsset*>(second));
    RenderPipelineManager::CleanupRenderPipeline();
    EXPECT_EQ(s_Heard.Take(), (std::vector<std::string>{"destroy 1", "create 2", "destroy 2"}));
    EXPECT_EQ(RenderPipelineManager::get_currentPipeline(), nullptr);
}
}
}
