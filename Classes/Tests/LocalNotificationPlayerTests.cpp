// Local notifications in the running player: one scheduled for a later time
// is shown through the desktop's notification service once the clock reaches
// it, and its default action (a click on it) reaches the plug-ins as the
// controller's local-notification notification. The service is a fake of the
// test's own on a private session bus; with no service on the bus the failure
// is logged once and the player runs on.
#include <gtest/gtest.h>

#include <gio/gio.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Classes/FenraAppController.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/LocalNotifications.h"
#include "Platform/Host/NotificationCenter.h"
#include "Tests/Support/GameTestScene.h"

namespace
{
// A dbus-daemon of the test's own; DBUS_SESSION_BUS_ADDRESS names it while it runs.
class PrivateSessionBus
{
public:
    // Starts the daemon as a child process and blocks until it prints the address it listens on.
    // If the pipe, the fork or the daemon's start fails, address stays empty, which is what SetUp
    // tests to skip.
    PrivateSessionBus()
    {
        int output[2];
        if (pipe(output) != 0)
            return;
        m_Pid = fork();
        if (m_Pid == 0)
        {
            // With --print-address the daemon writes its address to standard output, so the pipe's
            // write end takes that place before the exec.
            dup2(output[1], STDOUT_FILENO);
            close(output[0]);
            execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address", static_cast<char*>(nullptr));
            // Reached only when the exec fails. _exit skips the exit handlers and stdio buffers
            // copied from the test process, and the child's end closes the pipe, so the parent
            // reads end of file instead of an address.
            _exit(127);
        }
        // The parent's copy of the write end has to go first: while it is open, fgets would wait
        // forever on a daemon that never printed anything.
        close(output[1]);
        FILE* stream = fdopen(output[0], "r");
        char line[512] = {};
        if (stream != nullptr && std::fgets(line, sizeof line, stream) != nullptr)
        {
            address = line;
            // fgets keeps the line's newline, which is no part of the address.
            if (!address.empty() && address.back() == '\n')
                address.pop_back();
            // Replaces any session bus already in the environment, so the player, started later in
            // SetUp, looks for the service on this bus and not on the desktop's.
            setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        }
        if (stream != nullptr)
            std::fclose(stream);
    }
    ~PrivateSessionBus()
    {
        // m_Pid is still -1 when the pipe or the fork failed, and kill(-1) would signal every
        // process the user may signal.
        if (m_Pid <= 0)
            return;
        // The process's shared session connection must not end the process when the bus goes.
        if (GDBusConnection* shared = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr))
        {
            // This has to happen while the daemon still runs; once the bus is gone, a connection
            // with exit-on-close set ends the process.
            g_dbus_connection_set_exit_on_close(shared, FALSE);
            g_object_unref(shared);
        }
        kill(m_Pid, SIGTERM);
        // Reaps the child, so no zombie stays behind and this bus is really gone before another
        // test starts its own.
        waitpid(m_Pid, nullptr, 0);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    std::string address;

private:
    pid_t m_Pid = -1;
};

// GDBus checks incoming calls against these signatures before OnCall sees them, so the argument
// types of Notify must agree with the format string Answer unpacks them with.
constexpr const char* kNotificationsInterface = R"(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg direction="out" type="as"/></method>
    <method name="GetServerInformation">
      <arg direction="out" type="s"/><arg direction="out" type="s"/><arg direction="out" type="s"/><arg direction="out" type="s"/>
    </method>
    <method name="Notify">
      <arg direction="in" type="s"/><arg direction="in" type="u"/><arg direction="in" type="s"/>
      <arg direction="in" type="s"/><arg direction="in" type="s"/><arg direction="in" type="as"/>
      <arg direction="in" type="a{sv}"/><arg direction="in" type="i"/><arg direction="out" type="u"/>
    </method>
    <method name="CloseNotification"><arg direction="in" type="u"/></method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
</node>)";

// A notification service on the bus, on a thread of its own (the player's
// calls to it wait for the answer on the main thread); it records each shown
// notification's summary and actions, and invokes an action on request.
class FakeNotificationService
{
public:
    struct Shown
    {
        unsigned id;
        std::string summary;
        std::vector<std::string> actions;
    };

