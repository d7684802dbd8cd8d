// The main-thread dispatcher and remote profiles in the real player: work
// posted from other threads runs in the next frame, listeners of the relayed
// pause message, and profile images downloaded from a loopback server.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Game/Flow/MethodDelegate.h"
#include "Game/Services/MainThreadDispatcher.h"
#include "Game/Services/OnlineRecords.h"
#include "Game/Services/OnlineServiceTexts.h"
#include "Game/Services/RemoteUserProfile.h"
#include "Game/Services/Tests/OnlineProbes.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Tests/UtilProbes.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/LoopbackHttpServer.h"

namespace online_test
{
namespace
{
using Game::MainThreadDispatcher;
using Game::RemoteUserProfile;
using Game::Text;
using Work = MainThreadDispatcher::Work;
using FlagListener = MainThreadDispatcher::FlagListener;

// Binds a probe's method by its name. The probe records its label when called, which is what
// Calls() lists; other method names choose a probe that fails or posts more work.
Work* WorkOf(CallProbe* probe, const char* method = "Run")
{
    return Game::MethodDelegate<Work>(probe, method, 0);
}

// The same for the pause and focus listeners. The record then also holds the flag, as in "first:1"
// for true.
FlagListener* ListenerOf(CallProbe* probe, const char* method = "OnPause")
{
    return Game::MethodDelegate<FlagListener>(probe, method, 1);
}

// The url may be null or empty; the tests use both for a profile without an image.
RemoteUserProfile* NewProfile(const char* name, const char* id, orrery::String* url)
{
    auto* profile = orrery::New<RemoteUserProfile>();
    profile->Construct(Text(name), Text(id), url);
    return profile;
}

class DispatcherPlayerTest : public OnlineServicesTest
{
protected:
    // Posts from a thread of its own, attached to the runtime while it posts.
    static void PostFromThread(Work* action)
    {
        // The runtime calls are made inside the new thread, because it is that thread which must
        // be attached before it posts and detached before it ends.
        std::thread poster([action] {
            OrreryThread* thread = orrery_api_attach_thread(orrery_api_current_domain());
            MainThreadDispatcher::Post(action);
            orrery_api_detach_thread(thread);
        });
        // Waiting here means the work is queued when the helper returns, so two calls in a row
        // queue their work in a known order.
        poster.join();
    }

