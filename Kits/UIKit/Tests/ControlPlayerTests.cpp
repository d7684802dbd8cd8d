// The kit's sliders, bars, scroll views, text input and tweens in the
// running player, driven by touches and keys played in through the host.
#include <gtest/gtest.h>

#include "Kits/UIKit/Bars.h"
#include "Kits/UIKit/Clock.h"
#include "Kits/UIKit/DragObject.h"
#include "Kits/UIKit/InterfaceTools.h"
#include "Kits/UIKit/ScrollView.h"
#include "Kits/UIKit/Tests/EventSceneTest.h"
#include "Kits/UIKit/TextInput.h"
#include "Kits/UIKit/Tweens.h"

namespace uikit_test
{
namespace
{
using FenraEngine::Color;
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using FenraEngine::Vector4;
using FenraUI::EventCamera;
using FenraUI::HitBox;
using FenraUI::Toggle;

using ControlPlayerTest = EventSceneTest;

// Covers both ways a slider's value changes: by a touch, where the pointer's place along the bar
// decides it, and by set_value. The bar doubles as the slider's own foreground, so its width shows
// the value directly, with 200 units standing for 1.
TEST_F(ControlPlayerTest, ASliderTakesTheValueUnderThePointerInSteps)
{
    FenraUI::AtlasSprite* bar = m_Scene.AddSprite(m_Panel, "White", 0, 200, 20);
    // The pivot moves to the left end while the bar still spans -100 to 100 in interface units. A
    // touch at x = 52 is thus 152 units along it, or 0.76, which steps to 0.75.
    bar->set_pivot(static_cast<int32_t>(FenraUI::Pivot::Left));
    HitBox* box = bar->get_gameObject()->AddComponent<HitBox>();
    // Measured from the left pivot, so the box covers local x 0 to 200. It has a size of its own
    // because the bar narrows as the value falls.
    box->center = Vector3(100.0f, 0.0f, 0.0f);
    box->size = Vector3(200.0f, 20.0f, 0.0f);
    auto* slider = bar->get_gameObject()->AddComponent<FenraUI::Slider>();
    slider->foreground = bar;
    // Five steps count both ends: 0, 0.25, 0.5, 0.75 and 1.
    slider->numberOfSteps = 5;
    slider->rawValue = 1.0f;
    Toggle* changes = AddCounter();
    slider->onChange = Flips(changes);
    m_Scene.RunFrames(1);

    // Pressed at three quarters, then dragged beyond the drag threshold and past the bar's left end.
    std::unique_ptr<InputScript> script =
        Script(Touch(1, "began", 52.0f, 0.0f) + Touch(3, "moved", 0.0f, 0.0f) + Touch(4, "moved", -60.0f, 0.0f) +
               Touch(5, "moved", -300.0f, 0.0f) + Touch(6, "ended", -300.0f, 0.0f));
    // Only the press at frame 1 falls in these two frames; the first move comes at frame 3. The
    // value checked next is therefore the work of the press alone.
    m_Scene.RunFrames(2, *script);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.75f);
    EXPECT_EQ(bar->get_width(), 150);
    EXPECT_TRUE(changes->get_value()) << "the change ran the callbacks once";
    // The same script goes on from frame 3 through the release at frame 6. The last touch, at
    // -300, is 200 units beyond the left end and is held at 0.
    m_Scene.RunFrames(5, *script);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.0f);

    // A value set in code is clamped and stepped; an unchanged value runs no callback.
    const bool before = changes->get_value();
    // In steps of 0.25, 0.6 is 2.4 steps and goes to the second, 0.5, for a width of 100. The next
    // value, 0.55, is 2.2 steps and lands on the same one.
    slider->set_value(0.6f);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.5f);
    EXPECT_EQ(bar->get_width(), 100);
    slider->set_value(0.55f);
    EXPECT_NE(changes->get_value(), before) << "0.55 steps to the same 0.5: one callback for both sets";
    slider->set_value(7.0f);
    EXPECT_FLOAT_EQ(slider->get_value(), 1.0f);
}

