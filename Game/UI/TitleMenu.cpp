/*
 * Runs the title menu as a strip of views scrolled sideways: home at scroll amount 0, the play
 * view at 1 and a second view on the negative side. Start finds the scene objects, switches the
 * menu on or off and lays out the views. From then on Update turns the content's position into the
 * scroll amount, which drives the fades, the parallax, the state and the play view flag. Dragging,
 * bumpers and springs just move the content, so they share that path. The idle fade, delayed
 * popups and a repeating hint run beside it.
 */
#include "Game/UI/TitleMenu.h"

#include <cmath>

#include "Game/Creatures/PerchingBird.h"
#include "Game/Creatures/WanderingCreature.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/GameSounds.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/PlayerData.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/ZoneLightingSwitch.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Player/GameInputRouter.h"
#include "Game/Player/PlayerSpawner.h"
#include "Game/UI/ControllerScheme.h"
#include "Game/UI/MenuPages.h"
#include "Game/UI/PopupManager.h"
#include "Game/UI/PopupPage.h"
#include "Game/UI/StatePage.h"
#include "Game/UI/StoreCatalog.h"
#include "Game/UI/TitleMenuTexts.h"
#include "Game/UI/UIPages.h"
#include "Game/UI/UITweenButton.h"
#include "Game/Util/ActiveSwitch.h"
#include "Game/Util/DebugSettings.h"
#include "Game/Util/Live.h"
#include "Game/Util/TransformComponents.h"
#include "Game/World/MeshSprite.h"
#include "Game/World/SmallMovers.h"
#include "Kits/InputKit/Device.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"
#include "Kits/Tween/Tweens.h"
#include "Kits/UIKit/Tweens.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using FenraEngine::GameObject;
using FenraEngine::Object;
using FenraEngine::Vector3;
using FenraEngine::Events::FenraAction;

namespace
{
constexpr float kPopupDelay = 1.5f;
constexpr float kHintFirstDelay = 1.0f;
constexpr float kHintRepeat = 3.0f;
constexpr float kIdleFadeSeconds = 4.0f;
constexpr float kReturnSeconds = 0.5f;
constexpr float kReturnDelay = 0.1f;
// How far from a view (in scroll amount) the views may come to rest without springing to it.
constexpr float kViewSnapSlack = 0.01f;
// In page widths, left of home. UpdateScroll divides the content's position by the same 0.85 of
// the width, so its value reaches 1 when the content has moved right by this distance; the two
// must change together.
constexpr float kSecondBackdropX = -0.85f;
constexpr int32_t kHintModeKind = 0;
constexpr int32_t kRatingThreshold = 6;
constexpr int32_t kMenuGameState = GameController::kMenu;

void SetAlphaWhenSet(FenraUI::Element* element, float alpha)
{
    if (Live(element))
        element->set_alpha(alpha);
}

GameObject* ObjectOf(FenraEngine::Component* component)
{
    return Live(component) ? component->get_gameObject() : nullptr;
}

GameObject* Named(const char* name)
{
    return GameObject::Find(Text(name));
}

bool AnyModeRunning()
{
    GameModeList* modes = Live(GameModeList::get_Instance());
    return modes != nullptr && modes->AnyInProgress();
}

bool SecondCharacterReached()
{
    CharacterSet* characters = Live(CharacterSet::get_Instance());
    return characters != nullptr && characters->IsUnlocked(1);
}

// The paged menu's strip replaces the title menu only while it is the page shown: the scene keeps it as the
// page of a state of its own beside the menu.
bool MenuPagesShown()
{
    MenuPages* pages = Live(MenuPages::get_Instance());
    StatePage* shown = GameController::GetCurrentStatePage();
    return pages != nullptr && Live(shown) && shown->get_gameObject() == pages->get_gameObject();
}

// The play view flag lives in the game controller as zenMode, not in the menu, and reads as false
// while there is no controller.
bool PlayView()
{
    GameController* controller = Live(GameController::get_Instance());
    return controller != nullptr && controller->zenMode;
}

void SetPlayView(bool on)
{
    if (GameController* controller = Live(GameController::get_Instance()); controller != nullptr)
        controller->zenMode = on;
}

float DefaultFade()
{
    UIPages* pages = Live(UIPages::get_Instance());
    return pages != nullptr ? pages->defaultFadeDuration : 0.0f;
}

// Gives null for a missing set, a set too short for the index or a dead button, so callers need to
// test only the result. The index must be 0 or more.
UITweenButton* ButtonAt(UITweenButtonSet* set, int32_t index)
{
    if (!Live(set) || set->buttons == nullptr || set->buttons->GetLength() <= index)
        return nullptr;
    return Live((*set->buttons)[index]);
}

void LogWhenDebugging(const char* line)
{
    if (DebugSettings::IsLogging())
        FenraEngine::Debug::Log(Text(line));
}

FenraUI::KeyNavigation* NavigationOf(GameObject* object)
{
    return Live(object) ? Live(object->GetComponent<FenraUI::KeyNavigation>()) : nullptr;
}
}