    // Frames until the profile's download ended (each frame lets the transfer go on).
    void RunUntilLoaded(RemoteUserProfile* profile)
    {
        // With at least 2 ms a frame, 2000 frames allow the transfer some four seconds; a download
        // that hangs fails the test instead of blocking it. The assertion after the loop leaves
        // only this helper, and the test goes on.
        for (int frame = 0; frame < 2000 && profile->get_loading(); ++frame)
        {
            m_Game.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_FALSE(profile->get_loading());
    }
};

TEST_F(DispatcherPlayerTest, WorkFromTwoThreadsRunsOnceEachInTheNextFrameAndWorkItPostsWaitsAFrame)
{
    MainThreadDispatcher::EnsureInstance();
    MainThreadDispatcher* dispatcher = MainThreadDispatcher::get_instance();
    ASSERT_NE(dispatcher, nullptr);
    EXPECT_EQ(dispatcher->get_gameObject()->get_name()->ToUtf8(), Game::online_texts::kDispatcherObject);
    // A second call must find the existing dispatcher and not make another.
    MainThreadDispatcher::EnsureInstance();
    EXPECT_EQ(MainThreadDispatcher::get_instance(), dispatcher) << "one dispatcher";

    // PostNext records "chain" and then posts the probe in next, so this work adds to the queue
    // while the queue is being worked off.
    CallProbe* chained = CallProbe::Make("chain");
    chained->next = CallProbe::Make("later");
    PostFromThread(WorkOf(CallProbe::Make("A")));
    PostFromThread(WorkOf(CallProbe::Make("B")));
    MainThreadDispatcher::Post(WorkOf(chained, "PostNext"));
    EXPECT_TRUE(Calls().empty()) << "nothing runs before the update";

    // Only what was queued before the update runs in it. "later" was posted during the batch and
    // waits for the next frame, which also keeps work that posts itself from holding up a frame
    // forever.
    m_Game.RunFrames(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A", "B", "chain"}));
    m_Game.RunFrames(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A", "B", "chain", "later"}));
    m_Game.RunFrames(2);
    EXPECT_EQ(Calls().size(), 4u) << "each action runs once";

    // Null is refused at the call, where the mistake is made, and not later in the update.
    EXPECT_EQ(util_test::Raised([] { MainThreadDispatcher::Post(nullptr); }), "ArgumentNullException");
}

// The rest of a batch still runs after one of its actions failed; the failure is logged.
TEST_F(DispatcherPlayerTest, AFailingActionIsLoggedAndTheRestOfItsBatchStillRuns)
{
    MainThreadDispatcher::EnsureInstance();
    MainThreadDispatcher::Post(WorkOf(CallProbe::Make("first")));
    // Placed in the middle so that the test sees both sides: the action before it and the one
    // after it must run in the same frame.
    MainThreadDispatcher::Post(WorkOf(CallProbe::Make("failing"), "Fail"));
    MainThreadDispatcher::Post(WorkOf(CallProbe::Make("last")));
    LogCapture log("probe failure");
    m_Game.RunFrames(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"first", "failing", "last"}));
    EXPECT_EQ(util_test::CountOf(log, kLogTypeException), 1);
}

TEST_F(DispatcherPlayerTest, WorkBeforeAnyDispatcherWaitsForItButARoutineIsDropped)
{
    // Posting needs no dispatcher object: the work is kept until one exists and runs in its first
    // update.
    MainThreadDispatcher::Post(WorkOf(CallProbe::Make("early")));
    // Nothing needs to answer at this address, because the download is never started.
    RemoteUserProfile* profile = NewProfile("P", "p1", Text("http://127.0.0.1:1/none.png"));
    // Reading the image marks the profile as loading and hands the routine on, but without a
    // dispatcher the routine is dropped, not queued. The mark stays, so later reads do not ask
    // again even once a dispatcher exists.
    EXPECT_EQ(profile->get_image(), nullptr);
    EXPECT_TRUE(profile->get_loading()) << "the download was asked for but never starts";
    m_Game.RunFrames(2);
    EXPECT_TRUE(Calls().empty());

    MainThreadDispatcher::EnsureInstance();
    m_Game.RunFrames(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"early"}));
    EXPECT_TRUE(profile->get_loading()) << "no second download is tried";
    EXPECT_EQ(profile->get_image(), nullptr);
}

TEST_F(DispatcherPlayerTest, ADetachedDispatcherAcceptsWorkAndDropsIt)
{
    MainThreadDispatcher::EnsureInstance();
    MainThreadDispatcher::GetStatics().detached = true;
    // The flag is looked at when work is posted. Clearing it afterwards brings nothing back, as
    // the last frame shows.
    MainThreadDispatcher::Post(WorkOf(CallProbe::Make("dropped")));
    m_Game.RunFrames(2);
    EXPECT_TRUE(Calls().empty());
    // The flag is static and so not tied to this dispatcher object; it has to be cleared before
    // other work can be posted.
    MainThreadDispatcher::GetStatics().detached = false;
    m_Game.RunFrames(1);
    EXPECT_TRUE(Calls().empty()) << "the work was never stored";
}

TEST_F(DispatcherPlayerTest, PauseListenersAreKeptOnceAndAFailingOneDoesNotStopTheNext)
{
    MainThreadDispatcher::EnsureInstance();
    FlagListener* first = ListenerOf(CallProbe::Make("first"));
    MainThreadDispatcher::AddPauseListener(first);
    // The same delegate again: it must be called once for each pause, not twice.
    MainThreadDispatcher::AddPauseListener(first);
    MainThreadDispatcher::AddPauseListener(ListenerOf(CallProbe::Make("failing"), "FailOnFlag"));
    MainThreadDispatcher::AddPauseListener(ListenerOf(CallProbe::Make("last")));
    // Removing a listener that was never added must leave the list as it is.
    MainThreadDispatcher::RemovePauseListener(ListenerOf(CallProbe::Make("absent")));
    MainThreadDispatcher::AddFocusListener(ListenerOf(CallProbe::Make("focus")));

    FenraEngine::GameObject* carrier = MainThreadDispatcher::get_instance()->get_gameObject();
    LogCapture log(Game::online_texts::kListenerFailed);
    // Sent as an engine message with a boxed flag, so the path from the message to the listeners
    // is covered too. They are called in the order they were added.
    carrier->SendMessage(Text("OnApplicationPause"), orrery::Box(true));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"first:1", "failing:1", "last:1"}));
    // A failing listener is logged as an error under the dispatcher's own text, whereas failing
    // work is logged as an exception.
    EXPECT_EQ(util_test::CountOf(log, kLogTypeError), 1);

    Calls().clear();
    MainThreadDispatcher::RemovePauseListener(first);
    // Pause and focus have separate lists: this message reaches only the focus listener.
    carrier->SendMessage(Text("OnApplicationFocus"), orrery::Box(false));
    carrier->SendMessage(Text("OnApplicationPause"), orrery::Box(false));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"focus:0", "failing:0", "last:0"}));
}

