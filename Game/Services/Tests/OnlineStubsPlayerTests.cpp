// The dormant services' facades in the real player's script domain: the ad
// request builder, sizes, ads and their stub client; the online-play records,
// the stub connection client, the configuration checks, the service logger
// and the byte helpers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Game/Flow/MethodDelegate.h"
#include "Game/Services/Advertising.h"
#include "Game/Services/OnlineRecords.h"
#include "Game/Services/OnlineServiceTexts.h"
#include "Game/Services/ServiceHelpers.h"
#include "Game/Services/StubConnectionClient.h"
#include "Game/Services/Tests/OnlineProbes.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Tests/UtilProbes.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace online_test
{
namespace
{
using namespace Game;
using Bytes = orrery::ArrayOf<uint8_t>;

// Builds a script array from literal values; an empty list gives an array of length 0, not null.
Bytes* BytesOf(std::initializer_list<uint8_t> values)
{
    Bytes* bytes = Bytes::New(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (uint8_t value : values)
        (*bytes)[i++] = value;
    return bytes;
}

// The participant gets status 1 and is connected; without a player it counts as anonymous. The id
// may be null, which the sorting and hash checks rely on.
OnlineParticipant* NewParticipant(const char* name, orrery::String* id, OnlinePlayer* player = nullptr)
{
    auto* participant = orrery::New<OnlineParticipant>();
    participant->Construct(Text(name), id, 1, player, true);
    return participant;
}

std::vector<std::string> Texts(orrery::List<orrery::String*>* list)
{
    std::vector<std::string> texts;
    for (orrery::String* text : *list)
        texts.push_back(text->ToUtf8());
    return texts;
}

using OnlineStubsPlayerTest = OnlineServicesTest;

TEST_F(OnlineStubsPlayerTest, RequestsShareTheBuildersCollectionsAndADuplicatePairKeyIsRefused)
{
    auto* builder = orrery::New<AdRequestBuilder>();
    builder->Construct();
    EXPECT_EQ(builder->AddListEntry(Text("a"))->AddListEntry(Text("a"))->AddSetEntry(Text("s"))->AddSetEntry(Text("s")),
              builder);
    // Both requests are built before the later changes. What they show of "t" and "k" comes
    // through collections shared with the builder, while the code, flag and date set afterwards
    // reach only the third request.
    AdRequest* first = builder->Build();
    AdRequest* second = builder->Build();
    EXPECT_FALSE(first->hasOptionalDate || first->hasOptionalCode || first->hasOptionalFlag) << "options start unset";
    builder->AddSetEntry(Text("t"))->SetCode(7)->SetFlag(false)->SetDate({42})->AddPair(Text("k"), Text("v"));
    EXPECT_EQ(Texts(first->get_stringList()), (std::vector<std::string>{"a", "a"})) << "the list keeps duplicates";
    EXPECT_EQ(Texts(first->get_stringSet()), (std::vector<std::string>{"s", "t"})) << "the set ignores them";
    EXPECT_EQ(first->get_stringSet(), second->get_stringSet());
    EXPECT_EQ(second->get_pairs()->get_Item(Text("k"))->ToUtf8(), "v");
    EXPECT_FALSE(second->hasOptionalCode) << "the options are copied when built";
    AdRequest* third = builder->Build();
    EXPECT_TRUE(third->hasOptionalCode && third->hasOptionalFlag && third->hasOptionalDate);
    EXPECT_EQ(third->optionalCode, 7);
    EXPECT_EQ(third->optionalDate.get_Ticks(), 42);
    // The key "k" is already in the shared pairs, so a second add raises instead of replacing "v".
    EXPECT_EQ(util_test::Raised([&] { builder->AddPair(Text("k"), Text("w")); }), "ArgumentException");
}

TEST_F(OnlineStubsPlayerTest, TheFiveSharedSizesAreMadeOnce)
{
    struct Case
    {
        AdSize* size;
        int32_t width;
        int32_t height;
        bool flexible;
    };
    // The flexible size reports 0 by 0, so its measures say nothing about the space it takes; the
    // flag is what marks it.
    const Case cases[] = {{AdSize::get_Banner(), 320, 50, false},
                          {AdSize::get_MediumRectangle(), 300, 250, false},
                          {AdSize::get_FullBanner(), 468, 60, false},
                          {AdSize::get_Leaderboard(), 728, 90, false},
                          {AdSize::get_FlexibleSize(), 0, 0, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(c.size->get_width(), c.width);
        EXPECT_EQ(c.size->get_height(), c.height);
        EXPECT_EQ(c.size->get_flexible(), c.flexible);
    }
    EXPECT_EQ(AdSize::get_Banner(), AdSize::get_Banner());
}

TEST_F(OnlineStubsPlayerTest, EveryAdCallReachesTheStubClientWhichOnlyLogsItsLine)
{
    // The capture spans the whole life of both ads, so the list at the end checks the order of the
    // lines as well as their presence.
    LogCapture log("Ads");
    auto* banner = orrery::New<BannerAd>();
    banner->Construct(Text("banner-id"), AdSize::get_FlexibleSize(), 1);
    auto* builder = orrery::New<AdRequestBuilder>();
    builder->Construct();
    banner->LoadAd(builder->Build());
    banner->Show();
    banner->Hide();
    banner->Destroy();
    auto* ad = orrery::New<FullScreenAd>();
    ad->Construct(Text("full-id"));
    ad->LoadAd(builder->Build());
    EXPECT_TRUE(ad->IsLoaded()) << "although nothing was loaded";
    ad->Show();
    // Without an adapter the reward is an empty label and 0; once SetAdapter has run, both values
    // come from the adapter.
    EXPECT_EQ(ad->GetRewardLabel()->ToUtf8(), "");
    EXPECT_EQ(ad->GetRewardAmount(), 0);
    auto* adapter = orrery::New<FullScreenAdAdapter>();
    adapter->rewardLabel = Text("coins");
    adapter->rewardAmount = 5;
    ad->SetAdapter(adapter);
    EXPECT_EQ(ad->GetRewardLabel()->ToUtf8(), "coins");
    EXPECT_EQ(ad->GetRewardAmount(), 5);
    ad->Destroy();

    std::vector<std::string> lines;
    for (const LogCapture::Entry& entry : log.GetEntries())
        lines.push_back(entry.message);
    namespace t = online_texts;
    // Six lines for each ad, the first from making its stub. IsLoaded and the reward getters have
    // no line here, so a captured line added to one of them would fail the test.
    EXPECT_EQ(lines, (std::vector<std::string>{t::kAdStubCreated, t::kAdStubCreateBanner, t::kAdStubLoadBanner,
                                               t::kAdStubShowBanner, t::kAdStubHideBanner, t::kAdStubDestroyBanner,
                                               t::kAdStubCreated, t::kAdStubCreateFullScreen, t::kAdStubLoadFullScreen,
                                               t::kAdStubShowFullScreen, t::kAdStubSetAdapter,
                                               t::kAdStubDestroyFullScreen}));
    EXPECT_NE(static_cast<orrery::Object*>(banner->client), static_cast<orrery::Object*>(ad->client))
        << "each ad has its own stub";
}

TEST_F(OnlineStubsPlayerTest, AHandlerAddedTwiceRunsTwiceAndRemovingItOnceLeavesOne)
{
    auto* ad = orrery::New<FullScreenAd>();
    ad->Construct(Text("full-id"));
    ad->RelayAdLoaded();
    EXPECT_TRUE(Calls().empty()) << "an event without handlers meets the do-nothing handler";
    AdEventHandler* handler = MethodDelegate<AdEventHandler>(CallProbe::Make("h"), "OnAd", 2);
    ad->add_AdLoaded(handler);
    ad->add_AdLoaded(handler);
    ad->RelayAdLoaded();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"h:sender", "h:sender"}));
    Calls().clear();
    // One removal takes out one of the two entries, so the next relay calls once. The second
    // removal empties the event and the last relay adds nothing, which leaves one record for both
    // relays.
    ad->remove_AdLoaded(handler);
    ad->RelayAdLoaded();
    ad->remove_AdLoaded(handler);
    ad->RelayAdLoaded();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"h:sender"}));

    Calls().clear();
    auto* banner = orrery::New<BannerAd>();
    banner->Construct(Text("banner-id"), AdSize::get_Banner(), 0);
    // One delegate serves two events here. A failure text is recorded only for the failed-to-load
    // event, whose arguments carry it; the opening event has no handler and leaves no record.
    banner->add_AdFailedToLoad(handler);
    banner->add_AdClosed(handler);
    banner->RelayAdFailedToLoad(Text("no fill"));
    banner->RelayAdClosed();
    banner->RelayAdOpening();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"h:sender:no fill", "h:sender"}));
}