// The two bars show their values differently: the progress bar through the sprite's fill amount,
// the scroll bar through the width and place of its thumb.
TEST_F(ControlPlayerTest, AProgressBarFillsAFilledSpriteAndAScrollBarSizesAndMovesItsBar)
{
    FenraUI::AtlasSprite* fill = m_Scene.AddSprite(m_Panel, "White", 0, 200, 20);
    fill->set_type(static_cast<int32_t>(FenraUI::SpriteType::Filled));
    auto* progress = fill->get_gameObject()->AddComponent<FenraUI::ProgressBar>();
    progress->foreground = fill;
    m_Scene.RunFrames(1);
    progress->set_value(0.25f);
    EXPECT_FLOAT_EQ(fill->get_fillAmount(), 0.25f);
    EXPECT_EQ(fill->get_width(), 200) << "a filled sprite keeps its size";
    // A value below 0 is clamped, so the sprite is empty and its fill amount does not go negative.
    progress->set_value(-1.0f);
    EXPECT_FLOAT_EQ(fill->get_fillAmount(), 0.0f);

    FenraUI::AtlasSprite* thumb = m_Scene.AddSprite(m_Panel, "White", 1, 200, 20, Vector3(0.0f, 100.0f, 0.0f));
    thumb->set_pivot(static_cast<int32_t>(FenraUI::Pivot::Left));
    auto* scrollBar = thumb->get_gameObject()->AddComponent<FenraUI::ScrollBar>();
    scrollBar->foreground = thumb;
    m_Scene.RunFrames(1);
    // The size is the share of the 200-unit track that the thumb covers: 0.25 gives a width of 50.
    scrollBar->set_barSize(0.25f);
    scrollBar->set_value(1.0f);
    EXPECT_EQ(thumb->get_width(), 50);
    // Its left end at the far end less its size: 150 units along the 200.
    orrery::ArrayOf<Vector3>* corners = thumb->get_worldCorners();
    // World corners carry the root's scale, so the corner is taken back into the root's space to
    // be compared in interface units. The track's own left end lies at -100 there.
    const float left = m_Scene.GetRoot()->get_transform()->InverseTransformPoint((*corners)[0]).x;
    EXPECT_NEAR(left, -100.0f + 150.0f, 0.5f);
}

// Follows the content through a pull past its top edge, the spring back, a scroll within its
// bounds and a reset. In both the bounds and the final clip region, y is the bottom edge and w the
// top one, so the two compare directly.
TEST_F(ControlPlayerTest, AScrollViewFlickedBeyondItsContentSpringsBackInsideItsBounds)
{
    m_Panel->set_clipping(1);
    // Given as centre and size, unlike the final clip region, which is read by its edges. 200
    // units around 0 put the top edge at 100.
    m_Panel->set_baseClipRegion(FenraEngine::Vector4(0.0f, 0.0f, 200.0f, 200.0f));
    // The panel's own object takes the touches over the whole region; the rows added below are
    // given no hit boxes here.
    HitBox* box = m_Panel->get_gameObject()->AddComponent<HitBox>();
    box->size = Vector3(200.0f, 200.0f, 0.0f);
    auto* view = m_Panel->get_gameObject()->AddComponent<FenraUI::ScrollView>();
    view->movement = static_cast<int32_t>(FenraUI::ScrollMovement::Vertical);
    // Four rows of 100 from the region's top down: 400 units of content in a 200-unit region.
    for (int i = 0; i < 4; ++i)
        m_Scene.AddSprite(m_Panel, "White", i, 180, 90, Vector3(0.0f, 50.0f - 100.0f * i, 0.0f));
    m_Scene.RunFrames(1);
    const float top = view->get_bounds().w;
    // The first row is 90 high around y = 50, so the content begins at 95 against the region's
    // 100. The tolerance of 5.5 admits that gap of 5.
    ASSERT_NEAR(top, m_Panel->get_finalClipRegion().w, 5.5f);

    // A flick downward: the content leaves a gap above it, glides on, then springs back.
    std::string flick = Touch(1, "began", 0.0f, 0.0f);
    for (int i = 1; i <= 4; ++i)
        flick += Touch(1 + i, "moved", 0.0f, -40.0f * i);
    flick += Touch(6, "ended", 0.0f, -160.0f);
    // Six frames end with the release itself, so the checks below see the content while it is
    // still out of place.
    Play(flick, 6);
    const Vector4 clip = m_Panel->get_finalClipRegion();
    const Vector4 content = view->get_bounds();
    EXPECT_LT(content.w, clip.w - 20.0f) << "the content was pulled below the region's top";
    // The spring is looked up again after the wait and used without a null check, so the test has
    // to stop here if there is none.
    ASSERT_NE(m_Panel->get_gameObject()->GetComponent<FenraUI::SpringPanel>(), nullptr);

    m_Scene.RunFrames(120);
    const Vector4 settledClip = m_Panel->get_finalClipRegion();
    const Vector4 settled = view->get_bounds();
    EXPECT_NEAR(settled.w, settledClip.w, 1.0f) << "the content's top is back at the region's top";
    // A finished spring switches itself off but stays on the panel as a component.
    EXPECT_FALSE(m_Panel->get_gameObject()->GetComponent<FenraUI::SpringPanel>()->get_enabled());
    // The region stayed where it is on screen while the content moved.
    const float regionTop = m_Panel->get_transform()->get_localPosition().y + settledClip.w;
    EXPECT_NEAR(regionTop, 100.0f, 0.5f);

    // A flick upward within the content glides and stays inside.
    std::string up = Touch(1, "began", 0.0f, 0.0f);
    // The content runs from 95 down to -295, 390 units in a region of 200, which leaves 190 to
    // scroll. The drag uses 90 of them, so the momentum has about 100 left before the bottom edge.
    for (int i = 1; i <= 3; ++i)
        up += Touch(1 + i, "moved", 0.0f, 30.0f * i);
    up += Touch(5, "ended", 0.0f, 90.0f);
    Play(up, 5);
    m_Scene.RunFrames(120);
    const Vector4 afterUp = view->get_bounds(), clipUp = m_Panel->get_finalClipRegion();
    EXPECT_GT(afterUp.w, clipUp.w + 40.0f) << "scrolled on by the drag and its momentum";
    EXPECT_LE(afterUp.y, clipUp.y + 0.5f) << "never beyond the content's bottom";

    view->ResetPosition();
    // Checked with no frame in between: the reset takes effect at once. It lines up the content's
    // real top edge, not its starting place, hence a tolerance smaller than the first gap of 5.
    EXPECT_NEAR(view->get_bounds().w, m_Panel->get_finalClipRegion().w, 0.5f);
}