void TitleMenu::Construct()
{
    SetContentDefaults();
    // The idle fade's return tween starts from this value, so it has to match a fully shown title
    // before the first fade.
    titleAlpha = 1.0f;
    titleTweenId = -1;
    hintTweenId = -1;
    Singleton::Construct();
}

void TitleMenu::Start()
{
    idleTime = 0.0f;
    menuFaded = titleFaded = false;
    const bool running = AnyModeRunning();
    SetActiveWhenSet(hideWhileRunningA, !running);
    SetActiveWhenSet(hideWhileRunningB, !running);
    const bool charactersShown = !running && SecondCharacterReached();
    const bool extraShown = !running && RunStats::GetData()->wingsuitUnlocked == 1;
    SetActiveWhenSet(charactersButton, charactersShown);
    SetActiveWhenSet(extraButton, extraShown);
    // A button must be both allowed and present to be linked, so that navigation never leads to an
    // absent object.
    WireNavigation(charactersShown && Live(charactersButton), extraShown && Live(extraButton));

    ShowNewArticles();

    SetActiveWhenSet(hiddenAtStartA, false);
    SetActiveWhenSet(hiddenAtStartB, false);
    // Only scheduled here: ShowCharacterPopup checks again after the delay whether popups are
    // allowed, and marks the notice as shown only then.
    if (characterHintEnabled && !running && SecondCharacterReached() && RunStats::GetData()->noticeShown == 0)
        Invoke(Text("ShowCharacterPopup"), kPopupDelay);
    SelectUnderController(defaultButton);

    FindSceneParts();
    // Comes after FindSceneParts, because it switches the scroll view that was found there.
    SetMenuActive(!running && !MenuPagesShown());
    SetActiveWhenSet(hiddenAtStartC, false);
    if (scrollView != nullptr)
    {
        scrollView->onDragStarted = FenraUI::EventCallbacks::AddMethod(scrollView->onDragStarted, this, Text("OnDragStarted"));
        scrollView->onStoppedMoving = FenraUI::EventCallbacks::AddMethod(scrollView->onStoppedMoving, this, Text("OnStoppedMoving"));
    }
    // Comes after SetMenuActive, which may clear the play view flag that decides where the content
    // starts.
    Layout();
}

void TitleMenu::FindSceneParts()
{
    if (GameObject* title = Named(title_texts::kTitleObject); title != nullptr)
    {
        titlePanel = title->GetComponentInChildren<FenraUI::Element>();
        // Kept off until a tap would skip the title.
        FenraEngine::Transform* hint = title->get_transform()->Find(Text(title_texts::kTitleHintObject));
        titleHint = hint != nullptr ? hint->get_gameObject() : nullptr;
    }
    if (GameObject* flock = Named(title_texts::kBirdsObject); flock != nullptr)
    {
        birds = flock->GetComponentsInChildren<PerchingBird>();
        birdSprites = flock->GetComponentsInChildren<MeshSprite>();
    }
    scrollView = Live(content) ? Live(content->get_gameObject()->GetComponent<FenraUI::ScrollView>()) : nullptr;
}