TEST_F(OnlineStubsPlayerTest, AnAchievementKeepsWholeMillisecondsSinceTheEpoch)
{
    // The tick count of the Unix epoch. A tick is 100 ns long, so 10,000 of them make a
    // millisecond.
    constexpr int64_t kEpochTicks = 621355968000000000;
    auto* achievement = orrery::New<OnlineAchievement>();
    achievement->Construct();
    EXPECT_EQ(achievement->get_id()->ToUtf8(), "");
    EXPECT_EQ(achievement->get_name()->ToUtf8(), "");
    EXPECT_EQ(achievement->get_description()->ToUtf8(), "");
    // 15,000 ticks are 1.5 ms. Storing keeps 1, and reading back gives the epoch plus 10,000
    // ticks, so the half millisecond is lost.
    achievement->set_lastUpdated({kEpochTicks + 15000});
    EXPECT_EQ(achievement->lastUpdatedMilliseconds, 1);
    EXPECT_EQ(achievement->get_lastUpdated().get_Ticks(), kEpochTicks + 10000);
    // -1.5 ms becomes -1, because the fraction is cut off; rounding down would give -2.
    achievement->set_lastUpdated({kEpochTicks - 15000});
    EXPECT_EQ(achievement->lastUpdatedMilliseconds, -1) << "whole milliseconds, toward the epoch";

    achievement->set_id(Text("ach"));
    achievement->set_name(Text("Name"));
    achievement->set_description(Text("Desc"));
    achievement->set_unlocked(true);
    achievement->set_currentSteps(2);
    achievement->set_totalSteps(5);
    EXPECT_EQ(achievement->ToString()->ToUtf8(), "[OnlineAchievement] id=ach, name=Name, description=Desc, revealed=False, "
                                                 "unlocked=True, incremental=False, steps=2/5");
}