// The label is both the field's display and its touch target. The tests keep the field's value
// apart from what the label shows, since the default text appears only in the label.
TEST_F(ControlPlayerTest, ASelectedTextInputReceivesTypedKeysAndSubmitsOnReturn)
{
    FenraUI::Label* label = m_Scene.AddLabel(m_Panel, "", 0);
    label->SetDimensions(300, 60);
    label->get_gameObject()->AddComponent<HitBox>();
    auto* input = label->get_gameObject()->AddComponent<FenraUI::TextInput>();
    input->label = label;
    input->defaultText = orrery::String::New("Code");
    input->characterLimit = 4;
    Toggle* submitted = AddCounter();
    input->onSubmit = Flips(submitted);
    m_Scene.RunFrames(1);
    EXPECT_EQ(label->get_text()->ToUtf8(), "Code");

    // Keys typed before the field is selected go nowhere.
    Play("1 key down q\n2 key up q\n", 3);
    // The label shows "Code" at this point, but the value is empty: the default text never counts
    // as input.
    EXPECT_EQ(input->get_value()->ToUtf8(), "");

    Play(Touch(1, "began", 0.0f, 0.0f) + Touch(2, "ended", 0.0f, 0.0f), 3);
    // The typed keys below reach the field only while it is selected, so nothing after this would
    // mean anything without it.
    ASSERT_TRUE(input->get_isSelected());
    EXPECT_TRUE(EventCamera::get_inputHasFocus());
    // The value grows as h, hx, h again after backspace, hI with shift held, hI4 and hI42; the 7
    // is then refused. The 17th frame is one more than the script's last line needs.
    Play("1 key down h\n2 key up h\n3 key down x\n4 key up x\n5 key down backspace\n6 key up backspace\n"
         "7 key down left shift\n8 key down i\n9 key up i\n10 key up left shift\n"
         "11 key down 4\n12 key up 4\n13 key down 2\n14 key up 2\n15 key down 7\n16 key up 7\n",
         17);
    EXPECT_EQ(input->get_value()->ToUtf8(), "hI42") << "backspace removed the x; the fourth character is the limit";
    EXPECT_EQ(label->get_text()->ToUtf8(), "hI42");
    // Reaching the character limit does not submit by itself.
    EXPECT_FALSE(submitted->get_value());

    Play("1 key down return\n2 key up return\n", 3);
    EXPECT_TRUE(submitted->get_value()) << "Return submitted once";
    EXPECT_FALSE(input->get_isSelected());
    EXPECT_FALSE(EventCamera::get_inputHasFocus());
    // Submitting gives up the selection and the focus but keeps the text.
    EXPECT_EQ(input->get_value()->ToUtf8(), "hI42");
}

