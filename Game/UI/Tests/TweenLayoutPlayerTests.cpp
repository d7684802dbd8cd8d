// Tween buttons with their layout pages in the played HUD scene: the
// staggered item weights, the passes that skip targets, the circle layout,
// sets and named sequences, and a press driving a statistic text.

#include <gtest/gtest.h>

#include <cmath>

#include "Game/Flow/GameController.h"
#include "Game/UI/ModeProgressText.h"
#include "Game/UI/Tests/WindowHudScene.h"
#include "Game/UI/UILayoutPage.h"
#include "Game/UI/UITweenButton.h"
#include "Game/Util/Singleton.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"

namespace window_hud_test
{
namespace
{
using FenraEngine::Transform;
using FenraEngine::Vector3;
using Game::UILayoutPage;
using Game::UITweenButton;
using Game::UITweenButtonSet;

// The scene supplies the running game and the score text; the pages, buttons and sets under test
// are made by hand through the helpers, so each test states just the fields it depends on.
class TweenLayoutPlayerTest : public testing::Test
{
protected:
    // Manual mixing is switched on before the scene starts, so it is already in force when the
    // first frame runs. TearDown undoes this in the reverse order: the game stops, the sound
    // system shuts down, and only then is the mode switched back.
    void SetUp() override
    {
        SoundMixer::SoundSystem::SetManualMixing(true);
        ASSERT_TRUE(m_Scene.Start()) << m_Scene.Error();
        m_Scene.RunFrames(2);
    }
    void TearDown() override
    {
        m_Scene.Game().Stop();
        SoundMixer::SoundSystem::Get().Shutdown();
        SoundMixer::SoundSystem::SetManualMixing(false);
    }
    // The page is created directly and not added to an object, so Construct is called here before
    // any field is set. Every target sits on a carrier of its own. A count of 0 gives an empty
    // array, not a null one.
    static UILayoutPage* Page(int32_t channels, int32_t targetCount)
    {
        auto* page = orrery::New<UILayoutPage>();
        page->Construct();
        page->channels = channels;
        page->targets = orrery::ArrayOf<Transform*>::New(targetCount);
        for (int32_t i = 0; i < targetCount; ++i)
            (*page->targets)[i] = Game::NewCarrier("Target")->get_transform();
        return page;
    }
    // Only the duration and the delay are set; a test that needs a name, a link or pages adds them
    // afterwards.
    static UITweenButton* Button(float duration, float delay = 0.0f)
    {
        UITweenButton* button = Game::NewCarrier("Button")->AddComponent<UITweenButton>();
        button->duration = duration;
        button->delay = delay;
        return button;
    }
    // The order of the list is the order in which a set or sequence runs its buttons. An empty
    // list gives an array of length 0, which the set test relies on.
    static orrery::ArrayOf<UITweenButton*>* Buttons(std::initializer_list<UITweenButton*> list)
    {
        auto* buttons = orrery::ArrayOf<UITweenButton*>::New(int32_t(list.size()));
        int32_t i = 0;
        for (UITweenButton* button : list)
            (*buttons)[i++] = button;
        return buttons;
    }