TEST_F(OnlineStubsPlayerTest, NamedCountersAnswerTheirDefaultsAndKeepNamesInFirstSetOrder)
{
    auto* counters = orrery::New<NamedCounters>();
    counters->Construct();
    // "b" is named first, through its second value alone. Set later replaces both its values with
    // 4 and 6 but leaves it in its place before "a".
    counters->SetSecond(Text("b"), 5);
    counters->SetFirst(Text("a"), 3);
    counters->Set(Text("b"), 4, 6);
    struct Case
    {
        const char* name;
        int32_t first;
        int32_t second;
    };
    // A value that was never set answers -1 if it is the first and 0 if it is the second. "a" has
    // only its first value, so its second is 0.
    for (const Case& c : {Case{"a", 3, 0}, Case{"b", 4, 6}, Case{"never", -1, 0}})
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(counters->GetFirst(Text(c.name)), c.first);
        EXPECT_EQ(counters->GetSecond(Text(c.name)), c.second);
    }
    // Asking for "never" above has not added it to the names.
    EXPECT_EQ(Texts(counters->get_names()), (std::vector<std::string>{"b", "a"}));
    // Each entry ends with a space, the last one too, hence the blank before the closing bracket.
    EXPECT_EQ(counters->ToString()->ToUtf8(), "[NamedCounters: b=(4, 6) a=(3, 0) ]");

    auto* fresh = orrery::New<NamedCounters>();
    fresh->Construct();
    fresh->SetSecond(Text("x"), 5);
    // Having the name is not enough: "x" got only its second value, so the first still answers its
    // default.
    EXPECT_EQ(fresh->GetFirst(Text("x")), -1);
}

