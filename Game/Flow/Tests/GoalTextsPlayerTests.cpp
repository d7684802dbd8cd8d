// Goals' titles and developer descriptions, requirements' descriptions, and
// their XML form through the class library's serializer, in a played scene.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Game/Flow/Tests/GoalTextsScene.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/BoardController.h"
#include "Game/UI/Localization.h"
#include "Game/World/BiomeList.h"
#include "Game/World/ItemZone.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/ClassLibrary/FileIO.h"
#include "Platform/Orrery/ClassLibrary/XmlSerializer.h"
#include "Runtime/Export/Core/Resources.h"
#include "Runtime/Export/Core/SystemType.h"
#include "Tests/Support/LogCapture.h"

namespace Game
{
namespace
{
using FenraEngine::Object;

// Construct fills in the defaults after the bare allocation, so a test sets just the fields its
// kind uses.
Requirement* NewRequirement(int32_t kind)
{
    auto* requirement = orrery::New<Requirement>();
    requirement->Construct();
    requirement->kind = kind;
    return requirement;
}

// Copies the values into a managed array, the form in which requirements hold their state and
// surface lists.
orrery::ArrayOf<int32_t>* Ints(std::initializer_list<int32_t> values)
{
    auto* array = orrery::ArrayOf<int32_t>::New(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (int32_t value : values)
        (*array)[i++] = value;
    return array;
}

// The serializer is made for the value's run-time class, so the same helper writes requirements
// and goals. The result is the whole document, including the XML header.
std::string WriteXml(orrery::Object* value)
{
    auto* serializer = orrery::New<orrery::XmlSerializer>();
    serializer->Construct(FenraEngine::SystemTypeOf(value->GetClass()));
    auto* text = orrery::New<orrery::StringWriter>();
    text->Construct();
    serializer->Serialize(text, value);
    return text->ToString()->ToUtf8();
}

// Reads one requirement. Bad values inside the XML are logged by the reader and do not throw, so
// an exception here means that the document as a whole could not be read.
Requirement* ReadXml(const std::string& xml)
{
    auto* serializer = orrery::New<orrery::XmlSerializer>();
    serializer->Construct(FenraEngine::SystemTypeOf(orrery::ClassOf<Requirement>()));
    auto* reader = orrery::New<orrery::StringReader>();
    reader->Construct(orrery::String::New(xml.c_str()));
    try
    {
        return static_cast<Requirement*>(serializer->Deserialize(reader));
    }
    catch (const orrery::ManagedException& thrown)
    {
        // Reports the managed exception with its class and message as a failure of the running
        // test, instead of letting it end the test.
        ADD_FAILURE() << thrown.Get()->GetClass()->name << ": "
                      << thrown.Get()->get_Message()->ToUtf8();
        // Callers dereference the result at once, so they get a requirement and not null; kind -1
        // matches none of the expected kinds.
        return NewRequirement(-1);
    }
}

// Joins the captured messages, one per line, to show in a failed check what was logged instead.
std::string Messages(const LogCapture& log)
{
    std::string text;
    for (const LogCapture::Entry& entry : log.GetEntries())
        text += entry.message + "\n";
    return text;
}

// The scene's "Oasis" item zone asset.
Game::ItemZone* OasisZone()
{
    // Searches the loaded objects of the type, assets included, and not just those placed in the
    // scene. Returns null if no zone has the name.
    auto* zones = FenraEngine::Resources::FindObjectsOfTypeAll(FenraEngine::SystemTypeOf<Game::ItemZone>());
    for (FenraEngine::Object* zone : *zones)
        if (zone->get_name()->ToUtf8() == "Oasis")
            return static_cast<Game::ItemZone*>(zone);
    return nullptr;
}

// Three goals are at hand in these tests: goal 0 counts a statistic up to 10, while goals 1 and 2
// get no extra fields here and are shaped by the tests that use them.
class GoalTextsPlayerTest : public GoalTextsFixture
{
protected:
    void SetUp() override
    {
        GoalTextsFixture::SetUp();
        // The callback adds one more object to the scene document, the item zone manager, beside
        // what the fixture puts there.
        ASSERT_TRUE(Play({R"("kind": 0, "requiredAmount": 10, "stat": {"scope": 0, "kind": 13, "lastValue": -1})", "", ""}, "",
                         [](SceneDocument& scene, const SceneIds&) {
                             scene.AddGameObject("Zones", {SceneDocument::Script("ItemZoneManager")});
                         }));
        // Links the player to its board, which the surface text is read from through
        // player->board.
        PlayerController::get_Instance()->board = Object::FindObjectOfType<BoardController>();
    }
};

// The percent is progress over the required 10, so 4 gives 40%. It is left out at 0, at 100, and
// once the goal is complete.
TEST_F(GoalTextsPlayerTest, TheTitleShowsThePercentOnlyWhileTheGoalIsUnderWay)
{
    Goal* goal = GoalAt(0);
    EXPECT_EQ(goal->ToString()->ToUtf8(), "Rider") << "an unknown title key shows the asset's name";
    // From here the title key has a text, so the asset name is no longer used.
    Localization::SetValue(goal->titleKey, orrery::String::New("Ride far"));
    EXPECT_EQ(goal->ToString()->ToUtf8(), "Ride far") << "0 %: the bare title";
    goal->progress = 4;
    EXPECT_EQ(goal->ToString()->ToUtf8(), "Ride far (40%)");
    // The language is a static value that would outlast this check, so it is kept and put back.
    // EXPECT_EQ does not leave the function on failure, so the line that restores it is still
    // reached.
    orrery::String* language = Localization::GetStatics().currentLanguage;
    Localization::GetStatics().currentLanguage = orrery::String::New("Arabic");
    EXPECT_EQ(goal->ToString()->ToUtf8(), "(40%) Ride far") << "the percent first in that language";
    Localization::GetStatics().currentLanguage = language;
    // The goal is not marked complete here: a full percent alone is enough to hide the number.
    goal->progress = 10;
    EXPECT_EQ(goal->ToString()->ToUtf8(), "Ride far") << "100 %";
    // Back to 40%, so that the complete flag is the one reason left for the bare title.
    goal->progress = 4;
    goal->complete = true;
    EXPECT_EQ(goal->ToString()->ToUtf8(), "Ride far") << "complete";
}

// Compares the rendered text of each kind. Brackets show which ends belong to a range: "(10, 20]"
// leaves out 10, while the boost level's "[1, 3]" includes both. Lists are joined with commas and
// a final "or".
TEST_F(GoalTextsPlayerTest, EachRequirementKindRendersItsText)
{
    PlayerController* player = PlayerController::get_Instance();
    // These three values are set before the table runs because some texts show the current state
    // instead of a field: "Wall jumped: true" comes from the player, and "Lifetime sum: 5" is 3 +
    // 2, not the maximum of 100 that the case sets.
    player->wallJumped = true;
    RunStats::GetData()->stat14 = 3;
    RunStats::GetData()->badLandings = 2;
    const struct
    {
        // Serves as the trace name too, so a failure reports the number of the kind.
        int32_t kind;
        // Empty functions leave the defaults. The surface case then renders nothing, as no surface
        // has been found yet, and so does the unknown kind 22.
        std::function<void(Requirement&)> fields;
        const char* text;
    } cases[] = {
        {kPlayerState, [](Requirement& r) { r.states = Ints({1, 2, 3}); }, "State is Riding, Grinding or Airborne"},
        {kPlayerState, [](Requirement& r) { r.states = Ints({4}); }, "State is Flipping"},
        {kHeightAboveGround, [](Requirement& r) { r.heightMin = 1.5f, r.heightMax = 4; }, "Height above ground in (1.5, 4]"},
        {kSpeed, [](Requirement& r) { r.speedMin = 10, r.speedMax = 20; }, "Speed in (10, 20]"},
        {kDistance, [](Requirement& r) { r.distanceMin = 100, r.distanceMax = 250; }, "Distance in (100, 250]"},
        {kBoardAngle, [](Requirement& r) { r.angleMin = -30, r.angleMax = 30; }, "Board angle in (-30, 30]"},
        {kNearGap, [](Requirement& r) { r.nearGap = true; }, "Near a gap: true"},
        {kEffectFlag, [](Requirement& r) { r.effectOn = false; }, "Effect Sparks on: false"},
        {kBoostLevel, [](Requirement& r) { r.boostMin = 1, r.boostMax = 3; }, "Boost level in [1, 3]"},
        {kCoinThrowActive, [](Requirement& r) { r.throwExpected = true; }, "Coin throw: true"},
        {kBoosting, [](Requirement&) {}, "Boosting: false"},
        {kCompanionValue, [](Requirement& r) { r.companionMin = 0.5f, r.companionMax = 2; }, "Companion value in (0.5, 2]"},
        {kSelectedCharacter, [](Requirement& r) { r.characterIndex = 1; }, "Character is dune"},
        {kCurrentItemZone, [](Requirement& r) { r.zone = OasisZone(); }, "In item zone Oasis"},
        {kTimeOfDay, [](Requirement& r) { r.timeFrom = 80, r.timeTo = 20.25f; }, "Time of day from 80 to 20.25"},
        {kRunTime, [](Requirement& r) { r.runTimeMin = 5, r.runTimeMax = 60; }, "Run time in (5, 60] s"},
        {kWeather, [](Requirement& r) { r.weatherIndex = 1; }, "Weather HeavyFog"},
        {kOnSurface, [](Requirement&) {}, ""},
        {kActiveBiome, [](Requirement&) {}, "In the area Desert"},
        {kOnSurfaceKind, [](Requirement& r) { r.surfaceKinds = Ints({2, 4}); }, "Surface is OnSurfaceLine or OnAreaSurface"},
        {kWallJumped, [](Requirement&) {}, "Wall jumped: true"},
        {kLifetimeSumBelow, [](Requirement& r) { r.lifetimeSumMax = 100; }, "Lifetime sum: 5"},
        {kBirdsInFlight, [](Requirement&) {}, "Birds in flight: 2"},
        {22, [](Requirement&) {}, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        Requirement* requirement = NewRequirement(c.kind);
        // Runs just before rendering, so OasisZone and the arrays are created inside the played
        // scene.
        c.fields(*requirement);
        EXPECT_EQ(requirement->ToString()->ToUtf8(), c.text);
    }

    BoardController* board = player->board;
    // Set after the table, because the surface case in it expects an empty text without a surface.
    // A point kind left at its default reads "Any".
    board->surfaceFound = true;
    EXPECT_EQ(NewRequirement(kOnSurface)->ToString()->ToUtf8(), "On a grind point of kind Any") << "on terrain";
}

// A description is put together from parts: what is counted and how much, the requirements after
// "while", the scope, and the time window. The test changes one goal step by step to show which
// field brings in which part.
TEST_F(GoalTextsPlayerTest, TheDescriptionSaysWhatTheGoalAsksByKindWithItsRequirementsScopeAndWindow)
{
    Goal* stat = GoalAt(0);
    EXPECT_EQ(stat->FormatDescription()->ToUtf8(), "Stat13 10 in one run");
    // Kind 29 takes a detail from index1: weather 1 is HeavyFog, written as "Heavy Fog" after the
    // amount.
    stat->stat->kind = 29;
    stat->stat->index1 = 1;
    stat->scope = kLifetime;
    stat->timeWindow = 12.5f;
    Requirement* speed = NewRequirement(kSpeed);
    speed->speedMax = 20;
    Requirement* biome = NewRequirement(kActiveBiome);
    // Two requirements are joined with a comma after a single "while", each in the text it renders
    // for itself.
    stat->requirements = orrery::ArrayOf<Requirement*>::New(2);
    (*stat->requirements)[0] = speed;
    (*stat->requirements)[1] = biome;
    EXPECT_EQ(stat->FormatDescription()->ToUtf8(),
              "Weather Events 10: Heavy Fog while Speed in (0, 20], In the area Desert over all runs within 12.5 s");
    stat->stat->kind = 31;
    // With this scope the index is left out and the text says "of any effect", although index1 is
    // still 1 from above.
    stat->stat->scope = 1;
    // An empty list removes the "while" part, and a window of 0 removes "within".
    stat->requirements = orrery::ArrayOf<Requirement*>::New(0);
    stat->timeWindow = 0;
    stat->scope = kUnbroken;
    EXPECT_EQ(stat->FormatDescription()->ToUtf8(), "Effect Uses 10 of any effect without a break");

    Goal* events = GoalAt(1);
    events->kind = kScoreEventsGoal;
    // With no sequence entries the goal is described by its combo limits: multiplier 3 gives "x3",
    // 500 points add "with at least 500", and the required amount follows as "x2".
    events->minComboMultiplier = 3;
    events->minComboPoints = 500;
    events->requiredAmount = 2;
    events->scope = kPerRunAlt;
    EXPECT_EQ(events->FormatDescription()->ToUtf8(), "Bank a combo of at least x3 and with at least 500 x2 in a run");
    // An entry without an event still takes its place in the list with an empty name, which is why
    // the bracket holds nothing but " (in order)".
    events->sequence->Add(nullptr);
    events->sequence->entries->get_Item(0)->ordered = true;
    // Counting no longer waits for the combo to be banked, so the wording changes to "counted at
    // once in a combo of x3". The limit of 0 points drops out of the text.
    events->countOnCombo = false;
    events->minComboPoints = 0;
    EXPECT_EQ(events->FormatDescription()->ToUtf8(), "Sequence [ (in order)] x2 counted at once in a combo of x3 in a run");

    EXPECT_EQ(GoalAt(2)->FormatDescription()->ToUtf8(), "Reach the named trigger");
    // A space goes in before each capital except the first letter; a word without capitals stays
    // as it is.
    EXPECT_EQ(Goal::SplitWords(orrery::String::New("HeightAboveGround"))->ToUtf8(), "Height Above Ground");
    EXPECT_EQ(Goal::SplitWords(orrery::String::New("stat"))->ToUtf8(), "stat");
}

// Writes requirements to XML, reads them back, and compares the fields that belong to the kind.
TEST_F(GoalTextsPlayerTest, RequirementsReadBackWhatTheyWrote)
{
    Requirement* range = NewRequirement(kSpeed);
    range->speedMin = 5.5f;
    range->speedMax = 9;
    const std::string xml = WriteXml(range);
    // The element uses plain min and max for the speed range, so which fields they fill on reading
    // depends on the kind attribute.
    EXPECT_NE(xml.find(R"(<requirement kind="Speed" min="5.5" max="9" />)"), std::string::npos) << xml;
    Requirement* read = ReadXml(xml);
    EXPECT_EQ(read->kind, kSpeed);
    EXPECT_FLOAT_EQ(read->speedMin, 5.5f);
    EXPECT_FLOAT_EQ(read->speedMax, 9.0f);

    Requirement* time = NewRequirement(kTimeOfDay);
    time->timeFrom = 80;
    time->timeTo = 20;
    // Set to true on purpose: the times survive the round trip and the flag does not, so a range
    // read from XML starts out unwrapped.
    time->timeWraps = true;
    read = ReadXml(WriteXml(time));
    EXPECT_FLOAT_EQ(read->timeFrom, 80.0f);
    EXPECT_FLOAT_EQ(read->timeTo, 20.0f);
    EXPECT_FALSE(read->timeWraps) << "the wrap flag is not written";

    const struct
    {
        int32_t kind;
        std::function<void(Requirement&)> fields;
        // Checks just the fields of the case's kind, since the rest are not part of its element. A
        // wall jump has no field of its own, so its kind is the whole comparison.
        std::function<bool(Requirement&)> same;
    } cases[] = {
        {kPlayerState, [](Requirement& r) { r.states = Ints({2, 8}); },
         [](Requirement& r) { return r.states->GetLength() == 2 && (*r.states)[0] == 2 && (*r.states)[1] == 8; }},
        {kOnSurfaceKind, [](Requirement& r) { r.surfaceKinds = Ints({5}); },
         [](Requirement& r) { return r.surfaceKinds->GetLength() == 1 && (*r.surfaceKinds)[0] == 5; }},
        {kDistance, [](Requirement& r) { r.distanceMin = -3, r.distanceMax = 700; },
         [](Requirement& r) { return r.distanceMin == -3 && r.distanceMax == 700; }},
        {kNearGap, [](Requirement& r) { r.nearGap = true; }, [](Requirement& r) { return r.nearGap; }},
        {kEffectFlag, [](Requirement& r) { r.effectOn = false; }, [](Requirement& r) { return r.effectIndex == 0 && !r.effectOn; }},
        {kBoosting, [](Requirement& r) { r.boosting = true; }, [](Requirement& r) { return r.boosting; }},
        {kCoinThrowActive, [](Requirement& r) { r.throwExpected = true; }, [](Requirement& r) { return r.throwExpected; }},
        {kSelectedCharacter, [](Requirement& r) { r.characterIndex = 3; }, [](Requirement& r) { return r.characterIndex == 3; }},
        {kRunTime, [](Requirement& r) { r.runTimeMin = 1.25f, r.runTimeMax = 30; },
         [](Requirement& r) { return r.runTimeMin == 1.25f && r.runTimeMax == 30.0f; }},
        {kWeather, [](Requirement& r) { r.weatherIndex = 1; }, [](Requirement& r) { return r.weatherIndex == 1; }},
        {kOnSurface, [](Requirement& r) { r.pointKind = 2; }, [](Requirement& r) { return r.pointKind == 2; }},
        {kActiveBiome, [](Requirement& r) { r.biome = BiomeList::get_Instance()->areas->get_Item(0)->biome; },
         [](Requirement& r) { return r.biome == BiomeList::get_Instance()->areas->get_Item(0)->biome; }},
        {kWallJumped, [](Requirement&) {}, [](Requirement& r) { return r.kind == kWallJumped; }},
    };
    // Reading reports a bad value in the log and goes on. An empty capture at the end therefore
    // shows that nothing written by these cases was refused on the way back.
    LogCapture log("XML line");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        Requirement* requirement = NewRequirement(c.kind);
        c.fields(*requirement);
        Requirement* back = ReadXml(WriteXml(requirement));
        EXPECT_EQ(back->kind, c.kind);
        EXPECT_TRUE(c.same(*back)) << WriteXml(requirement);
    }
    EXPECT_TRUE(log.GetEntries().empty()) << Messages(log);
}

// Covers both sides of lenient reading: the good entry of a list survives a bad neighbour, and
// each kind of bad value has its own message.
TEST_F(GoalTextsPlayerTest, ReadingLogsEachBadValueWithItsLineAndKeepsTheGoodOnes)
{
    LogCapture log("XML line");
    // The line breaks and indentation are part of the test. The bad state is on the third line,
    // and its name starts at column 6, after four spaces and the opening bracket.
    Requirement* states = ReadXml("<Requirement>\n  <requirement kind=\"PlayerState\">\n    <state name=\"Hovering\" />\n"
                                  "    <state name=\"Grinding\" />\n  </requirement>\n</Requirement>\n");
    // Hovering is dropped, not stored as a placeholder, so the array has one element: 2 for
    // Grinding.
    ASSERT_EQ(states->states->GetLength(), 1);
    EXPECT_EQ((*states->states)[0], 2);
    ASSERT_EQ(log.GetEntries().size(), 1u) << Messages(log);
    EXPECT_TRUE(log.HasMessage("XML line 3, position 6: unknown player state Hovering")) << Messages(log);

    // Each element breaks one rule: a missing or unknown kind, a missing or unreadable attribute,
    // an empty list, or a name that its table does not have.
    const struct
    {
        const char* element;
        const char* error;
    } failures[] = {
        {R"(<requirement min="1" />)", "the requirement has no kind"},
        {R"(<requirement kind="Levitating" />)", "unknown requirement kind Levitating"},
        {R"(<requirement kind="Speed" max="3" />)", "missing attribute min"},
        {R"(<requirement kind="Speed" min="fast" max="3" />)", "unreadable value of attribute min"},
        {R"(<requirement kind="PlayerState"></requirement>)", "the requirement lists no valid value"},
        {R"(<requirement kind="EffectFlag" effect="Smoke" effectOn="true" />)", "unknown effect Smoke"},
        {R"(<requirement kind="SelectedCharacter"><character name="Nobody" /></requirement>)", "unknown character Nobody"},
        {R"(<requirement kind="Weather" weather="Snow" />)", "unknown weather Snow"},
        {R"(<requirement kind="OnSurface" pointKind="Pipe" />)", "unknown grind point kind Pipe"},
        {R"(<requirement kind="ActiveBiome" biome="Tundra" />)", "unknown biome Tundra"},
        {R"(<requirement kind="NearGap" nearGap="maybe" />)", "unreadable value of attribute nearGap"},
    };
    for (const auto& failure : failures)
    {
        SCOPED_TRACE(failure.element);
        // A capture of its own for each case, so a message from an earlier element cannot satisfy
        // this check.
        LogCapture each("XML line");
        Requirement* read = ReadXml(std::string("<Requirement>") + failure.element + "</Requirement>");
        EXPECT_TRUE(each.HasMessage(failure.error)) << Messages(each);
        // The element with min="fast" is the telling one: the text cannot be read as a number, so
        // the field keeps its default of 0.
        EXPECT_FLOAT_EQ(read->speedMin, 0.0f) << "a bad value changes nothing";
    }
}

// Compares complete documents for two goals, which fixes the order of the attributes, the
// indentation and the line breaks. A change to any of these fails the test even if the data is the
// same.
TEST_F(GoalTextsPlayerTest, GoalsWriteTheirKindScopeAndRulesAsXml)
{
    Goal* stat = GoalAt(0);
    stat->timeWindow = 8;
    Requirement* speed = NewRequirement(kSpeed);
    // The minimum stays at its default of 0 and is still written as min="0", which the reader
    // needs, since it reports a missing min.
    speed->speedMax = 20;
    stat->requirements = orrery::ArrayOf<Requirement*>::New(1);
    (*stat->requirements)[0] = speed;
    EXPECT_EQ(WriteXml(stat), "<?xml version=\"1.0\"?>\n"
                              "<Goal name=\"Rider\" titleKey=\"Goal_Title\" scope=\"PerRun\" kind=\"Stat\" timeWindow=\"8\">\n"
                              "  <stat kind=\"Stat13\" requiredAmount=\"10\" />\n"
                              "  <requirements>\n"
                              "    <requirement kind=\"Speed\" min=\"0\" max=\"20\" />\n"
                              "  </requirements>\n"
                              "</Goal>\n");

    Goal* events = GoalAt(1);
    events->kind = kScoreEventsGoal;
    events->countOnCombo = false;
    events->minComboPoints = 300;
    events->requiredAmount = 4;
    // Looks for the one element instead of the whole document, so the goal's other parts may vary
    // without failing here.
    EXPECT_NE(WriteXml(events).find(R"(<scoreEvents minComboPoints="300" countOnCombo="false" requiredAmount="4" />)"),
              std::string::npos)
        << WriteXml(events);
    // A goal without statistic, requirements or window has no child elements, so it is written as
    // a single closed tag without a timeWindow attribute.
    Goal* trigger = GoalAt(2);
    EXPECT_EQ(WriteXml(trigger), "<?xml version=\"1.0\"?>\n"
                                 "<Goal name=\"Finish\" titleKey=\"Goal_Title\" scope=\"PerRun\" kind=\"Trigger\" />\n");
}
}
}