// Links the home button to whichever of the two optional buttons are shown. With both, down leads
// to the extra button, right from there to the characters button, and left back again. Directions
// not written here keep the links they had.
void TitleMenu::WireNavigation(bool charactersShown, bool extraShown)
{
    FenraUI::KeyNavigation* home = NavigationOf(defaultButton);
    if (home == nullptr)
        return;
    FenraUI::KeyNavigation* characters = NavigationOf(charactersButton);
    FenraUI::KeyNavigation* extra = NavigationOf(extraButton);
    // Cleared first, so that no old link remains when neither button is shown.
    home->onDown = nullptr;
    if (charactersShown && !extraShown)
    {
        home->onDown = charactersButton;
        if (characters != nullptr)
            characters->onLeft = defaultButton;
    }
    else if (charactersShown && extraShown)
    {
        home->onDown = extraButton;
        if (extra != nullptr)
            extra->onRight = charactersButton;
        if (characters != nullptr)
            characters->onLeft = extraButton;
    }
    else if (extraShown)
    {
        home->onDown = extraButton;
        if (extra != nullptr)
            extra->onRight = defaultButton;
    }
}

void TitleMenu::SetMenuActive(bool active)
{
    // Switching off drops the play view flag, while switching on leaves it as it was, so Layout
    // can open straight on the play view.
    if (!active)
        SetPlayView(false);
    menuActive = active;
    SetActiveWhenSet(ObjectOf(playBackdrop), active);
    SetActiveWhenSet(ObjectOf(fadeWidgetA), active);
    SetActiveWhenSet(ObjectOf(fadeWidgetB), active);
    SetActiveWhenSet(ObjectOf(secondBackdrop), active);
    if (scrollView != nullptr)
        scrollView->set_enabled(active);

    if (GameObject* logoObject = Named(title_texts::kLogoObject); logoObject != nullptr)
        logo = logoObject->GetComponentInChildren<UITweenButtonSet>();
    if (GameObject* side = Named(title_texts::kSideObject); side != nullptr)
        sideObject = side->get_transform();
    if (Live(logo))
    {
        if (Live(logoFollower))
            logoFollower->target = logo->get_transform();
        SetAlphaWhenSet(logo->get_gameObject()->GetComponent<FenraUI::Element>(), 1.0f);
        if (UITweenButton* first = ButtonAt(logo, 0); first != nullptr)
            first->SetValue(0.0f);
    }
    // Far outside the real scroll range, so the next UpdateScroll runs in full even if the content
    // has not moved.
    lastAmount = -100.0f;
    // With no state set, resting at amount 0 counts as arriving: StepState calls SetState(kHome),
    // which would return early if the state were already kHome.
    state = kNoState;
    SelectUnderController(defaultButton);
    // If the content starts at the play view, the first UpdateScroll sees amount 1 as a fresh
    // crossing and sets the sound state, selection and creatures for that side.
    pastHalf = false;
    openPopup = nullptr;
    // The saved key is written by ShowRatePopup only once the popup is allowed, so an attempt that
    // is blocked leaves the prompt open for a later activation.
    if (active && ratePromptEnabled && RunStats::GetData()->GetTotal() >= kRatingThreshold &&
        FenraEngine::PlayerPrefs::GetInt(Text(title_texts::kRatingShownKey), 0) != 1)
        Invoke(Text("ShowRatePopup"), kPopupDelay);
}

void TitleMenu::Layout()
{
    UIPages* pages = Live(UIPages::get_Instance());
    if (pages == nullptr)
        return;
    const float w = pages->pageWidth, h = pages->pageHeight;
    if (Live(clipPanel))
        clipPanel->set_baseClipRegion(FenraEngine::Vector4(0.0f, 0.0f, w, h));
    if (Live(content))
    {
        // With a page width of 1000 and scrollFraction 0.8 the play view puts the content at -800,
        // which GetScrollAmount reads as 800 / 800 = 1.
        content->set_localPosition(PlayView() ? Vector3(-(w * scrollFraction), 0.0f, 0.0f) : Vector3(0.0f, 0.0f, 0.0f));
        // The clip offset is the opposite of the content's shift, so the visible region stays in
        // place while the content moves under it.
        if (Live(clipPanel))
            clipPanel->set_clipOffset(FenraEngine::Vector2(-content->get_localPosition().x, 0.0f));
    }
    auto place = [w, h](FenraUI::Widget* widget, float x) {
        if (!Live(widget))
            return;
        widget->SetDimensions(int32_t(w), int32_t(h));
        widget->get_transform()->set_localPosition(Vector3(x, 0.0f, 0.0f));
    };
    place(homeBackdrop, 0.0f);
    place(playBackdrop, w * scrollFraction);
    place(secondBackdrop, kSecondBackdropX * w);
}

