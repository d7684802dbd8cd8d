/*
 * Opens popup pages in a scene built from text and checks their layout, their closing rules and
 * their effect on the rest of the game. A test fills a PopupData, hands it to the page through its
 * data field and calls Open; frames then run the animation and any layout still marked as dirty.
 * An immediate close drops the data, so it is set again before the next opening. A second fixture
 * reuses all of this and adds a camera, terrain and a target through the AddToScene hook. Time
 * scale and interface clock are shared by the whole program and are put back after a test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Flow/GameController.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/Presentation/TimeScaleController.h"
#include "Game/Util/Live.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Game/UI/PopupPage.h"
#include "Game/UI/SafeAreaLayout.h"
#include "Game/UI/UIPages.h"
#include "Game/UI/UiClock.h"
#include "Platform/Host/GameControllers.h"
#include "Kits/UIKit/Label.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/GameTestScene.h"
#include "Classes/InputScript.h"

namespace popup_page_test
{
namespace
{
using Game::Live;
using FenraEngine::Vector3;
using Game::PopupData;
using Game::PopupPage;

// These sizes go into the scene and also into the expected results, so the two stay in step when
// one is changed.
constexpr int32_t kTitleHeight = 30;
constexpr int32_t kTailWidth = 20;
constexpr int32_t kIconWidth = 60;
constexpr int32_t kIconHeight = 100;

// One popup page with its box parts (a background widget, a title label 30
// units high, a tail 20 wide, an empty body label, a 60 x 100 icon and a
// button) and a page manager of 1280 x 720 virtual units at a whole scale.
class PopupPagePlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        scene.AddGameObject("Pages", {SceneDocument::Script("UIPages")});
        const auto background = scene.AddGameObject("Background", {SceneDocument::Script("FenraUI.dll:FenraUI.Widget"),
                                                                 SceneDocument::Script("FenraUI.dll:FenraUI.HitBox")});
        const auto title = scene.AddGameObject(
            "Title", {SceneDocument::Script("FenraUI.dll:FenraUI.Label", "\"height\": " + std::to_string(kTitleHeight))});
        const auto tail = scene.AddGameObject(
            "Tail", {SceneDocument::Script("FenraUI.dll:FenraUI.Widget", "\"width\": " + std::to_string(kTailWidth))});
        const auto body = scene.AddGameObject("Body", {SceneDocument::Script("FenraUI.dll:FenraUI.Label")});
        const auto icon = scene.AddGameObject(
            "Icon", {SceneDocument::Script("FenraUI.dll:FenraUI.Widget", "\"width\": " + std::to_string(kIconWidth) +
                                                                             ", \"height\": " + std::to_string(kIconHeight))});
        const auto button = scene.AddGameObject("Button", {});
        // Read directly before the page is added, so it is the id of the page's own object and can
        // serve as its root. Adding another object in between would make the root point to that
        // one.
        const std::string self = SceneDocument::Reference(scene.NextID());
        scene.AddGameObject(
            "Page", {SceneDocument::Script(
                        "PopupPage", R"("root": )" + self + R"(, "background": )" +
                                         SceneDocument::Reference(background.components[0]) + R"(, "title": )" +
                                         SceneDocument::Reference(title.components[0]) + R"(, "tail": )" +
                                         SceneDocument::Reference(tail.components[0]) + R"(, "body": )" +
                                         SceneDocument::Reference(body.components[0]) + R"(, "icon": )" +
                                         SceneDocument::Reference(icon.components[0]) + R"(, "iconTransform": )" +
                                         SceneDocument::Reference(icon.transform) + R"(, "button": )" +
                                         SceneDocument::Reference(button.gameObject))});
        // The hook runs before the text is built, because later additions would not reach the
        // game. It comes after the popup's own objects, whose references are settled by then.
        AddToScene(scene);
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        m_Game.RunInBatchMode();  // nothing here reads what is drawn
        ASSERT_TRUE(m_Game.Start());
        m_Page = FenraEngine::GameObject::Find(orrery::String::New("Page"))->GetComponent<PopupPage>();
        ASSERT_NE(m_Page, nullptr);
        // Set only after the start, so that the start itself cannot replace it.
        Game::GameController::GetStatics().state = Game::GameController::kPlaying;
    }

    virtual void AddToScene(SceneDocument&) {}

    void TearDown() override
    {
        // Time scale and clock override are static and outlast the game, so a test that changed
        // them would otherwise slow or falsify the next one.
        FenraEngine::Time::set_timeScale(1.0f);
        Game::UiClock::set_useOverride(false);
    }

    static PopupData* Data(int32_t kind)
    {
        auto* data = orrery::New<PopupData>();
        // New only allocates the object here; Construct has to follow before the fields are set.
        data->Construct();
        data->kind = kind;
        data->titleKey = orrery::String::New("Title");
        return data;
    }

    // Opens the data and lets the open animation end, then places the page once more at rest.
    void OpenAtRest(PopupData* data)
    {
        // The order matters: Open reads the data, and the object has to be active for the frames
        // to animate it.
        m_Page->data = data;
        m_Page->get_gameObject()->SetActive(true);
        m_Page->Open();
        m_Game.RunFrames(30);
        // A fatal check inside a helper only leaves the helper, so the calling test still goes on
        // to its own checks after a failure here.
        ASSERT_FALSE(m_Page->isAnimating);
        // Marking the position as dirty forces one more placement, so the checks see the values at
        // rest and not those of the last animated frame.
        m_Page->positionDirty = true;
        m_Game.RunFrames(1);
    }

    // Only x and y are compared; a wrong z passes unnoticed.
    static void ExpectNear(Vector3 actual, Vector3 expected)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-3f);
        EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    }

    Vector3 BoxPosition() { return m_Page->background->get_transform()->get_localPosition(); }
    Vector3 TailPosition() { return m_Page->tailTransform->get_localPosition(); }
    float TailAngle()
    {
        const float z = m_Page->tailTransform->get_localEulerAngles().z;
        // Euler angles are read as 0 to 360, so a tail turned by -90 comes back as 270 and is
        // mapped to 270 - 360 = -90. Exactly 180 stays 180, which the case with the box to the
        // right expects.
        return z > 180.0f ? z - 360.0f : z;
    }
    float TailScale() { return m_Page->tailTransform->get_localScale().x; }

    GameTestScene m_Game;
    PopupPage* m_Page = nullptr;
};

TEST_F(PopupPagePlayerTest, TheBoxIsSizedAroundItsTextsAndIconAndKeptEven)
{
    struct Case
    {
        const char* what;
        int32_t kind;
        int32_t maxWidth;
        bool showIcon;
        // In numbers, the plain box is 30 + 40 = 70 high and the one with a button 130. The icon
        // adds its 60 and a gap of 20 to the width, giving 280, and its 100 outgrows the title,
        // giving a height of 140.
        int32_t width, height;
    };
    // Inset 20: the height is the title plus twice the inset; the available width is 1280 - 2 x 30.
    const Case cases[] = {
        {"plain", PopupData::kPlain, 200, false, 200, kTitleHeight + 40},
        {"odd width raised", PopupData::kPlain, 201, false, 202, kTitleHeight + 40},
        {"wider than the screen", PopupData::kPlain, 5000, false, 1220, kTitleHeight + 40},
        {"with button and no body", PopupData::kWithButton, 200, false, 200, kTitleHeight + 40 + 10 + 50},
        {"icon taller than the text", PopupData::kPlain, 200, true, 200 + kIconWidth + 20, kIconHeight + 40},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PopupData* data = Data(c.kind);
        data->maxWidth = c.maxWidth;
        data->showIcon = c.showIcon;
        OpenAtRest(data);
        EXPECT_EQ(m_Page->background->get_width(), c.width);
        EXPECT_EQ(m_Page->background->get_height(), c.height);
        // An odd size is raised by one, as with 201, which becomes 202.
        EXPECT_EQ(m_Page->background->get_width() % 2, 0);
        EXPECT_EQ(m_Page->background->get_height() % 2, 0);
        EXPECT_FALSE(m_Page->layoutDirty);
        // Closes without an animation, so the next case can open its own data at once.
        m_Page->Close(false);
    }
}

TEST_F(PopupPagePlayerTest, ANarrowedWidthStaysInTheDataWhenShownAgain)
{
    PopupData* data = Data(PopupData::kPlain);
    data->maxWidth = 5000;
    OpenAtRest(data);
    // The page writes the width it could use back into the data: 1280 - 60 = 1220 replaces the
    // 5000.
    EXPECT_EQ(data->maxWidth, 1220);
    m_Page->Close(false);
    // The same object is used again, so this opening starts from 1220. Anyone who reuses data for
    // a wider screen has to set maxWidth anew.
    OpenAtRest(data);
    EXPECT_EQ(data->maxWidth, 1220);
    EXPECT_EQ(m_Page->background->get_width(), 1220);
}

TEST_F(PopupPagePlayerTest, TheBoxStaysOnScreenAndTheTailKeepsPointingAtTheAnchor)
{
    // Box 200 x 70; available half (610, 330); tail length 20 at a whole scale.
    struct Case
    {
        const char* what;
        int32_t screenAnchor;
        int32_t tailSide;
        float tailOffset;
        // The page sits at its anchor point, moved by the tail offset; box and tail are given
        // relative to the page.
        Vector3 page, box, tail;
        float angle, scale;
    };
    // In the far right case the box would end at 640 + 20 + 200 = 860, which is 250 past the limit
    // of 610, so it moves from 20 to -230. In the top right case its upper edge at 360 + 35 = 395
    // passes 330 by 65. The tail then sits on that edge, at -65 + 35 = -30, and in the middle of
    // the box's width, at -230 + 100 = -130.
    const Case cases[] = {
        {"centre, box above", 8, PopupPage::kTailBottom, 80, {0, 80, 0}, {0, 20, 0}, {0, 20, 0}, -90, 1},
        {"centre, box to the right", 8, PopupPage::kTailLeft, 0, {0, 0, 0}, {20, 0, 0}, {20, 0, 0}, 180, 1},
        {"centre, box to the left", 8, PopupPage::kTailRight, 0, {0, 0, 0}, {-20, 0, 0}, {-20, 0, 0}, 0, 1},
        // Pushed back 250 along the tail axis; the anchor lies 30 beyond the allowed area: the tail turns round.
        {"far right, box to the right", 5, PopupPage::kTailLeft, 0, {640, 0, 0}, {-230, 0, 0}, {-30, 0, 0}, 0, 0.21f},
        // Pushed 65 down, past half the box height: the detached tail turns 90 degrees at the box's top edge.
        {"top right, box to the right", 4, PopupPage::kTailLeft, 0, {640, 360, 0}, {-230, -65, 0}, {-130, -30, 0}, 90, 0.6f},
        {"bottom left, box to the left", 0, PopupPage::kTailRight, 0, {-640, -360, 0}, {230, 65, 0}, {130, 30, 0}, -90, 0.6f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PopupData* data = Data(PopupData::kPlain);
        data->screenAnchor = c.screenAnchor;
        data->tailSide = c.tailSide;
        data->tailOffset = c.tailOffset;
        OpenAtRest(data);
        // The expected positions below are worked out for this height, so another height would
        // make them meaningless.
        ASSERT_EQ(m_Page->background->get_height(), 70);
        ExpectNear(m_Page->get_transform()->get_localPosition(), c.page);
        ExpectNear(BoxPosition(), c.box);
        ExpectNear(TailPosition(), c.tail);
        EXPECT_NEAR(TailAngle(), c.angle, 1e-3f);
        EXPECT_NEAR(TailScale(), c.scale, 1e-4f);
        EXPECT_FALSE(m_Page->positionDirty);
        m_Page->Close(false);
    }
}

TEST_F(PopupPagePlayerTest, TheCentreAnchorIsTheScreenCentreWhateverTheScreenSize)
{
    Game::UIPages* pages = Game::UIPages::get_Instance();
    // The odd size shows the rounding: half of 2001 is taken as 1000 and half of 999 as 499. The
    // centre anchor must still come out as exactly 0.
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{2001, 999}, std::pair{320, 480}})
    {
        SCOPED_TRACE(width);
        pages->virtualWidth = width;
        pages->virtualHeight = height;
        PopupData* data = Data(PopupData::kPlain);
        data->screenAnchor = 8;
        // Narrow enough for the smallest screen, where 320 - 60 = 260 units are available, so the
        // width is not cut down here.
        data->maxWidth = 100;
        m_Page->data = data;
        m_Page->Open();
        const Vector3 anchor = m_Page->GetAnchorPoint();
        EXPECT_EQ(anchor.x, 0.0f);
        EXPECT_EQ(anchor.y, 0.0f);
        EXPECT_EQ(m_Page->halfScreen.x, float(width / 2)) << "truncated to whole units";
        m_Page->Close(false);
    }
}

TEST_F(PopupPagePlayerTest, APageClosedBeforeItEverWokeClosesAtOnce)
{
    auto* spare = orrery::New<FenraEngine::GameObject>();
    spare->Construct(orrery::String::New("Spare page"));
    // The object must be inactive before the component is added; on an active object Awake would
    // run during AddComponent and the case would be lost.
    spare->SetActive(false);
    auto* page = spare->AddComponent<PopupPage>();
    ASSERT_FALSE(Live(page->pageTransform)) << "Awake has not run";
    // Root and data are filled in by hand, since no scene has set them for this page.
    page->root = spare;
    page->data = Data(PopupData::kPlain);
    EXPECT_NO_THROW(page->Close(false));
    // Clearing the data shows that the call went through the whole close and did not merely return
    // early.
    EXPECT_EQ(page->data, nullptr) << "reset as an immediate close does";
    EXPECT_FALSE(page->isAnimating);
}

TEST_F(PopupPagePlayerTest, AModalRefusesToCloseForItsMinimumTimeOnUnscaledTime)
{
    PopupData* data = Data(PopupData::kModal);
    data->minDisplayTime = 0.5f;
    m_Page->data = data;
    m_Page->get_gameObject()->SetActive(true);
    m_Page->Open();
    Game::UIPages* pages = Game::UIPages::get_Instance();
    // The page's root stands on the window list only while the modal opens; it is gone once the
    // animation has ended.
    EXPECT_TRUE(pages->openWindows->Contains(m_Page->root)) << "gameplay input is held while it opens";
    // Stops in the very frame in which the animation ends, with 30 frames as the limit. Running on
    // would let the timer count down and break the exact comparison with 0.5 below.
    for (int32_t frame = 0; frame < 30 && m_Page->isAnimating; ++frame)
        m_Game.RunFrames(1);
    ASSERT_FALSE(m_Page->isAnimating);
    EXPECT_EQ(m_Page->minDisplayTimer, 0.5f) << "the minimum time starts when the open animation ends";
    EXPECT_FALSE(pages->openWindows->Contains(m_Page->root));
    // The background's hit box covers the whole screen with 5% to spare, around the screen centre.
    FenraUI::HitBox* collider = m_Page->backgroundCollider;
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->get_enabled());
    // The hit box's centre is relative to the background, which is itself offset from the page.
    // Adding both positions and negating the sum brings the centre back to the middle of the
    // screen.
    const Vector3 offset = m_Page->backgroundTransform->get_localPosition() + m_Page->pageTransform->get_localPosition();
    ExpectNear(collider->center, {-offset.x, -offset.y, 0.0f});
    // With the extra 5% the box measures 1344 x 756.
    ExpectNear(collider->size, {1280.0f * 1.05f, 720.0f * 1.05f, 0.0f});
    // Slow motion: the minimum time still counts in real time.
    FenraEngine::Time::set_timeScale(0.01f);
    m_Game.RunFrames(10);
    EXPECT_GT(m_Page->minDisplayTimer, 0.0f);
    EXPECT_LT(m_Page->minDisplayTimer, 0.5f);
    // Even an animated close is refused: no animation starts, and the page stays open with its
    // data.
    m_Page->Close(true);
    EXPECT_FALSE(m_Page->isAnimating) << "refused during the minimum time";
    EXPECT_TRUE(m_Page->isOpen);
    // Forty frames have now run in slow motion. Counted at a hundredth of the speed they would
    // hardly have lowered the timer, so reaching 0 shows that it follows unscaled time.
    m_Game.RunFrames(30);
    EXPECT_LE(m_Page->minDisplayTimer, 0.0f);
    m_Page->Close(true);
    EXPECT_TRUE(m_Page->isAnimating) << "closing once the minimum time is over";
    m_Game.RunFrames(30);
    // The same page serves a plain popup next, so the hit box that the modal enabled must be
    // switched off again.
    OpenAtRest(Data(PopupData::kPlain));
    EXPECT_FALSE(collider->get_enabled()) << "only a modal catches touches";
}

TEST_F(PopupPagePlayerTest, ATimedPopupCountsTheFixedStepOncePerUpdate)
{
    // A step of 1/16 is exact in binary, so the timer can be compared without a tolerance. From
    // 0.25 it runs through 0.1875, 0.125 and 0.0625 and reaches 0 in the fourth update.
    FenraEngine::Time::set_fixedDeltaTime(0.0625f);
    PopupData* data = Data(PopupData::kTimed);
    data->autoCloseSeconds = 0.25f;
    m_Page->data = data;
    m_Page->get_gameObject()->SetActive(true);
    m_Page->Open();
    EXPECT_EQ(m_Page->autoCloseTimer, 0.25f);
    m_Game.RunFrames(3);
    EXPECT_EQ(m_Page->autoCloseTimer, 0.25f - 3 * 0.0625f) << "the frame time does not count";
    EXPECT_TRUE(m_Page->isOpen);
    m_Game.RunFrames(1);
    EXPECT_TRUE(m_Page->isAnimating) << "closing on the fourth update";
    // Lets the closing animation end; only then is the page no longer open and its data dropped.
    m_Game.RunFrames(30);
    EXPECT_FALSE(m_Page->isOpen);
    EXPECT_EQ(m_Page->data, nullptr);
    // The fixed step is global and TearDown does not touch it, so the test sets it back itself.
    FenraEngine::Time::set_fixedDeltaTime(0.02f);
}

TEST_F(PopupPagePlayerTest, TheInterfaceClockRunsWhileTheGameIsStopped)
{
    FenraEngine::Time::set_timeScale(0.0f);
    // Read after the game has been stopped, so any gain must come from frames in which game time
    // stood still.
    const float before = Game::UiClock::get_Time();
    m_Game.RunFrames(5);
    EXPECT_EQ(FenraEngine::Time::get_deltaTime(), 0.0f);
    EXPECT_GT(Game::UiClock::get_DeltaTime(), 0.0f);
    EXPECT_GT(Game::UiClock::get_Time(), before);
    // The value is set before the override is switched on, so the clock has the right step from
    // the first read.
    Game::UiClock::set_overrideDelta(0.25f);
    Game::UiClock::set_useOverride(true);
    EXPECT_EQ(Game::UiClock::get_DeltaTime(), 0.25f);
    EXPECT_EQ(FenraUI::Clock::get_deltaTime(), 0.25f) << "the UI kit reads the same override";
}

TEST_F(PopupPagePlayerTest, APopupAskingForAHapticTapPlaysOneWhenItOpens)
{
    InputScript script;
    std::string error;
    // The script makes a game controller present in the first frame; the haptic tap is counted as
    // a rumble request on it.
    ASSERT_TRUE(script.Parse("1 controller 0 a 0", error)) << error;
    m_Game.RunFrames(1, script);
    ASSERT_EQ(PlatformHost::GetGameControllers().size(), 1u);
    // Fetches the controller anew on every call, so the count is the current one and not that of
    // an earlier copy.
    auto requests = [] { return PlatformHost::GetGameControllers()[0].rumble.requests; };
    for (const bool haptic : {false, true})
    {
        SCOPED_TRACE(haptic);
        const int before = requests();
        PopupData* data = Data(PopupData::kPlain);
        data->hapticOnOpen = haptic;
        m_Page->data = data;
        m_Page->Open();
        // No frame runs after Open, so the request has to be made within the call.
        EXPECT_EQ(requests(), before + (haptic ? 1 : 0));
        m_Page->Close(false);
    }
}
}
}

namespace popup_page_test
{
namespace
{
// Serves both as the length of the zone and as the distance over which the expected fade runs from
// 1 to 0.
constexpr float kZoneLength = 20.0f;

// The page with the world around it: the camera rig (a view 40 wide around the
// origin), the time-scale controller, a terrain manager in a zone 20 long and
// a world target.
class PopupPageWorldPlayerTest : public PopupPagePlayerTest
{
protected:
    void AddToScene(SceneDocument& scene) override
    {
        camera_test::AddCameraRig(scene);
        scene.AddGameObject("Time", {SceneDocument::Script("TimeScaleController")});
        world_test::AddTerrainManager(scene, {world_test::AddZone(scene, {world_test::FixedTemplate("Flat", 20, 0)}, false,
                                                                  kZoneLength)});
        scene.AddGameObject("Target", {});
    }

    FenraEngine::Transform* Target()
    {
        return FenraEngine::GameObject::Find(orrery::String::New("Target"))->get_transform();
    }
};

TEST_F(PopupPageWorldPlayerTest, AWorldPopupFadesOverOneZoneLengthOutsideTheViewAndHidesAtItsEnd)
{
    // Lets the camera settle before its view bounds are read, since all target positions are
    // measured from the right edge.
    m_Game.RunFrames(2);
    const float viewEdge = Game::CameraController::get_Instance()->GetViewBounds().get_max().x;
    struct Case
    {
        // The fade is 1 minus this distance divided by the zone length, held at 1 inside the view:
        // 10 units out gives 1 - 10 / 20 = 0.5, and 20 units gives 0.
        float beyondEdge;
        bool fadeAtViewEdge;
        bool hideAtViewEdge;
        float fade;
        bool shown;
    };
    const Case cases[] = {
        {-5.0f, true, true, 1.0f, true},           // inside the view
        {0.5f * kZoneLength, true, true, 0.5f, true},
        {kZoneLength, true, true, 0.0f, false},    // one zone length out: hidden
        {kZoneLength, true, false, 0.0f, true},    // faded out but kept
        {kZoneLength, false, true, 1.0f, true},    // no fade asked
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.beyondEdge);
        Target()->set_position({viewEdge + c.beyondEdge, 0.0f, 0.0f});
        PopupData* data = Data(PopupData::kPlain);
        data->anchorMode = PopupData::kWorldAnchor;
        data->target = Target();
        data->fadeAtViewEdge = c.fadeAtViewEdge;
        // The two switches live in different places: the fade is asked for by the data, while
        // hiding belongs to the page and so carries over from one case to the next unless set.
        m_Page->hideAtViewEdge = c.hideAtViewEdge;
        OpenAtRest(data);
        EXPECT_NEAR(m_Page->get_EdgeFade(), c.fade, 1e-3f);
        EXPECT_EQ(m_Page->root->get_activeSelf(), c.shown);
        // The hidden case leaves the root inactive, so it is switched on again before the page is
        // closed.
        m_Page->root->SetActive(true);
        m_Page->Close(false);
    }
}

TEST_F(PopupPageWorldPlayerTest, AWorldAnchorOnTheInterfaceCameraIsDividedByTheSafeAreaFactor)
{
    m_Game.RunFrames(2);
    Target()->set_position({3.0f, 2.0f, 0.0f});
    PopupData* data = Data(PopupData::kPlain);
    data->anchorMode = PopupData::kWorldAnchor;
    data->target = Target();
    OpenAtRest(data);
    // Taken while no safe area layout exists, as the value that the later anchors are compared
    // with.
    const FenraEngine::Vector3 onGameCamera = m_Page->GetAnchorPoint();

    auto* holder = orrery::New<FenraEngine::GameObject>();
    holder->Construct(orrery::String::New("Safe Area"));
    auto* layout = holder->AddComponent<Game::SafeAreaLayout>();
    // With the real safe area left out, the factor comes from the override entry alone and does
    // not depend on the device.
    layout->useSafeArea = false;
    layout->overrides = orrery::List<Game::InsetOverride*>::New();
    auto* entry = orrery::New<Game::InsetOverride>();
    entry->active = true;
    entry->factor = 0.5f;
    layout->overrides->Add(entry);
    EXPECT_EQ(m_Page->GetAnchorPoint().x, onGameCamera.x) << "only the interface camera's anchors";
    // The page keeps its camera and only the manager's entry changes, so the page now counts as
    // standing on the interface camera. GetAnchorPoint works the point out on each call, so no
    // frame is needed, and a factor of 0.5 doubles both coordinates.
    Game::UIPages::get_Instance()->uiCamera = m_Page->targetCamera;
    const FenraEngine::Vector3 onInterfaceCamera = m_Page->GetAnchorPoint();
    EXPECT_FLOAT_EQ(onInterfaceCamera.x, onGameCamera.x / 0.5f);
    EXPECT_FLOAT_EQ(onInterfaceCamera.y, onGameCamera.y / 0.5f);
    // Undone before the page closes, so that the page is on an ordinary camera again and the
    // factor no longer applies.
    Game::UIPages::get_Instance()->uiCamera = nullptr;
    m_Page->Close(false);
    FenraEngine::Object::Destroy(holder);
}

TEST_F(PopupPageWorldPlayerTest, ASlowMotionPopupSlowsTheGameWhileOpenAndRestoresItOnClose)
{
    PopupData* data = Data(PopupData::kPlain);
    data->slowMotion = true;
    OpenAtRest(data);
    ASSERT_NE(m_Page->timeRequest, nullptr);
    // The request names the popup's root as its owner, which marks it as taken until it is
    // released.
    EXPECT_EQ(m_Page->timeRequest->owner, m_Page->root);
    // The time scale moves towards the request over several frames, so it is checked only after 60
    // of them and with a tolerance.
    m_Game.RunFrames(60);
    EXPECT_NEAR(FenraEngine::Time::get_timeScale(), m_Page->slowMotionScale, 0.01f);

    // Kept before the close, because the page drops its own pointer and the released request could
    // no longer be looked at.
    Game::TimeScaleRequest* request = m_Page->timeRequest;
    m_Page->Close(true);
    EXPECT_EQ(m_Page->timeRequest, nullptr);
    // The request is released as soon as the close begins, not when its animation ends: no frame
    // has run since the call. A target of 1 lets the game return to normal speed.
    EXPECT_EQ(request->owner, nullptr) << "released";
    EXPECT_EQ(request->target, 1.0f);
    m_Game.RunFrames(60);
    EXPECT_NEAR(FenraEngine::Time::get_timeScale(), 1.0f, 0.01f);

    // A popup without slow motion leaves the time scale alone.
    OpenAtRest(Data(PopupData::kPlain));
    EXPECT_EQ(m_Page->timeRequest, nullptr);
    EXPECT_NEAR(FenraEngine::Time::get_timeScale(), 1.0f, 0.01f);
}
}
}