TEST_F(OnlineStubsPlayerTest, AMatchSortsItsParticipantsAndLooksThemUpByIdWithAWarningForAnUnknownOne)
{
    auto* player = orrery::New<OnlinePlayer>();
    player->Construct(Text("Pat"), Text("pat"), nullptr);
    auto* participants = orrery::List<OnlineParticipant*>::New();
    // Added out of order, p2, p1 and then no id, so the order found after Construct shows the
    // sort.
    participants->Add(NewParticipant("Zoe", Text("p2")));
    participants->Add(NewParticipant("Al", Text("p1"), player));
    participants->Add(NewParticipant("Nobody", nullptr));
    auto* match = orrery::New<OnlineMatch>();
    // Construct sorts the very list it is given, which is why the local participants can be
    // checked below. A caller that needs to keep its own order must pass a copy.
    match->Construct(Text("m"), BytesOf({1, 2}), true, 3, Text("p1"), participants, Text("p2"), 1, 2, 3, 4);
    ASSERT_EQ(participants->get_Count(), 3);
    EXPECT_EQ(participants->get_Item(0)->get_id(), nullptr) << "no id sorts first";
    EXPECT_EQ(participants->get_Item(1)->get_id()->ToUtf8(), "p1");
    EXPECT_EQ(participants->get_Item(2)->get_id()->ToUtf8(), "p2");
    // The match finds itself by the id "p1" and the pending participant by "p2". Al was made with
    // a player and so is not anonymous; Zoe has none.
    EXPECT_EQ(match->get_Self()->get_displayName()->ToUtf8(), "Al");
    EXPECT_FALSE(match->get_Self()->IsAnonymous());
    EXPECT_EQ(match->get_PendingParticipant()->get_displayName()->ToUtf8(), "Zoe");
    EXPECT_TRUE(match->get_PendingParticipant()->IsAnonymous());

    // The lookup answers null in both rounds; the switch decides only whether a warning is
    // written. "P1" misses "p1" by its case alone.
    for (bool warnings : {true, false})
    {
        SCOPED_TRACE(warnings);
        ServiceLogger::set_WarningLogsEnabled(warnings);
        LogCapture log(online_texts::kNoParticipant);
        EXPECT_EQ(match->GetParticipant(Text("P1")), nullptr) << "ids compare ordinally";
        EXPECT_EQ(util_test::CountOf(log, kLogTypeWarning), warnings ? 1 : 0);
        EXPECT_EQ(log.GetEntries().size(), warnings ? 1u : 0u);
    }
    // The switch is shared state and the loop leaves it off. It must be on again before the next
    // capture, or an empty log there would prove nothing.
    ServiceLogger::set_WarningLogsEnabled(true);

    auto* pendingless = orrery::New<OnlineMatch>();
    pendingless->Construct(Text("m2"), nullptr, false, 0, Text("p1"), participants, nullptr, 0, 0, 0, 0);
    LogCapture log(online_texts::kNoParticipant);
    EXPECT_EQ(pendingless->get_PendingParticipant(), nullptr);
    EXPECT_TRUE(log.GetEntries().empty()) << "no pending id is no lookup";
    EXPECT_NE(match->ToString()->ToUtf8().find("participants=[[OnlineParticipant: 'Nobody'"), std::string::npos);
}

