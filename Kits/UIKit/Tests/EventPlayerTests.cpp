// The kit's event system in the running player: touches, keys and
// controller input played in through the host, hit boxes over sprites,
// the controls that answer them and the links of a clicked label.
#include <gtest/gtest.h>

#include "Kits/UIKit/Tests/EventSceneTest.h"

namespace uikit_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using FenraUI::Button;
using FenraUI::EventCamera;
using FenraUI::HitBox;
using FenraUI::Toggle;

using EventPlayerTest = EventSceneTest;

// Each part plays a touch and then reads the counter, which has to stay on from the one real click
// to the end. Any further click would turn it off.
TEST_F(EventPlayerTest, ATouchOverAButtonClicksItOnceAndATouchBesideItNever)
{
    // The button's click callback flips a toggle: one click leaves it on, two would turn it off again.
    Toggle* counter = AddControl<Toggle>("Counter", 300.0f, 300.0f);
    // The button covers -50 to 50 on both axes. The counter is a clickable control too, so it sits
    // at (300, 300), out of reach of all the touches played here.
    Button* button = AddControl<Button>("Button", 0.0f, 0.0f);
    auto* callback = orrery::New<FenraUI::EventCallback>();
    callback->target = counter;
    // The callback finds its method by name on the target; OnClick is the method the toggle also
    // answers when it is clicked itself.
    callback->methodName = orrery::String::New("OnClick");
    button->onClick = FenraUI::EventCallbackList::New();
    button->onClick->Add(callback);
    m_Scene.RunFrames(1);
    ASSERT_FALSE(counter->get_value());

    Play(Touch(1, "began", 120.0f, 0.0f) + Touch(3, "ended", 120.0f, 0.0f), 4);
    EXPECT_FALSE(counter->get_value()) << "a touch beside the button clicks nothing";

    Play(Touch(1, "began", 10.0f, 10.0f) + Touch(2, "stationary", 10.0f, 10.0f) + Touch(3, "ended", 10.0f, 10.0f), 4);
    EXPECT_TRUE(counter->get_value()) << "the touch over the button clicked it once";
    EXPECT_EQ(EventCamera::get_selectedObject(), button->get_gameObject()) << "a press selects";
    EXPECT_EQ(EventCamera::get_currentScheme(), static_cast<int32_t>(FenraUI::ControlScheme::Touch));

    // Dragged off beyond the click threshold before release: no click.
    Play(Touch(1, "began", 0.0f, 0.0f) + Touch(2, "moved", 45.0f, 0.0f) + Touch(3, "moved", 0.0f, 0.0f) +
             Touch(4, "ended", 0.0f, 0.0f),
         5);
    // The finger went out 45 units and came back before the release, never leaving the button's
    // half width of 50. It is the distance moved on the way that cancels the click, not the place
    // of release.
    EXPECT_TRUE(counter->get_value()) << "a drag is no click";

    // A disabled button takes no clicks.
    button->set_isEnabled(false);
    Play(Touch(1, "began", 0.0f, 0.0f) + Touch(2, "ended", 0.0f, 0.0f), 3);
    EXPECT_TRUE(counter->get_value());
}