// Three tweens share one object and run side by side, each on its own property. Begin takes the
// object, the duration in seconds and the target; the start is whatever value the object has now.
TEST_F(ControlPlayerTest, TweensRunFromTheCurrentValueToTheTargetAndFinishOnce)
{
    FenraUI::AtlasSprite* sprite = m_Scene.AddSprite(m_Panel, "White", 0, 40, 40);
    GameObject* object = sprite->get_gameObject();
    Toggle* finished = AddCounter();
    FenraUI::AlphaTween* fade = FenraUI::AlphaTween::Begin(object, 0.5f, 0.0f);
    fade->onFinished = Flips(finished);
    FenraUI::PositionTween::Begin(object, 0.5f, Vector3(100.0f, 50.0f, 0.0f));
    FenraUI::ScaleTween::Begin(object, 0.5f, Vector3(2.0f, 2.0f, 1.0f));
    // Ten frames have to fall inside the half second and seventy in all beyond it. That holds for
    // a frame time between roughly 1/140 and 1/20 of a second.
    m_Scene.RunFrames(10);
    EXPECT_GT(sprite->get_alpha(), 0.0f);
    EXPECT_LT(sprite->get_alpha(), 1.0f);
    m_Scene.RunFrames(60);
    EXPECT_FLOAT_EQ(sprite->get_alpha(), 0.0f);
    // Compared exactly: a finished tween leaves the target itself, not a value close to it.
    EXPECT_EQ(object->get_transform()->get_localPosition(), Vector3(100.0f, 50.0f, 0.0f));
    EXPECT_EQ(object->get_transform()->get_localScale(), Vector3(2.0f, 2.0f, 1.0f));
    EXPECT_TRUE(finished->get_value()) << "the finished callbacks ran once";
    // The finished tween is disabled but remains on the object, which is what lets the next Begin
    // return the same one.
    EXPECT_FALSE(fade->get_enabled());

    // A duration of 0 applies the target at once; the tween is reused.
    EXPECT_EQ(FenraUI::AlphaTween::Begin(object, 0.0f, 0.8f), fade);
    EXPECT_FLOAT_EQ(sprite->get_alpha(), 0.8f);
    FenraUI::ColorTween::Begin(object, 0.0f, Color(1.0f, 0.0f, 0.0f, 1.0f));
    // A frame has to be drawn before the pixel can show the new colour. It is read at (100, 50),
    // where the position tween left the sprite.
    m_Scene.RunFrames(1);
    EXPECT_TRUE(IsRed(m_Scene.At(100.0f, 50.0f)));
}

// With the frame time set by hand, the tween's progress is exact and does not depend on the speed
// of the machine.
TEST_F(ControlPlayerTest, TheClocksFrameTimeOverrideDrivesTheKitsUnscaledMotion)
{
    FenraUI::AtlasSprite* sprite = m_Scene.AddSprite(m_Panel, "White", 0, 40, 40);
    // The override is static and outlives this test's scene, so it is switched off again at the
    // end; otherwise later tests in the same process would run on it.
    FenraUI::Clock::set_useOverride(true);
    FenraUI::Clock::set_overrideDelta(0.0f);
    FenraUI::AlphaTween::Begin(sprite->get_gameObject(), 0.5f, 0.0f);
    m_Scene.RunFrames(10);
    EXPECT_FLOAT_EQ(sprite->get_alpha(), 1.0f) << "no frame time, no motion";
    FenraUI::Clock::set_overrideDelta(0.25f);
    m_Scene.RunFrames(2);
    EXPECT_FLOAT_EQ(sprite->get_alpha(), 0.0f) << "two frames of a quarter second finish half a second";
    FenraUI::Clock::set_overrideDelta(-1.0f);
    // A negative override reads as 0, so time in the kit never runs backwards.
    EXPECT_EQ(FenraUI::Clock::get_deltaTime(), 0.0f);
    FenraUI::Clock::set_useOverride(false);
    EXPECT_GT(FenraUI::Clock::get_deltaTime(), 0.0f);
}