TEST_F(OnlineStubsPlayerTest, ParticipantsOrderByIdInTheCultureOrderAndAreEqualOnlyAsExactlyParticipants)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    };
    // The pairs of mixed case tell culture order from ordinal order: by character code "B" (66)
    // and "A" (65) come before "a" (97), yet here "a" comes first both times.
    const Case cases[] = {{"a", "B", -1}, {"B", "a", 1}, {"a", "A", -1}, {"ab", "a", 1}, {"p1", "p1", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const int32_t order = NewParticipant("x", Text(c.a))->CompareTo(NewParticipant("y", Text(c.b)));
        // Reduces the result to -1, 0 or 1, since only the sign of a comparison counts.
        EXPECT_EQ((order > 0) - (order < 0), c.sign);
    }
    OnlineParticipant* participant = NewParticipant("x", Text("p1"));
    EXPECT_GT(participant->CompareTo(nullptr), 0);
    // Equality follows the id, so a different name does not matter. A string with the same text is
    // still unequal, because it is no participant.
    EXPECT_TRUE(participant->Equals(NewParticipant("other name", Text("p1"))));
    EXPECT_EQ(participant->GetHashCode(), Text("p1")->GetHashCode());
    EXPECT_FALSE(participant->Equals(NewParticipant("x", Text("p2"))));
    EXPECT_FALSE(participant->Equals(Text("p1")));
    // Without an id the hash is 0 instead of a failure on null.
    EXPECT_EQ(NewParticipant("x", nullptr)->GetHashCode(), 0);
    EXPECT_EQ(participant->ToString()->ToUtf8(),
              "[OnlineParticipant: 'x' (id p1), status=1, player=(anonymous), connected=True]");

    auto* invitation = orrery::New<OnlineInvitation>();
    invitation->Construct(2, Text("inv"), participant, 9);
    EXPECT_EQ(invitation->get_inviter(), participant);
    // rfind from position 0 can match only at the start, so this checks how the text begins.
    EXPECT_EQ(invitation->ToString()->ToUtf8().rfind("[OnlineInvitation: kind=2, id=inv, inviter=[OnlineParticipant", 0), 0u);
}

TEST_F(OnlineStubsPlayerTest, ValueRecordsRefuseNoneInTheirNonNullFields)
{
    ServiceLogger::set_DebugLogsEnabled(true);
    LogCapture log(online_texts::kFourPartValueMade);
    orrery::String* x = Text("x");
    FourPartValue value{};
    value.Construct(x, x, x, x, x);
    EXPECT_EQ(util_test::CountOf(log, kLogTypeLog), 1) << "the debug line comes first";
    ServiceLogger::set_DebugLogsEnabled(false);
    // The entry count stays at 1 from the first Construct, so this one wrote nothing.
    value.Construct(x, x, x, x, x);
    EXPECT_EQ(log.GetEntries().size(), 1u) << "no debug line while debug lines are off";

    StatusResult result{};
    ServiceMessage message{};
    ObjectValuePair pair{};
    // Each entry passes null for one value that must be set. The first argument of a message may
    // be null, as the factory calls below show, so the payload case is refused for its payload
    // alone.
    const std::pair<const char*, std::function<void()>> refusals[] = {
        {"four-part", [&] { value.Construct(x, x, nullptr, x, x); }},
        {"status", [&] { result.Construct(0, nullptr); }},
        {"message value", [&] { message.Construct(nullptr, nullptr, 0, BytesOf({})); }},
        {"message payload", [&] { message.Construct(nullptr, x, 0, nullptr); }},
        {"pair", [&] { pair.Construct(nullptr, 1); }},
        {"options", [&] { ServiceOptions{}.WithObject(nullptr); }},
    };
    for (const auto& [name, call] : refusals)
        EXPECT_EQ(util_test::Raised(call), "ArgumentNullException") << name;

    // kind follows the order of the table: kind 1 picks index 0, Connected, and kind 5 picks index
    // 4, Failed. Their payload is the one shared empty array, compared by pointer, so code that
    // reads a payload meets no null here.
    for (int32_t kind = 1; kind <= 5; ++kind)
    {
        using Factory = ServiceMessage (*)(orrery::Object*, orrery::Object*);
        const Factory factories[] = {&ServiceMessage::Connected, &ServiceMessage::Disconnected, &ServiceMessage::Accepted,
                                     &ServiceMessage::Rejected, &ServiceMessage::Failed};
        const ServiceMessage made = factories[kind - 1](nullptr, x);
        EXPECT_EQ(made.kind, kind);
        EXPECT_EQ(made.payload, ServiceBytes::get_Empty());
    }
    Bytes* payload = BytesOf({1});
    // Received keeps the caller's array instead of copying it, so later changes to that array show
    // in the message.
    EXPECT_EQ(ServiceMessage::Received(nullptr, x, payload).payload, payload);
    EXPECT_EQ(ServiceMessage::Received(nullptr, x, payload).kind, 0);

    const ServiceOptions plain{};
    // WithObject leaves plain as it was, so the answer must be kept; a call whose result is
    // dropped changes nothing.
    const ServiceOptions withObject = plain.WithObject(x);
    EXPECT_TRUE(withObject.hasObject);
    EXPECT_FALSE(plain.hasObject) << "setters answer a copy";
    const ServiceOptions withSpan = withObject.WithSpan(30000000);
    EXPECT_TRUE(withSpan.HasSpan());
    EXPECT_EQ(withSpan.spanTicks, 30000000);
    EXPECT_FALSE(withObject.HasSpan());
}