TEST_F(DispatcherPlayerTest, AListenerThatChangesTheListEndsTheWalkWithAnInvalidOperation)
{
    MainThreadDispatcher::EnsureInstance();
    MainThreadDispatcher::AddPauseListener(ListenerOf(CallProbe::Make("grower"), "GrowPauseList"));
    MainThreadDispatcher::AddPauseListener(ListenerOf(CallProbe::Make("after")));
    // The method is called directly so that the exception reaches the test. Failures of a listener
    // are caught one by one, but a list that changed during the walk ends the whole walk, so
    // "after" is not called.
    EXPECT_EQ(util_test::Raised([] { MainThreadDispatcher::get_instance()->OnApplicationPause(true); }),
              "InvalidOperationException");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"grower:1"}));
}

TEST_F(DispatcherPlayerTest, AProfileImageIsDownloadedOnceThroughTheDispatcher)
{
    // A size of 3 by 2 has unequal sides, so swapped width and height would be noticed.
    auto* source = orrery::New<FenraEngine::Texture2D>();
    source->Construct(3, 2);
    orrery::ArrayOf<uint8_t>* png = FenraEngine::ImageConversion::EncodeToPNG(source);
    const std::string body(reinterpret_cast<const char*>(png->Data()), static_cast<size_t>(png->GetLength()));
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Start());
    // The handler holds its own copy of the image bytes and gives the same answer to every
    // request.
    server.Route("/avatar.png", [body](const LoopbackHttpRequest&) {
        LoopbackHttpResponse response;
        response.headers = {{"Content-Type", "image/png"}};
        response.body = body;
        return response;
    });
    MainThreadDispatcher::EnsureInstance();

    RemoteUserProfile* profile = NewProfile("Ann", "a1", Text(server.Url("/avatar.png")));
    LogCapture log(Game::online_texts::kImageLoading);
    // The first read starts the download and answers null; the texture is there only after some
    // frames, so callers have to read again.
    EXPECT_EQ(profile->get_image(), nullptr);
    EXPECT_TRUE(profile->get_loading());
    EXPECT_EQ(profile->get_image(), nullptr) << "a read while loading starts nothing";
    RunUntilLoaded(profile);
    FenraEngine::Texture2D* image = profile->get_image();
    ASSERT_NE(image, nullptr);
    // The black texture stands for a failed download, so a mere non-null check would not prove
    // success.
    EXPECT_NE(image, FenraEngine::Texture2D::get_blackTexture());
    EXPECT_EQ(image->get_width(), 3);
    EXPECT_EQ(image->get_height(), 2);
    m_Game.RunFrames(2);
    EXPECT_EQ(profile->get_image(), image);
    // Three reads while loading or loaded have followed the first one, yet the server saw one
    // request.
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(log.GetEntries().size(), 1u);

    // The new address does not replace an image that is already there: the old texture is still
    // answered.
    profile->Reinitialize(Text("Ann B"), Text("a1"), Text(server.Url("/other.png")));
    EXPECT_EQ(profile->get_image(), image) << "the image stays through a reset";
    server.Stop();
}