    WindowHudScene m_Scene;
};

TEST_F(TweenLayoutPlayerTest, ItemWeightsStaggerTheTargetsOverTheWindow)
{
    // x is the page's position, n the number of targets and k the index of the one asked about;
    // weight is the expected result.
    struct Case
    {
        float itemDuration;
        bool pingPong;
        float windowStart, windowEnd;
        float x;
        int32_t n, k;
        float weight;
    };
    // With itemDuration 0.5 and three targets the starts lie (1 - 0.5) / (3 - 1) = 0.25 apart, and
    // each target runs for 0.5: at x 0.75 target 2 has (0.75 - 0.5) / 0.5 = 0.5. A window rescales
    // x first: 0.4 in the window 0.2 to 0.6 becomes 0.2 / 0.4 = 0.5, and values outside are held
    // at its ends.
    const Case cases[] = {
        {1.0f, false, 0.0f, 1.0f, 0.3f, 5, 4, 0.3f},    // step 0: every target follows the same weight
        {0.5f, false, 0.0f, 1.0f, 0.25f, 3, 0, 0.5f},   // the first starts at 0
        {0.5f, false, 0.0f, 1.0f, 0.25f, 3, 1, 0.0f},   // the second at 0.25
        {0.5f, false, 0.0f, 1.0f, 0.75f, 3, 1, 1.0f},
        {0.5f, false, 0.0f, 1.0f, 0.75f, 3, 2, 0.5f},   // the last starts at 0.5 ...
        {0.5f, false, 0.0f, 1.0f, 1.0f, 3, 2, 1.0f},    // ... and finishes exactly at 1
        {1.0f, false, 0.2f, 0.6f, 0.1f, 1, 0, 0.0f},    // before the window
        {1.0f, false, 0.2f, 0.6f, 0.4f, 1, 0, 0.5f},
        {1.0f, false, 0.2f, 0.6f, 0.9f, 1, 0, 1.0f},    // beyond it
        {1.0f, true, 0.0f, 1.0f, 0.5f, 1, 0, 1.0f},     // ping-pong: the middle is the top
        {1.0f, true, 0.0f, 1.0f, 0.25f, 1, 0, 0.5f},
        {1.0f, true, 0.0f, 1.0f, 0.0f, 1, 0, 0.0f},
        {1.0f, true, 0.0f, 1.0f, 1.0f, 1, 0, 0.0f},
        {1.0f, true, 0.0f, 0.5f, 0.8f, 1, 0, 0.0f},     // beyond the window it is back at 0
    };
    // No targets are needed, since the count and the index are passed as arguments. One page
    // serves all the cases, so each case must set all four fields again.
    UILayoutPage* page = Page(0, 0);
    for (const Case& c : cases)
    {
        page->itemDuration = c.itemDuration;
        page->pingPong = c.pingPong;
        page->windowStart = c.windowStart;
        page->windowEnd = c.windowEnd;
        EXPECT_NEAR(page->GetItemWeight(c.x, c.n, c.k), c.weight, 1e-5f)
            << "x " << c.x << " n " << c.n << " k " << c.k << " itemDuration " << c.itemDuration << " pingPong " << c.pingPong;
    }
}

TEST_F(TweenLayoutPlayerTest, APassOverATargetHiddenAtOneGivesTheNextTheSameIndex)
{
    UILayoutPage* page = Page(UILayoutPage::kScales, 3);
    page->itemDuration = 0.5f;
    page->hideAtOne = true;
    page->scaleRange = Game::Vector2Range(FenraEngine::Vector2(0.0f, 0.0f), FenraEngine::Vector2(2.0f, 4.0f));
    // A value that no layout here can produce, as the scale range ends at 2 and 4 and the pass
    // writes 1 for z. A target that still has it was not touched.
    const Vector3 untouched(9.0f, 9.0f, 9.0f);
    for (Transform* target : *page->targets)
        target->set_localScale(untouched);
    page->Layout(0.5f);
    // Target 0 has weight 1 and is passed over; so is each later one, given the same index 0.
    for (Transform* target : *page->targets)
        EXPECT_EQ(target->get_localScale(), untouched);
    page->hideAtOne = false;
    (*page->targets)[0]->get_gameObject()->SetActive(false);
    page->activeOnly = true;
    // Target 1 takes index 0 and has 0.5 / 0.5 = 1. Target 2 takes index 1 and has (0.5 - 0.25) /
    // 0.5 = 0.5, so the spacing still comes from all three targets: counted over the two active
    // ones it would be 0.5, and target 2 would have weight 0.
    page->Layout(0.5f);
    EXPECT_EQ((*page->targets)[0]->get_localScale(), untouched) << "inactive: passed over";
    EXPECT_EQ((*page->targets)[1]->get_localScale(), Vector3(2.0f, 4.0f, 1.0f)) << "index 0 at weight 1";
    EXPECT_EQ((*page->targets)[2]->get_localScale(), Vector3(1.0f, 2.0f, 1.0f)) << "index 1 at weight 0.5";
    page->enabled = false;
    // At position 0 a working page would shrink the scale to the start of its range, so the
    // unchanged scale shows that the call was ignored.
    page->Layout(0.0f);
    EXPECT_EQ((*page->targets)[2]->get_localScale(), Vector3(1.0f, 2.0f, 1.0f)) << "a disabled page does nothing";
}

TEST_F(TweenLayoutPlayerTest, LinesAndCirclesPlaceTheTargets)
{
    UILayoutPage* line = Page(UILayoutPage::kPositions, 2);
    line->positionRange = Game::Vector2Range(FenraEngine::Vector2(0.0f, 0.0f), FenraEngine::Vector2(10.0f, 20.0f));
    line->offset = FenraEngine::Vector2(1.0f, 1.0f);
    line->stepRange = Game::Vector2Range(FenraEngine::Vector2(0.0f, 0.0f), FenraEngine::Vector2(100.0f, 0.0f));
    // At weight 0.5 the range gives (5, 10) and the offset makes it (6, 11). The step is half of
    // (100, 0), and it is multiplied by the index, so target 1 is moved by 50.
    line->Layout(0.5f);
    EXPECT_EQ((*line->targets)[0]->get_localPosition(), Vector3(6.0f, 11.0f, 0.0f));
    EXPECT_EQ((*line->targets)[1]->get_localPosition(), Vector3(56.0f, 11.0f, 0.0f)) << "one step further";
    EXPECT_TRUE(line->widgetsCached);

    UILayoutPage* circle = Page(UILayoutPage::kPositions, 1);
    circle->layoutMode = 1;
    // Both ranges have equal ends, so radius 10 and angle 45 hold at any weight, and easing cannot
    // change the place. Only the rounding differs between the two passes: 10 x cos 45 degrees is
    // 7.07, which becomes 7 at the end.
    circle->radiusRange = Game::MinMaxRange(10.0f, 10.0f);
    circle->angleRange = Game::MinMaxRange(45.0f, 45.0f);
    circle->rotateItems = true;
    circle->Layout(1.0f);
    Transform* target = (*circle->targets)[0];
    EXPECT_EQ(target->get_localPosition(), Vector3(7.0f, 7.0f, 0.0f)) << "rounded at the end";
    EXPECT_NEAR(target->get_localEulerAngles().z, 315.0f, 1e-3f) << "turned to its angle - 90";
    circle->itemDuration = 0.5f;
    circle->windowEnd = 0.5f;
    circle->easeKind = 1;
    // The window makes 0.2 / 0.5 = 0.4 of the position and the item duration 0.4 / 0.5 = 0.8,
    // which is short of the end, so the place stays at 7.07.
    circle->Layout(0.2f);
    EXPECT_NEAR(target->get_localPosition().x, 10.0f * std::cos(0.25f * 3.14159265f), 1e-4f) << "not rounded between";
}

TEST_F(TweenLayoutPlayerTest, ASequenceScrubsAlongTheTimelineItsChainWouldRun)
{
    Game::UITweenSequence* sequence = orrery::New<Game::UITweenSequence>();
    sequence->buttons = Buttons({Button(1.0f), Button(1.0f)});
    // Two buttons of one second make two seconds; half of that is the moment when the first has
    // finished and the second has yet to begin.
    sequence->SetPosition(0.5f);
    EXPECT_FLOAT_EQ((*sequence->buttons)[0]->value, 1.0f);
    EXPECT_FLOAT_EQ((*sequence->buttons)[1]->value, 0.0f);
    sequence->buttons = Buttons({Button(1.0f, 1.0f), Button(2.0f)});
    // Delays count towards the total: 1 + 1 for the first button and 2 for the second. Position
    // 0.375 is then 1.5 seconds, which is 0.5 into the first button's own second.
    EXPECT_FLOAT_EQ(sequence->GetTotalDuration(), 4.0f);
    sequence->position = 0.375f;
    // Writing the position field moves nothing by itself; Refresh applies it to the buttons and
    // notes it in appliedPosition.
    sequence->Refresh();
    EXPECT_FLOAT_EQ((*sequence->buttons)[0]->value, 0.5f) << "1.5 s: half way after its delay";
    EXPECT_FLOAT_EQ(sequence->appliedPosition, 0.375f);
}

TEST_F(TweenLayoutPlayerTest, ASetStartsItsFirstButtonAndItsSequenceRunsTheChainThroughThePages)
{
    // A set without buttons has no first one to start, and both calls must simply return.
    UITweenButtonSet* empty = Game::NewCarrier("Empty")->AddComponent<UITweenButtonSet>();
    empty->buttons = Buttons({});
    UITweenButtonSet::PlayAll(empty, false);
    UITweenButtonSet::PlaySequence(empty);

    UITweenButtonSet* set = Game::NewCarrier("Set")->AddComponent<UITweenButtonSet>();
    UITweenButton* first = Button(0.2f);
    UITweenButton* second = Button(0.2f, 0.1f);
    first->name = orrery::String::New("first");
    set->buttons = Buttons({first, second});
    EXPECT_EQ(UITweenButtonSet::FindButton(set, orrery::String::New("first")), first);
    EXPECT_EQ(UITweenButtonSet::FindButton(set, orrery::String::New("First")), nullptr) << "ordinal equality";
    // 0.2 for the first, then 0.1 of delay and 0.2 for the second.
    EXPECT_FLOAT_EQ(set->GetTotalDuration(), 0.5f);
    UITweenButtonSet::PlayAll(set, false);
    // A tweenId of 0 or more marks a button whose tween is running, and a negative one a button at
    // rest.
    EXPECT_GE(first->tweenId, 0);
    EXPECT_LT(second->tweenId, 0) << "only the first is started";
    m_Scene.RunForReal(0.3f);
    EXPECT_FLOAT_EQ(first->value, 1.0f);
    EXPECT_FLOAT_EQ(second->value, 0.0f) << "not chained yet";

    // The second button drives the score text's fraction through a page.
    auto* score = FenraEngine::GameObject::Find(orrery::String::New("Score Text"))->GetComponent<Game::ModeProgressText>();
    // The page has no targets, only the text, so the second button's value can show up nowhere but
    // in the score's fraction.
    UILayoutPage* page = Page(UILayoutPage::kProgressTexts, 0);
    page->progressTexts = orrery::ArrayOf<Game::ModeProgressText*>::New(1);
    (*page->progressTexts)[0] = score;
    second->layoutPages = orrery::ArrayOf<UILayoutPage*>::New(1);
    (*second->layoutPages)[0] = page;
    UITweenButtonSet::PlaySequence(set);
    EXPECT_EQ(first->next, second);
    EXPECT_FLOAT_EQ(first->value, 0.0f) << "a press starts from 0";
    // The first button ends at 0.2 and the second waits until 0.3, so 0.25 falls inside the delay.
    // The next wait brings the time to 0.6, past the chain's end at 0.5.
    m_Scene.RunForReal(0.25f);
    EXPECT_FLOAT_EQ(second->value, 0.0f) << "still in its delay";
    m_Scene.RunForReal(0.35f);
    EXPECT_FLOAT_EQ(second->value, 1.0f);
    EXPECT_FLOAT_EQ(score->fraction, 1.0f);
    // The page is laid out at once with the starting value, before a frame has run; the fraction
    // is therefore compared right after the press.
    second->PressReverse();
    EXPECT_FLOAT_EQ(score->fraction, 1.0f) << "a reverse press starts from 1";
    m_Scene.RunForReal(0.35f);
    EXPECT_FLOAT_EQ(score->fraction, 0.0f);
    EXPECT_EQ(Utf8((*score->labels)[0]->get_text()), "SCORE 0");
}
}
}