void TitleMenu::Update()
{
    // The title goes on into the menu by itself: it asks for a tap only of those whose tap skips it (the saved
    // record may come in after the title began).
    if (GameController::GetStatics().state == GameController::kTitle)
        SetActiveWhenSet(titleHint, GameController::TitleCanBeSkipped());
    if (idleFadeEnabled)
        UpdateIdleFade();
    if (menuActive)
        UpdateScroll();
}

// Measures the content's shift in units of one view, using the clip width that Layout set: 0 is
// home, 1 the play view, and negative values lie towards the second view. Gives 0 when a part is
// missing or the view has no width.
float TitleMenu::GetScrollAmount()
{
    if (!Live(content) || !Live(clipPanel))
        return 0.0f;
    const float view = clipPanel->get_baseClipRegion().z * scrollFraction;
    return view != 0.0f ? -content->get_localPosition().x / view : 0.0f;
}

void TitleMenu::ReadControllerScroll()
{
    // The bumpers scroll only the views on screen: during a run the menu's page, and the content with it, is off.
    if (!UnderControllerScheme() || UIPages::AnyOpen() || !Live(content) ||
        !content->get_gameObject()->get_activeInHierarchy())
        return;
    FenraInput::Device* device = GameInputRouter::get_ActiveDevice();
    if (device == nullptr)
        return;
    auto pressed = [device](FenraInput::ControlType type) {
        FenraInput::Control* control = device->GetControl(type);
        return control != nullptr && control->WasPressed();
    };
    using FenraInput::ControlType;
    // The right side is tested first, so pressing both sides in the same frame scrolls to the play
    // view.
    if (pressed(ControlType::RightBumper) || pressed(ControlType::RightTrigger))
        ScrollTo(true);
    else if (pressed(ControlType::LeftBumper) || pressed(ControlType::LeftTrigger))
        ScrollTo(false);
}

void TitleMenu::UpdateScroll()
{
    ReadControllerScroll();
    // Stands before the early return below, so the birds are told to escape even while the views
    // are at rest. The comparison depends on the order of the state constants.
    if (state > kHome && birds != nullptr)
        for (PerchingBird* bird : *birds)
            if (Live(bird))
                bird->Escape();
    const float e = GetScrollAmount();
    // Nothing below changes while the views rest. This also leaves the title's alpha to the idle
    // fade, which would otherwise be overwritten on each update.
    if (e == lastAmount)
        return;
    lastAmount = e;
    // The sound parameter stays at 0 on the way to the second view, where the amount is negative.
    FenraSound::SoundEngine::SetGlobalParameter(Text(title_texts::kScrollParameter), FenraEngine::Mathf::Clamp01(e));

    if (Live(titlePanel))
        titlePanel->get_transform()->set_localPosition(Vector3(-e * parallaxDistance * scrollFraction, 0.0f, 0.0f));
    // Only on the way back from the play view does the side object slide: no offset at amount 1,
    // the full distance near 0. The state read here is from the previous step, since StepState
    // runs at the end.
    if (Live(sideObject))
        sideObject->set_localPosition(state == kComingBack ? Vector3(sideDistance * scrollFraction * (1.0f - e), 0.0f, 0.0f)
                                                           : Vector3(0.0f, 0.0f, 0.0f));
    // The absolute value makes both directions fade alike, and d falls three times as fast as c.
    // With fadeRate 1 and amount 0.25, c is 0.75 and d is 0.25.
    const float c = FenraEngine::Mathf::Clamp01(1.0f - std::fabs(e) * fadeRate);
    const float d = FenraEngine::Mathf::Clamp01(1.0f - 3.0f * std::fabs(e) * fadeRate);
    SetAlphaWhenSet(titlePanel, c);
    SetAlphaWhenSet(homeBackdrop, c);
    SetAlphaWhenSet(playBackdrop, 1.0f - c);
    SetAlphaWhenSet(fadeWidgetA, d);
    SetAlphaWhenSet(fadeWidgetB, d);
    if (UITweenButton* first = ButtonAt(logo, 0); first != nullptr)
        first->SetValue(e);

    const float viewWidth = Live(clipPanel) ? clipPanel->get_baseClipRegion().z : 0.0f;
    // Runs opposite in sign to e: with a width of 1000, content at 425 gives 0.5, and the play
    // side gives negative values. The curve and the zone lighting both receive it unclamped.
    const float f = viewWidth != 0.0f && Live(content) ? content->get_localPosition().x / (viewWidth * 0.85f) : 0.0f;
    if (Live(secondBackdrop) && secondBackdropCurve != nullptr)
        secondBackdrop->set_alpha(secondBackdropCurve->Evaluate(f));
    if (ZoneLightingSwitch* lighting = Live(ZoneLightingSwitch::get_Instance()); lighting != nullptr)
        lighting->SetAmount(f);

    StepState(e);
    CrossHalfWay(e);
}