TEST_F(DispatcherPlayerTest, AFailedDownloadLeavesTheBlackTextureAndIsNotTriedAgain)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Start());
    MainThreadDispatcher::EnsureInstance();
    // The server has no route for this path and answers 404.
    RemoteUserProfile* profile = NewProfile("Bo", "b1", Text(server.Url("/missing.png")));
    LogCapture log(Game::online_texts::kImageFailed);
    profile->get_image();
    RunUntilLoaded(profile);
    // The black texture is kept as the profile's image. Later reads find it and start no new
    // download, which the single request below confirms.
    EXPECT_EQ(profile->get_image(), FenraEngine::Texture2D::get_blackTexture());
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, std::string(Game::online_texts::kImageFailed) + "404 Not Found");
    m_Game.RunFrames(2);
    profile->get_image();
    EXPECT_FALSE(profile->get_loading());
    EXPECT_EQ(server.Requests().size(), 1u);
    server.Stop();
}

TEST_F(DispatcherPlayerTest, AProfileWithoutAvatarUrlAnswersNoImageAndStartsNothing)
{
    MainThreadDispatcher::EnsureInstance();
    // Null and empty must behave alike: no image, no loading mark and so nothing to wait for.
    for (orrery::String* url : {static_cast<orrery::String*>(nullptr), Text("")})
    {
        RemoteUserProfile* profile = NewProfile("Cy", "c1", url);
        EXPECT_EQ(profile->get_image(), nullptr);
        EXPECT_FALSE(profile->get_loading());
    }
}

// The download routine itself still answers the black texture for an empty URL.
TEST_F(DispatcherPlayerTest, TheDownloadRoutineGivesTheBlackTextureForAnEmptyUrl)
{
    MainThreadDispatcher::EnsureInstance();
    RemoteUserProfile* profile = NewProfile("Di", "d1", Text(""));
    // The routine is started by hand because get_image would not start it for an empty address. It
    // ends within one frame and stores the black texture, which get_image then returns.
    MainThreadDispatcher::StartRoutine(orrery::ReferenceAs<orrery::IEnumerator>(profile->DownloadImage().AsObject()));
    m_Game.RunFrames(1);
    EXPECT_EQ(profile->get_image(), FenraEngine::Texture2D::get_blackTexture());
    EXPECT_FALSE(profile->get_loading());
}

TEST_F(DispatcherPlayerTest, ProfilesAreEqualByIdAcrossDerivedClassesAndHashAlike)
{
    struct Case
    {
        const char* name;
        const char* otherName;
        const char* otherId;
        bool player;
        bool equal;
    };
    // Only the id decides: a different name or a derived class does not matter, but the case of
    // the letters does, so "x1" and "X1" are two users.
    const Case cases[] = {
        {"same id, other name", "Zed", "x1", false, true},
        {"a player of the same id", "Zed", "x1", true, true},
        {"another id", "Ann", "x2", false, false},
        {"ids differ in case", "Ann", "X1", false, false},
    };
    RemoteUserProfile* profile = NewProfile("Ann", "x1", nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RemoteUserProfile* other = nullptr;
        if (c.player)
        {
            // A player is a derived class, stored through the base pointer so that the same checks
            // run for both kinds.
            auto* player = orrery::New<Game::OnlinePlayer>();
            player->Construct(Text(c.otherName), Text(c.otherId), nullptr);
            other = player;
        }
        else
            other = NewProfile(c.otherName, c.otherId, nullptr);
        EXPECT_EQ(profile->Equals(other), c.equal);
        // Asked the other way round as well, since a derived class that compared differently would
        // make equality one-sided.
        EXPECT_EQ(other->Equals(profile), c.equal);
        if (c.equal)
        {
            // Equal profiles must share a hash code or hashed collections would miss them. Unequal
            // ones are not compared, because their codes may coincide.
            EXPECT_EQ(profile->GetHashCode(), other->GetHashCode());
        }
    }
    EXPECT_FALSE(profile->Equals(nullptr));
    EXPECT_TRUE(profile->Equals(profile));
    // A text with the same characters as the id is still not a profile.
    EXPECT_FALSE(profile->Equals(Text("x1")));
    EXPECT_TRUE(profile->get_isFriend());
    EXPECT_EQ(profile->get_state(), 0);
    EXPECT_EQ(profile->ToString()->ToUtf8(), "[Player: 'Ann' (id x1)]");
}
}
}