// First a drag by touch, limited to one axis, then a slider pushed without any touch through its
// pan handler.
TEST_F(ControlPlayerTest, ADraggedObjectFollowsThePointerOnItsFreeAxesAndASliderTakesAControllerPush)
{
    FenraUI::AtlasSprite* knob = m_Scene.AddSprite(m_Panel, "White", 0, 60, 60);
    knob->get_gameObject()->AddComponent<HitBox>();
    auto* drag = knob->get_gameObject()->AddComponent<FenraUI::DragObject>();
    // A factor for each axis: 1 lets x follow the pointer, 0 holds y and z.
    drag->dragMovement = Vector3(1.0f, 0.0f, 0.0f);
    // Without momentum the knob stops where the finger leaves it; a glide would carry it past the
    // 80 checked below.
    drag->momentumAmount = 0.0f;
    m_Scene.RunFrames(1);
    const std::unique_ptr<InputScript> script =
        Script(Touch(1, "began", 0.0f, 0.0f) + Touch(2, "moved", 50.0f, 30.0f) + Touch(3, "moved", 80.0f, 30.0f) +
               Touch(5, "ended", 80.0f, 30.0f));
    // Stops on the last move, with the release still to come at frame 5, so the drag must be under
    // way.
    m_Scene.RunFrames(3, *script);
    EXPECT_TRUE(drag->get_isDragging());
    m_Scene.RunFrames(3, *script);
    EXPECT_FALSE(drag->get_isDragging());
    // The step that crossed the drag threshold moves it too: the knob followed the pointer's 80 along x, none along y.
    EXPECT_EQ(knob->get_transform()->get_localPosition(), Vector3(80.0f, 0.0f, 0.0f));

    FenraUI::AtlasSprite* bar = m_Scene.AddSprite(m_Panel, "White", 0, 200, 20, Vector3(0.0f, -200.0f, 0.0f));
    auto* slider = bar->get_gameObject()->AddComponent<FenraUI::Slider>();
    slider->foreground = bar;
    slider->rawValue = 0.5f;
    m_Scene.RunFrames(1);
    // The push goes out as the event camera's pan message with its vector boxed, so this also
    // checks that the message reaches the slider. The second push calls OnPan directly.
    EventCamera::Notify(bar->get_gameObject(), orrery::String::New(EventCamera::kPanMessage),
                        orrery::Box(FenraEngine::Vector2(0.0666f, 0.0f)));
    EXPECT_NEAR(slider->get_value(), 0.5666f, 1e-4f);
    slider->fillDirection = static_cast<int32_t>(FenraUI::BarDirection::RightToLeft);
    slider->OnPan(FenraEngine::Vector2(0.0666f, 0.0f));
    // In a bar that fills from right to left, the same push to the right lowers the value: 0.5666
    // - 0.0666 = 0.5.
    EXPECT_NEAR(slider->get_value(), 0.5f, 1e-4f);
}

TEST_F(ControlPlayerTest, TheRelativeBoundsOfWidgetsSpanTheirRectanglesInTheOtherSpace)
{
    // Spans x -150 to -50 and y -25 to 25. The second sprite spans x 90 to 110 and y -90 to 110,
    // so each supplies some of the outer edges.
    m_Scene.AddSprite(m_Panel, "White", 0, 100, 50, Vector3(-100.0f, 0.0f, 0.0f));
    m_Scene.AddSprite(m_Panel, "White", 0, 20, 200, Vector3(100.0f, 10.0f, 0.0f));
    m_Panel->get_transform()->set_localScale(Vector3(2.0f, 2.0f, 1.0f));
    const FenraEngine::Bounds own =
        FenraUI::InterfaceTools::CalculateRelativeBounds(m_Panel->get_transform(), m_Panel->get_transform());
    // The panel's scale of 2 has no effect in its own space. Seen from the root, the same 260 by
    // 200 becomes 520 by 400.
    EXPECT_EQ(own.get_min(), Vector3(-150.0f, -90.0f, 0.0f));
    EXPECT_EQ(own.get_max(), Vector3(110.0f, 110.0f, 0.0f));
    const FenraEngine::Bounds inRoot =
        FenraUI::InterfaceTools::CalculateRelativeBounds(m_Scene.GetRoot()->get_transform(), m_Panel->get_transform());
    EXPECT_EQ(inRoot.get_size(), Vector3(520.0f, 400.0f, 0.0f));
    // The counter's object carries a toggle and no widget, so there is nothing to span and the
    // bounds come back with size zero.
    const FenraEngine::Bounds none =
        FenraUI::InterfaceTools::CalculateRelativeBounds(m_Panel->get_transform(), AddCounter()->get_transform());
    EXPECT_EQ(none.get_size(), Vector3(0.0f, 0.0f, 0.0f));
}
}
}