void TitleMenu::StepState(float e)
{
    if (e < -0.99f && (state == kLeavingToSecond || state == kBackFromSecond))
        SetState(kSecondView);
    else if (e >= -0.99f && state == kSecondView)
    {
        // SetState has no entry steps for the two passing states of the second view, so they are
        // written directly along with the idle flag.
        state = kBackFromSecond;
        idleFadeEnabled = true;
    }
    else if (e < -0.05f && state == kHome)
    {
        state = kLeavingToSecond;
        idleFadeEnabled = true;
    }
    else if (e > 0.05f && state == kHome)
        SetState(kLeavingHome);
    else if (e >= -0.05f && e <= 0.05f && state != kHome)
        SetState(kHome);
    else if (e < 0.99f && state == kPlaySide)
        SetState(kComingBack);
    else if (e >= 0.99f && (state == kLeavingHome || state == kComingBack))
        SetState(kPlaySide);
}

// Acts once per crossing, with pastHalf remembering the side. An amount of exactly 0.5 changes
// nothing, so the side last reached is kept.
void TitleMenu::CrossHalfWay(float e)
{
    if (e > 0.5f && !pastHalf)
    {
        pastHalf = true;
        SetPlayView(true);
        LogWhenDebugging(title_texts::kLogPastHalf);
        FenraSound::SoundEngine::SetGroupState(Text(title_texts::kScrollStateGroup), Text(title_texts::kPlaySideState));
        SelectUnderController(ObjectOf(playBackdrop));
        WanderingCreature::SetAllStates(CreatureState::Resting, false, true);
    }
    else if (e < 0.5f && pastHalf)
    {
        pastHalf = false;
        SetPlayView(false);
        LogWhenDebugging(title_texts::kLogBackFromHalf);
        FenraSound::SoundEngine::SetGroupState(Text(title_texts::kScrollStateGroup), Text(title_texts::kHomeSideState));
        SelectUnderController(defaultButton);
        WanderingCreature::SetAllStates(CreatureState::Idle, true, true);
    }
}

// Runs the entry steps of a new state once; asking for the current state does nothing. The state
// field itself is written last, so code called from the steps still sees the old one.
void TitleMenu::SetState(int32_t newState)
{
    if (newState == state)
        return;
    switch (newState)
    {
    case kHome:
        SelectUnderController(defaultButton);
        // Stops a repeat that may still be pending, so that coming home again does not leave two
        // running.
        CancelInvoke(Text("ShowHint"));
        if (HintModeUnlocked())
            InvokeRepeating(Text("ShowHint"), kHintFirstDelay, kHintRepeat);
        // The state turns to kHome while the views may still be moving; the routine holds back the
        // arrival steps until they rest.
        StartCoroutine(HomeRoutine());
        break;
    case kLeavingHome:
        CancelInvoke(Text("ShowHint"));
        // ShowRatePopup is what fills openPopup, so it is the rating popup that closes when the
        // player scrolls away.
        if (Live(openPopup) && openPopup->get_isActiveAndEnabled())
            openPopup->Close(true);
        break;
    case kComingBack:
    case kPlaySide:
        // The spawner is switched on while the views come back from the play view and off once the
        // play view is reached.
        if (PlayerSpawner* spawner = Live(PlayerSpawner::get_Instance()); spawner != nullptr)
            spawner->SetActive(newState == kComingBack);
        CancelInvoke(Text("ShowHint"));
        break;
    case kSecondView:
        SelectUnderController(secondViewButton);
        break;
    default:
        break;
    }
    // The menu does not fade from idleness on the second view; every other state allows it.
    idleFadeEnabled = newState != kSecondView;
    state = newState;
}