    // Returns only after Serve has settled the connection and the name, so Owned and InvokeAction
    // can be used at once. Serve also reports ready when the connection fails; the wait then ends
    // with Owned false.
    explicit FakeNotificationService(const std::string& address)
    {
        m_Thread = std::thread([this, address] { Serve(address); });
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_Ready; });
    }
    ~FakeNotificationService()
    {
        // A null loop means that Serve had no connection and returns by itself; otherwise the quit
        // lets it leave g_main_loop_run, and the join waits for its cleanup.
        if (m_Loop != nullptr)
            g_main_loop_quit(m_Loop);
        m_Thread.join();
    }
    // Needs no lock: m_Owned is written before m_Ready, which the constructor waited for under the
    // mutex, and not afterwards.
    bool Owned() const { return m_Owned; }
    // Hands out a copy made under the lock, because the service's thread may append while the test
    // looks at the list.
    std::vector<Shown> ShownNotifications()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Shown;
    }
    void InvokeAction(unsigned id, const char* action)
    {
        // A null destination broadcasts the signal to the bus's subscribers. Emitting only queues
        // the message, so the flush below waits until it has been written out.
        g_dbus_connection_emit_signal(m_Connection, nullptr, "/org/freedesktop/Notifications",
                                      "org.freedesktop.Notifications", "ActionInvoked", g_variant_new("(us)", id, action),
                                      nullptr);
        g_dbus_connection_flush_sync(m_Connection, nullptr, nullptr);
    }

private:
    static void OnCall(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant* parameters,
                       GDBusMethodInvocation* invocation, gpointer self)
    {
        static_cast<FakeNotificationService*>(self)->Answer(method, parameters, invocation);
    }
    // Runs on the service's thread, out of its main loop. Each branch has to complete the
    // invocation, since the player's main thread waits for the answer.
    void Answer(const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation)
    {
        if (method == "GetCapabilities")
        {
            const char* capabilities[] = {"actions", "body", nullptr};
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
        }
        else if (method == "GetServerInformation")
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "fake", "tests", "1", "1.2"));
        else if (method == "Notify")
        {
            const char* summary = nullptr;
            GVariantIter* actions = nullptr;
            // The & strings point into parameters and are not freed; the null arguments skip
            // values the tests don't need. The action array comes back as an iterator, which the
            // caller frees.
            g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", nullptr, nullptr, nullptr, &summary, nullptr, &actions,
                          nullptr, nullptr);
            // Ids count from 1: with an empty list the first notification gets 0 + 1 = 1. Reading
            // the size without the lock is fine here, as only this thread changes the list.
            Shown shown{unsigned(m_Shown.size() + 1), summary, {}};
            const char* action = nullptr;
            // The array alternates action keys and labels, so one action gives two entries: its
            // key at index 0, its label at index 1.
            while (g_variant_iter_next(actions, "&s", &action))
                shown.actions.push_back(action);
            g_variant_iter_free(actions);
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                // Recorded before the reply goes out, so a caller that has its answer can count on
                // the notification being in the list.
                m_Shown.push_back(shown);
            }
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", shown.id));
        }
        else
            g_dbus_method_invocation_return_value(invocation, nullptr);
    }
    void Serve(const std::string& address)
    {
        GMainContext* context = g_main_context_new();
        // GDBus delivers an object's calls to the context that was the thread default when the
        // object was registered. Without this push they would go to the main thread's context,
        // while that thread is blocked waiting for the answer.
        g_main_context_push_thread_default(context);
        // A private connection, separate from the process's shared one that g_bus_get_sync
        // returns, so it can be closed at the end without cutting off the player.
        m_Connection = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        if (m_Connection != nullptr)
        {
            GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kNotificationsInterface, nullptr);
            const GDBusInterfaceVTable table = {&OnCall, nullptr, nullptr, {}};
            // The object is registered before the name is requested, so whoever finds the name on
            // the bus also finds the object behind it.
            g_dbus_connection_register_object(m_Connection, "/org/freedesktop/Notifications", node->interfaces[0], &table,
                                              this, nullptr, nullptr);
            g_dbus_node_info_unref(node);
            GVariant* reply = g_dbus_connection_call_sync(
                m_Connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                g_variant_new("(su)", "org.freedesktop.Notifications", 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
                -1, nullptr, nullptr);
            if (reply != nullptr)
            {
                unsigned result = 0;
                g_variant_get(reply, "(u)", &result);
                m_Owned = result == 1;  // the primary owner
                g_variant_unref(reply);
            }
            m_Loop = g_main_loop_new(context, FALSE);
        }
        {
            // Outside the connection check on purpose: a failed connection must release the
            // waiting constructor too.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Ready = true;
        }
        m_Changed.notify_all();
        if (m_Loop != nullptr)
        {
            g_main_loop_run(m_Loop);
            g_main_loop_unref(m_Loop);
        }
        if (m_Connection != nullptr)
        {
            // Closing the connection makes the bus release the service name.
            g_dbus_connection_close_sync(m_Connection, nullptr, nullptr);
            g_object_unref(m_Connection);
        }
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    std::thread m_Thread;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Ready = false;
    bool m_Owned = false;
    GDBusConnection* m_Connection = nullptr;
    GMainLoop* m_Loop = nullptr;
    std::vector<Shown> m_Shown;
};

class LocalNotificationPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (m_Bus.address.empty())
            GTEST_SKIP() << "dbus-daemon did not start: install the Debian package dbus-daemon to run the test";
        // Observes before the game starts and keeps the text of each notification, so the tests
        // can compare what arrived.
        m_Token = PlatformHost::AddNotificationObserver(kFenraDidReceiveLocalNotification,
                                                        [this](const PlatformHost::Notification& notification) {
                                                            m_Received.push_back(notification.userInfo.at("notification"));
                                                        });
        SceneDocument scene;
        scene.AddGameObject("Empty", {});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
    }
    void TearDown() override
    {
        // The observer captures this fixture, so it has to be removed before the fixture is
        // destroyed; the game is stopped first.
        m_Game.Stop();
        PlatformHost::RemoveNotificationObserver(m_Token);
    }
    // Frames until the engine heard of a notification's action; the answer crosses the bus, so a bounded wait.
    void RunFramesUntilReceived()
    {
        // At most 500 rounds with a 10 ms sleep each, about five seconds of waiting, after which
        // the caller's expectation fails instead of the test hanging.
        for (int frame = 0; frame < 500 && m_Received.empty(); ++frame)
        {
            m_Game.RunFrames(1);
            if (m_Received.empty())
                usleep(10000);
        }
    }

    // Declared before the game, so the bus is up before the game is constructed and goes down only
    // after the game is destroyed.
    PrivateSessionBus m_Bus;
    GameTestScene m_Game;
    std::vector<std::string> m_Received;
    int m_Token = 0;
};

TEST_F(LocalNotificationPlayerTest, ADueNotificationIsShownAndItsClickReachesThePlugins)
{
    FakeNotificationService service(m_Bus.address);
    ASSERT_TRUE(service.Owned());
    // The headless run's clock moves one frame a pass: two seconds ahead is many frames away.
    PlatformHost::ScheduleLocalNotification("Your run is ready", PlatformHost::GetTimeSinceStartup() + 2.0);
    m_Game.RunFrames(3);
    EXPECT_TRUE(service.ShownNotifications().empty()) << "not due yet";
    // The frame limit ends the loop if the notification is never sent; the size check below then
    // reports it.
    while (PlatformHost::GetScheduledLocalNotificationCount() > 0 && m_Game.FrameCount() < 1000)
        m_Game.RunFrames(1);
    const std::vector<FakeNotificationService::Shown> shown = service.ShownNotifications();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].summary, "Your run is ready");
    ASSERT_GE(shown[0].actions.size(), 2u);
    EXPECT_EQ(shown[0].actions[0], "default");
    EXPECT_TRUE(m_Received.empty()) << "shown, not yet clicked";

    service.InvokeAction(shown[0].id, "default");
    RunFramesUntilReceived();
    EXPECT_EQ(m_Received, std::vector<std::string>{"Your run is ready"});
}

TEST_F(LocalNotificationPlayerTest, WithoutAServiceTheFailureIsLoggedOnceAndThePlayerRunsOn)
{
    testing::internal::CaptureStderr();
    // Both are due at once, and it takes two failed deliveries to show that the message is not
    // repeated.
    PlatformHost::ScheduleLocalNotification("first", 0.0);
    PlatformHost::ScheduleLocalNotification("second", 0.0);
    m_Game.RunFrames(2);
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string line = "Local notifications: the desktop's notification service does not answer";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    // Searches again from one character past the first match; finding nothing proves a single
    // occurrence.
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << "logged once: " << log;
    EXPECT_EQ(PlatformHost::GetScheduledLocalNotificationCount(), 0) << "dropped";
    m_Game.RunFrames(1);
    EXPECT_TRUE(m_Received.empty());
}
}
