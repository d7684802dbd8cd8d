// The services' managed entry points: with no handler they do nothing;
// combined handlers run in the order they were added and hear the same values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Export/FenraConnect/AnalyticsSessionInfo.h"

namespace export_test
{
namespace
{
using FenraEngine::RemoteSettings;
using FenraEngine::Analytics::AnalyticsSessionInfo;
using FenraEngine::Analytics::AnalyticsSessionState;

// The handlers are static and have no target object, so this shared list is how they report. The
// order of its entries is the order of the calls.
std::vector<std::string> s_Heard;

// A managed class made for the test, so that delegates can be bound to real methods the runtime
// finds by name.
class ServicesHandlers : public orrery::Object
{
public:
    static void First(AnalyticsSessionState state, int64_t id, int64_t elapsed, bool changed)
    {
        // Writes each argument as text, the state by its number: paused, 42, 1500 and false give
        // "first 2 42 1500 same".
        s_Heard.push_back("first " + std::to_string(int32_t(state)) + " " + std::to_string(id) + " " +
                          std::to_string(elapsed) + " " + (changed ? "new" : "same"));
    }
    static void Second(AnalyticsSessionState state, int64_t id, int64_t elapsed, bool changed)
    {
        // Differs from First in the leading word alone, which shows which handler ran while the
        // values stay comparable.
        s_Heard.push_back("second " + std::to_string(int32_t(state)) + " " + std::to_string(id) + " " +
                          std::to_string(elapsed) + " " + (changed ? "new" : "same"));
    }
    static void Updated() { s_Heard.push_back("updated"); }
};
const orrery::MethodDefinition kHandlerMethods[] = {ORRERY_METHOD(ServicesHandlers, First),
                                                    ORRERY_METHOD(ServicesHandlers, Second),
                                                    ORRERY_METHOD(ServicesHandlers, Updated)};
const orrery::ClassDefinition kTestClasses[] = {{.namespaceName = "ServicesCallbackTests", .name = "ServicesHandlers",
                                                 ORRERY_CLASS(ServicesHandlers),
                                                 .parent = &orrery::ClassOf<orrery::Object>,
                                                 .methods = kHandlerMethods}};
const orrery::AssemblyDefinition kTestAssembly{"ServicesCallbackTests", kTestClasses};

// Builds a new delegate of type D around a static method of ServicesHandlers; the target is null
// because the method has no instance. The parameter count is part of the lookup: 4 for First and
// Second, 0 for Updated.
template<class D>
D* Handler(const char* name, int parameterCount)
{
    const orrery::Method* method = orrery_api_find_method(orrery::ClassOf<ServicesHandlers>(), name, parameterCount);
    return static_cast<D*>(orrery::Delegate::Create(orrery::ClassOf<D>(), nullptr, method));
}

class ServicesCallbackTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        // SetUp runs before each test, but the assemblies are registered once per process, so a
        // static guards both calls.
        static const bool s_Registered = (RegisterEngineFenraConnectModule(), orrery::RegisterAssembly(kTestAssembly), true);
        (void)s_Registered;
        ManagedApiTest::SetUp();
        s_Heard.clear();
    }
    void TearDown() override
    {
        // The static fields outlive a test. Left in place, its handlers would be called by the
        // next test, which expects to begin with none.
        AnalyticsSessionInfo::GetStatics().s_SessionStateHandlers = nullptr;
        RemoteSettings::GetStatics().s_UpdateHandlers = nullptr;
        ManagedApiTest::TearDown();
    }
};
}

TEST_F(ServicesCallbackTest, CombinedHandlersRunInTheOrderAddedWithTheSameValues)
{
    // Both events are raised before anything is added, which covers the null field in each Call
    // method.
    AnalyticsSessionInfo::CallSessionStateChanged(AnalyticsSessionState::kAnalyticsSessionStarted, 1, 2, true);
    RemoteSettings::CallOnUpdate();
    EXPECT_TRUE(s_Heard.empty()) << "no handler: nothing";

    using SessionHandler = AnalyticsSessionInfo::SessionStateHandler;
    // Kept in a variable because the same delegate is passed to remove_ further down. It is
    // created before First but added after it, so the order checked is that of adding, not of
    // creation.
    SessionHandler* second = Handler<SessionHandler>("Second", 4);
    AnalyticsSessionInfo::add_sessionStateChanged(Handler<SessionHandler>("First", 4));
    AnalyticsSessionInfo::add_sessionStateChanged(second);
    AnalyticsSessionInfo::CallSessionStateChanged(AnalyticsSessionState::kAnalyticsSessionPaused, 42, 1500, false);
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"first 2 42 1500 same", "second 2 42 1500 same"}));

    // Drops the first round's entries, so that the next comparison sees what is heard after the
    // removal and nothing else.
    s_Heard.clear();
    AnalyticsSessionInfo::remove_sessionStateChanged(second);
    RemoteSettings::add_Updated(Handler<RemoteSettings::RemoteSettingsHandler>("Updated", 0));
    // First alone is left on the session event, so resumed with true gives the single entry "first
    // 3 42 1500 new".
    AnalyticsSessionInfo::CallSessionStateChanged(AnalyticsSessionState::kAnalyticsSessionResumed, 42, 1500, true);
    RemoteSettings::CallOnUpdate();
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"first 3 42 1500 new", "updated"}));
}
}