// Waits frame by frame until no page is open and the content sits at exactly 0, as kHome already
// begins within 0.05 of it.
orrery::Enumerator TitleMenu::HomeRoutine()
{
    while (UIPages::AnyOpen() || (Live(content) && content->get_localPosition().x != 0.0f))
        co_yield nullptr;
    OnHomeReached();
}

void TitleMenu::ShowNewArticles()
{
    StoreCatalog* store = Live(StoreCatalog::get_Instance());
    const int32_t newItems = store != nullptr ? store->CountNewItems() : 0;
    SetActiveWhenSet(newBadge, newItems > 0);
    if (Live(newBadgeLabel))
        newBadgeLabel->set_text(Text(std::to_string(newItems)));
}

void TitleMenu::OnHomeReached()
{
    // The menu outlives the scene's reloads, and its start comes before the saved record: the count is taken again
    // each time the home view shows.
    ShowNewArticles();
    if (Live(scaleKeeper))
        scaleKeeper->Apply();
    if (Live(defaultButton))
        defaultButton->SendMessage(Text(title_texts::kHomeReachedMessage), FenraEngine::SendMessageOptions::DontRequireReceiver);
}

// Only starts a spring towards the view. The state, the fades and the play view flag follow from
// UpdateScroll as the content moves, so nothing is set here.
void TitleMenu::ScrollTo(bool playSide)
{
    UIPages* pages = Live(UIPages::get_Instance());
    if (!Live(clipPanel) || pages == nullptr)
        return;
    const Vector3 target = playSide ? Vector3(-(pages->pageWidth * scrollFraction), 0.0f, 0.0f) : Vector3(0.0f, 0.0f, 0.0f);
    FenraUI::SpringPanel::Begin(clipPanel->get_gameObject(), target, springStrength);
}

bool TitleMenu::HintModeUnlocked()
{
    GameModeList* modes = Live(GameModeList::get_Instance());
    return modes != nullptr && modes->IsAvailable(kHintModeKind);
}

// The hint tweens find this method by its name in a string, so renaming it means changing those
// strings too.
void TitleMenu::SetHintValue(float value)
{
    if (UITweenButton* hint = ButtonAt(playTweens, 1); hint != nullptr)
        hint->SetValue(value);
}

// Cancels its own repeat first, so the hint plays once per arming; HideHint arms it again.
void TitleMenu::ShowHint()
{
    CancelInvoke(Text("ShowHint"));
    UITweenButton* hint = ButtonAt(playTweens, 1);
    if (!HintModeUnlocked() || hint == nullptr)
        return;
    // Ends a show or hide still running on the same object, as two tweens would write the value in
    // turn. The new one starts from the current value, so the hint does not jump.
    FenraTween::Tweens::Cancel(hint->get_gameObject());
    hintTweenId = FenraTween::Tweens::Value(hint->get_gameObject(), MethodDelegate<FenraAction<float>>(this, "SetHintValue", 1),
                                            hint->value, 1.0f, 0.8f)
                      ->SetDelay(0.1f)
                      ->get_id();
}

// Tweens the hint back from wherever it stands, then arms it, so that it returns after
// kHintFirstDelay unless the repeat is cancelled before.
void TitleMenu::HideHint()
{
    UITweenButton* hint = ButtonAt(playTweens, 1);
    if (!HintModeUnlocked() || hint == nullptr)
        return;
    FenraTween::Tweens::Cancel(hint->get_gameObject());
    hintTweenId = FenraTween::Tweens::Value(hint->get_gameObject(), MethodDelegate<FenraAction<float>>(this, "SetHintValue", 1),
                                            hint->value, 0.0f, 0.4f)
                      ->get_id();
    ArmHint();
}