// The link is found in two steps: the click leaves its world position with the event camera, then
// the label is asked which address lies there.
TEST_F(EventPlayerTest, AClickOnALabelsLinkGivesItsAddressAtTheLastTouchAndTheMarkupIsNotShown)
{
    // Three stretches of four letters: one with a closed link, one without a link, and one whose
    // link is never closed and so runs to the end of the text.
    FenraUI::Label* label = m_Scene.AddLabel(m_Panel, "[url=https://example.org/left]AAAA[/url]BBBB[url=right]CCCC", 0);
    label->get_gameObject()->AddComponent<HitBox>();
    Button* button = label->get_gameObject()->AddComponent<Button>();
    Toggle* counter = AddCounter();
    button->onClick = Flips(counter);
    m_Scene.RunFrames(1);
    const float width = label->get_printedSize().x;
    // The same twelve letters without markup serve as the measure: equal widths show that the tags
    // add nothing.
    FenraUI::Label* plain = m_Scene.AddLabel(m_Panel, "AAAABBBBCCCC", 0, Vector3(0.0f, 200.0f, 0.0f));
    EXPECT_FLOAT_EQ(plain->get_printedSize().x, width) << "the markup takes no room";

    // The shown text is centred: a tenth, a half and nine tenths across it.
    const struct
    {
        float across;
        const char* address;
    } cases[] = {{0.1f, "https://example.org/left"}, {0.5f, nullptr}, {0.9f, "right"}};
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.across);
        const bool clicksBefore = counter->get_value();
        // Counts from the left edge of the centred text. For a width of 200, a tenth across gives
        // -100 + 20 = -80.
        const float x = -0.5f * width + entry.across * width;
        Play(Touch(1, "began", x, 0.0f) + Touch(2, "ended", x, 0.0f), 3);
        // The counter is not reset between rounds, so each click is seen as a change from the
        // value before it.
        EXPECT_NE(counter->get_value(), clicksBefore) << "the label was clicked";
        orrery::String* address = label->GetUrlAtPosition(EventCamera::get_lastWorldPosition());
        if (entry.address == nullptr)
            EXPECT_EQ(address, nullptr);
        else
            EXPECT_EQ(address != nullptr ? address->ToUtf8() : "(none)", entry.address);
    }
    EXPECT_EQ(label->GetUrlAtPosition(Vector3(0.0f, 500.0f, 0.0f)), nullptr) << "above the text";
}

// The boxes cover -50 to 50 and -30 to 70, so the touch at x = 10 lies in both and only the depth
// can decide.
TEST_F(EventPlayerTest, TheTopmostHitBoxTakesTheTouch)
{
    Toggle* below = AddControl<Toggle>("Below", 0.0f, 0.0f, 1);
    Toggle* above = AddControl<Toggle>("Above", 20.0f, 0.0f, 2);
    m_Scene.RunFrames(1);
    Play(Touch(1, "began", 10.0f, 0.0f) + Touch(2, "ended", 10.0f, 0.0f), 3);
    EXPECT_TRUE(above->get_value());
    EXPECT_FALSE(below->get_value());
}

// The toggles stand 150 apart with boxes 100 wide, so a touch at the centre reaches the second one
// only.
TEST_F(EventPlayerTest, AToggleGroupKeepsOneOn)
{
    Toggle* first = AddControl<Toggle>("First", -150.0f, 0.0f);
    Toggle* second = AddControl<Toggle>("Second", 0.0f, 0.0f);
    Toggle* third = AddControl<Toggle>("Third", 150.0f, 0.0f);
    for (Toggle* toggle : {first, second, third})
        toggle->group = 7;
    first->set_value(true);
    m_Scene.RunFrames(1);

    Play(Touch(1, "began", 0.0f, 0.0f) + Touch(2, "ended", 0.0f, 0.0f), 3);
    // Nothing turned the first one off directly; switching the second on did it through the shared
    // group.
    EXPECT_FALSE(first->get_value());
    EXPECT_TRUE(second->get_value());
    EXPECT_EQ(Toggle::GetActiveToggle(7), second);

    // Clicking the one that is on leaves it on.
    Play(Touch(1, "began", 0.0f, 0.0f) + Touch(2, "ended", 0.0f, 0.0f), 3);
    EXPECT_TRUE(second->get_value());
    second->set_value(false);
    // The rule holds for values set in code as well as for clicks: the last one on refuses to go
    // off.
    EXPECT_TRUE(second->get_value());

    third->set_value(true);
    // The sum counts the toggles that are on, so it catches both a second one left on and none at
    // all.
    EXPECT_EQ(static_cast<int>(first->get_value()) + second->get_value() + third->get_value(), 1);

    // With none allowed, the one on may go off.
    third->optionCanBeNone = true;
    third->set_value(false);
    EXPECT_EQ(Toggle::GetActiveToggle(7), nullptr);
}