TEST_F(OnlineStubsPlayerTest, TheStubConnectionClientLogsErrorsAndAnswersFixedValues)
{
    auto* client = orrery::New<StubConnectionClient>();
    EXPECT_EQ(client->GetMaxUnreliableMessageLength(), 1168);
    EXPECT_EQ(client->GetMaxReliableMessageLength(), 4096);
    LogCapture log(online_texts::kConnectionStubCall);
    orrery::String* id = Text("remote");
    // Nine calls with one error line each, which the count of 9 below checks.
    client->StartDiscovery(id);
    client->StopDiscovery(id);
    client->StopAdvertising();
    client->AcceptRequest(id);
    client->RejectRequest(id);
    client->SendReliable(id, BytesOf({1}));
    client->SendUnreliable(id, BytesOf({1}));
    client->Disconnect(id);
    client->StopAllConnections();
    EXPECT_EQ(util_test::CountOf(log, kLogTypeError), 9);

    CallProbe* probe = CallProbe::Make("l");
    // No frame is run in this test, so the listeners are called straight from the client. "l:-1:"
    // is status -1 with an empty text.
    client->SendConnectionRequest(Text("me"), id, MethodDelegate<StatusListener>(probe, "OnStatus", 1));
    EXPECT_EQ(util_test::CountOf(log, kLogTypeError), 9) << "the request answers without an error";
    client->StartAdvertising(Text("me"), MethodDelegate<MessageListener>(probe, "OnMessage", 1));
    // A null listener is accepted: the error is still written, giving 9 + 2 = 11, but nobody is
    // called. The one recorded message, "l:1:0", has kind 1 and an empty payload.
    client->StartAdvertising(Text("me"), nullptr);
    EXPECT_EQ(util_test::CountOf(log, kLogTypeError), 11);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"l:-1:", "l:1:0"}));

    EXPECT_EQ(client->GetLocalEndpointId()->ToUtf8(), "");
    EXPECT_EQ(client->GetLocalDeviceName()->ToUtf8(), online_texts::kConnectionName);
    EXPECT_EQ(client->GetServiceVersion()->ToUtf8(), online_texts::kConnectionVersion);
    EXPECT_EQ(client->GetLocale()->ToUtf8(), online_texts::kConnectionLocale);
    // A placeholder counts as not configured, just as an empty value does, so these checks answer
    // false for both.
    EXPECT_FALSE(OnlineConfiguration::HasApplicationId()) << "still the placeholder";
    EXPECT_FALSE(OnlineConfiguration::HasClientId());
    EXPECT_FALSE(OnlineConfiguration::HasWebClientId()) << "empty";
    EXPECT_FALSE(OnlineConfiguration::HasNearbyServiceId());
}