void TitleMenu::ArmHint()
{
    CancelInvoke(Text("ShowHint"));
    InvokeRepeating(Text("ShowHint"), kHintFirstDelay, kHintRepeat);
}

void TitleMenu::Play()
{
    // The first press only shows the intro and returns; the next one starts the game. With no live
    // intro widget, or one that is already visible, the first press starts the game directly.
    if (!introShown && Live(introWidget) && introWidget->get_alpha() <= 0.0f)
    {
        ShowIntro();
        introShown = true;
        if (FenraEngine::PlayerPrefs::GetInt(Text(title_texts::kIntroShownKey), 0) != 1)
            FenraEngine::PlayerPrefs::SetInt(Text(title_texts::kIntroShownKey), 1);
        return;
    }
    if (Live(introWidget))
        FenraUI::AlphaTween::Begin(introWidget->get_gameObject(), 1.0f, 0.0f);
    if (Live(logo))
        FenraUI::AlphaTween::Begin(logo->get_gameObject(), DefaultFade(), 0.0f);
    if (GameController* controller = Live(GameController::get_Instance()); controller != nullptr)
        controller->SetState(GameController::kPlaying, -1.0f);
    if (PlayerSpawner* spawner = Live(PlayerSpawner::get_Instance()); spawner != nullptr)
        spawner->SetActive(false);
}

void TitleMenu::ShowIntro()
{
    LogWhenDebugging(title_texts::kLogIntro);
    PostGameSound(title_texts::kEventIntro, get_gameObject());
    UIPages* pages = Live(UIPages::get_Instance());
    if (Live(content) && pages != nullptr)
    {
        // Jumps to the play view without a spring; while the menu is active, the next UpdateScroll
        // sees the new amount and updates the rest.
        content->set_localPosition(Vector3(-(pages->pageWidth * scrollFraction), 0.0f, 0.0f));
        if (Live(clipPanel))
            clipPanel->set_clipOffset(FenraEngine::Vector2(-content->get_localPosition().x, 0.0f));
    }
    if (Live(logo))
        FenraUI::AlphaTween::Begin(logo->get_gameObject(), DefaultFade(), 0.0f);
    SetAlphaWhenSet(introWidget, 1.0f);
    UITweenButtonSet::PlayAll(introTweens, false);
    SelectUnderController(introButton);
}

void TitleMenu::UpdateIdleFade()
{
    // Idle time stands still in the play view but is not reset, so it goes on from the same value
    // at home.
    if (!PlayView())
        idleTime += FenraEngine::Time::get_deltaTime();
    // The menu and the title fade after delays of their own, and each flag keeps its tween from
    // starting again on the next update.
    if (idleTime >= idleFadeDelay && !menuFaded)
    {
        menuFaded = true;
        FenraUI::AlphaTween::Begin(get_gameObject(), kIdleFadeSeconds, 0.0f);
    }
    if (idleTime >= idleTitleDelay && !titleFaded)
    {
        titleFaded = true;
        titleTweenId = FenraTween::Tweens::Value(get_gameObject(), MethodDelegate<FenraAction<float>>(this, "SetTitleAlpha", 1),
                                                 1.0f, 0.0f, kIdleFadeSeconds)
                           ->get_id();
    }
    if (!GameInputRouter::AnyInputPressed())
        return;
    if (menuFaded)
    {
        FenraUI::AlphaTween* back = FenraUI::AlphaTween::Begin(get_gameObject(), kReturnSeconds, 1.0f);
        back->delay = kReturnDelay;
        // The title's fade may still be running, so it is cancelled and the return starts from the
        // alpha it had reached, not from 0.
        if (titleFaded)
        {
            FenraTween::Tweens::Cancel(titleTweenId);
            titleTweenId = FenraTween::Tweens::Value(get_gameObject(), MethodDelegate<FenraAction<float>>(this, "SetTitleAlpha", 1),
                                                     titleAlpha, 1.0f, kReturnSeconds)
                               ->SetDelay(kReturnDelay)
                               ->get_id();
        }
        menuFaded = titleFaded = false;
    }
    // Reset by any input, also before a fade has begun, so the delays count from the last input.
    idleTime = 0.0f;
}

