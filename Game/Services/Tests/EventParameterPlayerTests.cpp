// The event-parameter builders, the started switch and the log note in the real player's script domain.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Game/Services/EventParameterBuilder.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Tests/UtilProbes.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace parameter_test
{
namespace
{
using namespace Game;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Keeps only the names that TryGetValue finds, so the pairs follow the order of the names asked
// for, not the map's own. A name the map lacks leaves no pair: asking BuildA's map for
// "session_phase" and "flow" gives just the first.
Pairs Contents(EventParameters* parameters, const std::vector<std::string>& names)
{
    Pairs pairs;
    for (const std::string& name : names)
    {
        orrery::String* value = nullptr;
        if (parameters->TryGetValue(Text(name), &value))
            pairs.emplace_back(name, value->ToUtf8());
    }
    return pairs;
}

// Each test runs against a started player, because the builders' strings, maps and exceptions
// belong to its script domain. The one scene object carries the script that the last test looks
// up.
class EventParameterPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        scene.AddGameObject("Note", {SceneDocument::Script("ServiceLogNote")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
    }

    GameTestScene m_Game;
};

TEST_F(EventParameterPlayerTest, EachBuilderFillsItsParametersInOrder)
{
    // The expected pairs below must keep this order. That is why "item_name" stands before "count"
    // in case E, but "count" before "reward_name" in case F.
    const std::vector<std::string> all = {"session_phase", "flow",  "flow_name",   "flow_step",
                                          "item_name",     "count", "reward_name", "placement"};
    struct Case
    {
        const char* builder;
        EventParameters* parameters;
        Pairs expected;
    };
    const Case cases[] = {
        {"A", EventParameterBuilder::BuildA(), {{"session_phase", "started"}}},
        {"B", EventParameterBuilder::BuildB(), {{"session_phase", "ended"}}},
        {"C", EventParameterBuilder::BuildC(), {{"flow", "opened"}}},
        {"D", EventParameterBuilder::BuildD(Text("tutorial"), 42),
         {{"flow", "completed"}, {"flow_name", "tutorial"}, {"flow_step", "42"}}},
        {"E", EventParameterBuilder::BuildE(Text("board"), -3), {{"item_name", "board"}, {"count", "-3"}}},
        {"F", EventParameterBuilder::BuildF(Text("coins"), 7), {{"count", "7"}, {"reward_name", "coins"}}},
        {"G", EventParameterBuilder::BuildG(Text("menu")), {{"placement", "menu"}}},
    };
    for (const Case& c : cases)
    {
        // The count catches a parameter whose name is not in the list above, since Contents would
        // pass over it. For D three pairs are expected, so a fourth of any name fails here.
        EXPECT_EQ(c.parameters->get_Count(), static_cast<int32_t>(c.expected.size())) << c.builder;
        EXPECT_EQ(Contents(c.parameters, all), c.expected) << c.builder;
    }
}

TEST_F(EventParameterPlayerTest, EveryCallReturnsANewMapAndANameCannotBeAddedTwice)
{
    EventParameters* first = EventParameterBuilder::BuildD(Text("a"), 1);
    EventParameters* second = EventParameterBuilder::BuildD(Text("a"), 1);
    ASSERT_NE(first, second);
    // set_Item replaces the value of a name already there. The second map and a freshly built one
    // must still read "1", which shows that the calls share no map.
    first->set_Item(Text("flow_step"), Text("changed"));
    EXPECT_EQ(second->get_Item(Text("flow_step"))->ToUtf8(), "1");
    EXPECT_EQ(EventParameterBuilder::BuildD(Text("a"), 1)->get_Item(Text("flow_step"))->ToUtf8(), "1");
    // BuildD has already filled "flow", so Add raises where set_Item would have replaced the
    // value.
    EXPECT_EQ(util_test::Raised([&] { second->Add(Text("flow"), Text("again")); }), "ArgumentException");
}

TEST_F(EventParameterPlayerTest, TheSwitchIsSetOnceAndTheNoteWritesItsLine)
{
    // The switch is static and outlives a call, so it is cleared first; otherwise a 1 left from
    // earlier would pass the check without EnsureStarted doing anything.
    EventParameterBuilder::GetStatics().started = 0;
    EventParameterBuilder::EnsureStarted();
    EventParameterBuilder::EnsureStarted();
    EXPECT_EQ(EventParameterBuilder::GetStatics().started, 1);

    // The capture has to exist before Note runs, or the line would be written with nobody
    // listening.
    LogCapture log;
    auto* note = FenraEngine::Object::FindObjectOfType<ServiceLogNote>();
    ASSERT_NE(note, nullptr);
    note->Note();
    EXPECT_TRUE(log.HasMessage("Service log note."));
    EXPECT_NE(EventParameterBuilder::get_Instance(), nullptr) << "the persistent instance is made on demand";
    EXPECT_NE(ServiceManagerA::get_Instance(), nullptr);
}
}
}