// Distance and direction both count in choosing the next object, and a neighbour set by hand goes
// before either. The positions are chosen so that these rules would give different answers.
TEST_F(EventPlayerTest, ArrowKeysAndTheDpadMoveTheSelectionToTheNearestNavigableObjectInThatDirection)
{
    GameObject* centre = AddControl<FenraUI::KeyNavigation>("Centre", 0.0f, 0.0f)->get_gameObject();
    GameObject* nearRight = AddControl<FenraUI::KeyNavigation>("NearRight", 150.0f, 30.0f)->get_gameObject();
    AddControl<FenraUI::KeyNavigation>("FarRight", 300.0f, 0.0f);
    GameObject* up = AddControl<FenraUI::KeyNavigation>("Up", 20.0f, 200.0f)->get_gameObject();
    GameObject* upRight = AddControl<FenraUI::KeyNavigation>("UpRight", 140.0f, 130.0f)->get_gameObject();
    m_Scene.RunFrames(1);
    // Navigation starts from the selected object, so one is selected in code before the first key.
    EventCamera::SetSelection(centre);

    Play("1 key down right\n2 key up right\n", 3);
    EXPECT_EQ(EventCamera::get_selectedObject(), nearRight);
    Play("1 key down left\n2 key up left\n", 3);
    EXPECT_EQ(EventCamera::get_selectedObject(), centre);
    // Up: the object above, though the one up and to the right is nearer (it lies beyond 45 degrees).
    Play("1 controller 0 dpadY 1\n2 controller 0 dpadY 0\n", 3);
    // From the centre, Up is about 201 units away and UpRight about 191, but UpRight lies some 47
    // degrees off the vertical.
    EXPECT_EQ(EventCamera::get_selectedObject(), up);
    EXPECT_EQ(EventCamera::get_currentScheme(), static_cast<int32_t>(FenraUI::ControlScheme::Controller));
    // A set neighbour wins over the nearest.
    up->GetComponent<FenraUI::KeyNavigation>()->onDown = upRight;
    Play("1 controller 0 dpadY -1\n2 controller 0 dpadY 0\n", 3);
    // Without the set neighbour the centre would be nearest straight below, so this result can
    // only come from onDown.
    EXPECT_EQ(EventCamera::get_selectedObject(), upRight);
    // From there up: the only object ahead, then nothing further up, so the selection stays.
    Play("1 controller 0 dpadY 1\n2 controller 0 dpadY 0\n3 controller 0 dpadY 1\n4 controller 0 dpadY 0\n", 5);
    // Seen from UpRight, Up lies 120 to the left and 70 higher, about 60 degrees off the vertical.
    // It is still chosen because no other object is higher. The second press finds nothing above
    // and keeps the selection.
    EXPECT_EQ(EventCamera::get_selectedObject(), up);
}