void TitleMenu::SetTitleAlpha(float alpha)
{
    titleAlpha = alpha;
    SetAlphaWhenSet(titlePanel, alpha);
    if (birdSprites != nullptr)
        for (MeshSprite* sprite : *birdSprites)
            if (Live(sprite))
                sprite->SetAlpha(alpha);
}

// The popups are invoked after a delay, in which the player may have scrolled away, opened a page
// or begun a run, so this is asked when they are due.
bool TitleMenu::PopupsAllowed()
{
    return GameController::GetStatics().state == kMenuGameState && !UIPages::AnyOpen() && state == kHome;
}

void TitleMenu::ShowCharacterPopup()
{
    if (!PopupsAllowed())
        return;
    // Set only after the check above, so a popup that was held back can be offered at a later
    // start.
    RunStats::GetData()->noticeShown = 1;
    if (PopupManager* popups = Live(PopupManager::get_Instance()); popups != nullptr)
        popups->Show(characterPopup, false);
}

void TitleMenu::ShowRatePopup()
{
    if (!PopupsAllowed())
        return;
    FenraEngine::PlayerPrefs::SetInt(Text(title_texts::kRatingShownKey), 1);
    // Kept so that SetState can close the popup when the views leave home.
    if (PopupManager* popups = Live(PopupManager::get_Instance()); popups != nullptr)
        openPopup = popups->Show(ratePopup, false);
}

void TitleMenu::OnDragStarted()
{
    // The drag sound is left out when the last amount was on the second view's side.
    if (lastAmount >= 0.0f)
        PostGameSound(title_texts::kEventDrag, get_gameObject());
    LogWhenDebugging(title_texts::kLogDragStarted);
}

void TitleMenu::OnStoppedMoving()
{
    PostGameSound(title_texts::kEventStop, get_gameObject());
    LogWhenDebugging(title_texts::kLogStoppedMoving);
    // Short of half way to either side the views spring home; past half way to the play view, on to it. (Towards
    // the second view the scroll view's bounds hold the views at its end.)
    const float amount = GetScrollAmount();
    // Amounts of 0.3 and -0.3 spring home and 0.7 goes on to the play view, while 0.995 is within
    // the slack and stays where it is.
    if (std::fabs(amount) < 0.5f && std::fabs(amount) > kViewSnapSlack)
        ScrollTo(false);
    else if (amount >= 0.5f && amount < 1.0f - kViewSnapSlack)
        ScrollTo(true);
}

void TitleMenu::OnGameStateChanged()
{
    if (PlayView() && GameController::GetStatics().state == GameController::kPlaying)
        SetAlphaWhenSet(titlePanel, 0.0f);
}

void TitleMenu::OnFocusReturned(bool focused)
{
    if (!focused)
        SelectUnderController(defaultButton);
}

void TitleMenu::PlayButtonTweens()
{
    UITweenButtonSet::PlayAll(playTweens, false);
    UITweenButtonSet::PlayAll(extraTweens, false);
}

// Does nothing under other control schemes or for a missing button, so callers need no checks of
// their own.
void TitleMenu::SelectUnderController(GameObject* button)
{
    if (UnderControllerScheme() && Live(button))
        FenraUI::EventCamera::SetSelection(button);
}

void TitleMenu::OnDisable()
{
    // Without a name this stops every pending invoke, both the delayed popups and the hint's
    // repeat, so none fires on a disabled menu.
    CancelInvoke();
    if (Live(logo))
        SetAlphaWhenSet(logo->get_gameObject()->GetComponent<FenraUI::Element>(), 0.0f);
    if (scrollView != nullptr && Live(scrollView))
    {
        // The target and method names must match those that Start added, or the callbacks would
        // stay registered.
        FenraUI::EventCallbacks::Remove(scrollView->onDragStarted, this, Text("OnDragStarted"));
        FenraUI::EventCallbacks::Remove(scrollView->onStoppedMoving, this, Text("OnStoppedMoving"));
    }
}
}