TEST_F(OnlineStubsPlayerTest, TheLoggerWritesWarningsFromTheStartAndDebugLinesOnlyWhenSwitchedOn)
{
    // Read before this test switches anything, so these are the starting values.
    EXPECT_FALSE(ServiceLogger::get_DebugLogsEnabled());
    EXPECT_TRUE(ServiceLogger::get_WarningLogsEnabled());
    LogCapture log("probe line");
    ServiceLogger::Debug(Text("probe line"));
    ServiceLogger::Warn(Text("probe line"));
    ServiceLogger::Error(Text("probe line"));
    // Three calls leave two entries, because Debug is dropped. Error is logged with the warning
    // type as well, so only the word in its text tells it from a warning.
    ASSERT_EQ(log.GetEntries().size(), 2u);
    EXPECT_EQ(util_test::CountOf(log, kLogTypeWarning), 2);
    const std::string& warning = log.GetEntries()[0].message;
    EXPECT_EQ(warning.rfind(std::string(online_texts::kLogTag) + "[", 0), 0u) << warning;
    EXPECT_NE(warning.find("] WARNING: probe line"), std::string::npos) << warning;
    EXPECT_NE(log.GetEntries()[1].message.find("] ERROR: probe line"), std::string::npos);

    log.Clear();
    ServiceLogger::set_DebugLogsEnabled(true);
    ServiceLogger::set_WarningLogsEnabled(false);
    ServiceLogger::Debug(Text("probe line"));
    ServiceLogger::Warn(Text("probe line"));
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeLog);
    EXPECT_EQ(log.GetEntries()[0].message.rfind("[", 0), 0u) << "a debug line has no tag";
    EXPECT_NE(log.GetEntries()[0].message.find("] DEBUG: probe line"), std::string::npos);
    // Puts both switches back to their starting values, so the shared logger is left as it was
    // found.
    ServiceLogger::set_DebugLogsEnabled(false);
    ServiceLogger::set_WarningLogsEnabled(true);
}

TEST_F(OnlineStubsPlayerTest, SubsetBytesRefusesRangesOutsideTheArrayAndAnswersTheArrayForTheWholeRange)
{
    Bytes* four = BytesOf({1, 2, 3, 4});
    struct Case
    {
        Bytes* bytes;
        int32_t offset;
        int32_t length;
        const char* raised;
    };
    // The offset must lie inside the array even for a length of 0, so offset 4 in four bytes is
    // refused and an empty array has no valid range at all. Offset 1 with length 4 would end at 5,
    // past the end.
    const Case cases[] = {
        {nullptr, 0, 0, "ArgumentNullException"},         {four, 4, 0, "ArgumentOutOfRangeException"},
        {four, -1, 1, "ArgumentOutOfRangeException"},     {four, 1, -1, "ArgumentOutOfRangeException"},
        {four, 1, 4, "ArgumentOutOfRangeException"},      {BytesOf({}), 0, 0, "ArgumentOutOfRangeException"},
        {four, 1, 2, "none"},                             {four, 0, 4, "none"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.length));
        EXPECT_EQ(util_test::Raised([&] { ServiceBytes::SubsetBytes(c.bytes, c.offset, c.length); }), c.raised);
    }
    // The whole range gives back the same array and not a copy, so writing to the result would
    // change the source.
    EXPECT_EQ(ServiceBytes::SubsetBytes(four, 0, 4), four);
    Bytes* middle = ServiceBytes::SubsetBytes(four, 1, 2);
    EXPECT_TRUE(ServiceBytes::BuffersEqual(middle, BytesOf({2, 3})));

    // Two nulls are equal, but a null and an array are not. The last two arrays differ from four
    // in length and in the final byte only.
    EXPECT_TRUE(ServiceBytes::BuffersEqual(four, four));
    EXPECT_TRUE(ServiceBytes::BuffersEqual(nullptr, nullptr));
    EXPECT_FALSE(ServiceBytes::BuffersEqual(four, nullptr));
    EXPECT_FALSE(ServiceBytes::BuffersEqual(four, BytesOf({1, 2, 3})));
    EXPECT_FALSE(ServiceBytes::BuffersEqual(four, BytesOf({1, 2, 3, 5})));
    EXPECT_EQ(ServiceBytes::DescribeBytes(nullptr)->ToUtf8(), online_texts::kNoBytes);
    EXPECT_EQ(ServiceBytes::DescribeBytes(four)->ToUtf8(), "byte[4]");
}
}
}