// The button goes through its states without a pointer: 2 while pressed, 1 while selected under
// the controller scheme, and 0 otherwise.
TEST_F(EventPlayerTest, TheControllersFirstActionPressesAndClicksTheSelectedButtonWhichShowsItsStates)
{
    Toggle* counter = AddCounter();
    Button* button = AddControl<Button>("Button", 0.0f, 0.0f);
    button->onClick = Flips(counter);
    button->pressedScale = Vector3(1.2f, 1.2f, 1.0f);
    button->pressed = FenraEngine::Color(1.0f, 0.0f, 0.0f, 1.0f);
    m_Scene.RunFrames(1);
    EventCamera::SetSelection(button->get_gameObject());

    const std::unique_ptr<InputScript> script = Script("1 controller 0 a 1\n3 controller 0 a 0\n");
    // Runs up to the frame before the release, so the button is caught while held down. The next
    // two frames play the release at frame 3.
    m_Scene.RunFrames(2, *script);
    EXPECT_EQ(button->get_state(), 2);
    EXPECT_EQ(button->get_transform()->get_localScale(), Vector3(1.2f, 1.2f, 1.0f));
    EXPECT_TRUE(IsRed(m_Scene.At(0.0f, 0.0f))) << "drawn in the pressed colour";
    EXPECT_FALSE(counter->get_value()) << "no click before the release";
    m_Scene.RunFrames(2, *script);
    EXPECT_TRUE(counter->get_value());
    EXPECT_EQ(button->get_state(), 1) << "still selected under the controller scheme: hover";
    EXPECT_EQ(button->get_transform()->get_localScale(), Vector3(1.0f, 1.0f, 1.0f));

    // A new normal colour shows at once in the normal state.
    EventCamera::SetSelection(nullptr);
    button->set_defaultColor(FenraEngine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    m_Scene.RunFrames(1);
    EXPECT_EQ(button->get_state(), 0);
    EXPECT_TRUE(IsGreen(m_Scene.At(0.0f, 0.0f)));

    // Selected while off (a page's default button, selected as its page opens), it shows the selection once on.
    button->get_gameObject()->SetActive(false);
    // The button is inactive when it is selected, so it has to take up the selection when it is
    // switched on.
    EventCamera::SetSelection(button->get_gameObject());
    button->get_gameObject()->SetActive(true);
    m_Scene.RunFrames(1);
    EXPECT_EQ(button->get_state(), 1);
}

// The same touches are played twice, and only the setting differs between the rounds.
TEST_F(EventPlayerTest, WithoutMultiTouchOnlyTheFirstFingerCounts)
{
    for (const bool multiTouch : {true, false})
    {
        SCOPED_TRACE(multiTouch ? "multi-touch" : "single touch");
        Toggle* toggle = AddControl<Toggle>("Toggle", 0.0f, 0.0f);
        m_Scene.RunFrames(1);
        EventCamera::get_eventHandler()->allowMultiTouch = multiTouch;
        // Finger 0 rests beside the toggle while finger 1 taps it.
        Play(Touch(1, "began", 300.0f, 200.0f) + Touch(2, "began", 0.0f, 0.0f, 1) + Touch(3, "ended", 0.0f, 0.0f, 1) +
                 Touch(4, "ended", 300.0f, 200.0f),
             5);
        // Finger 0 stays down from before finger 1's tap until after it, so finger 1 is never the
        // only one. Its tap therefore counts only where several touches are allowed.
        EXPECT_EQ(toggle->get_value(), multiTouch);
        // The next round puts its toggle in the same place, so this one has to be out of the way.
        toggle->get_gameObject()->SetActive(false);
    }
}

// The nearer object lies straight on the line to the right and would be chosen by both distance
// and direction. Only its mode makes the selection pass over it to the one at 300.
TEST_F(EventPlayerTest, ObjectsSetOutOfNavigationAreSkipped)
{
    GameObject* centre = AddControl<FenraUI::KeyNavigation>("Centre", 0.0f, 0.0f)->get_gameObject();
    auto* nearRight = AddControl<FenraUI::KeyNavigation>("NearRight", 120.0f, 0.0f);
    GameObject* farRight = AddControl<FenraUI::KeyNavigation>("FarRight", 300.0f, 0.0f)->get_gameObject();
    nearRight->mode = 2;
    m_Scene.RunFrames(1);
    EventCamera::SetSelection(centre);
    Play("1 key down right\n2 key up right\n", 3);
    EXPECT_EQ(EventCamera::get_selectedObject(), farRight);
    // Arrow keys count under the mouse scheme; only controller input such as the dpad switches to
    // the controller scheme.
    EXPECT_EQ(EventCamera::get_currentScheme(), static_cast<int32_t>(FenraUI::ControlScheme::Mouse));
}
}
}
