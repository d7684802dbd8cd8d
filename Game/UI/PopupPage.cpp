/*
 * Runs one popup page from opening to closing. Open reads the record in data, sets texts, input
 * and anchor, and starts the scale tween; Update then lays out and places the page and counts its
 * timers. Close starts the closing tween or hides the page at once, and ResetState clears the
 * record so that the page can be reused. isAnimating ties these together: it is set while a tween
 * runs, and Close does nothing until it is cleared. Since data becomes null on reset, code that
 * runs after a possible close has to test it again.
 */
#include "Game/UI/PopupPage.h"

#include "Game/Flow/GameController.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Player/GameInputRouter.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/TimeScaleController.h"
#include "Game/Services/PluginBridges.h"
#include "Game/UI/Localization.h"
#include "Game/UI/PopupManager.h"
#include "Game/UI/PopupTexts.h"
#include "Game/UI/UIPages.h"
#include "Game/UI/UiClock.h"
#include "Game/Util/DebugSettings.h"
#include "Game/Util/Live.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"
#include "Kits/Tween/Tween.h"
#include "Kits/Tween/Tweens.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
namespace
{
constexpr int32_t kOpenHaptic = 4;
// Rates of the slow-motion request: into slow motion on open, back to full speed on close.
constexpr float kSlowMotionInRate = 5.0f;
constexpr float kSlowMotionOutRate = 10.0f;

bool IsPlaying()
{
    return GameController::GetStatics().state == GameController::kPlaying;
}

// The log line depends on the debug setting; the sound is posted either way.
void PostSound(const char* line, const char* event, FenraEngine::GameObject* target)
{
    if (DebugSettings::IsLogging())
        FenraEngine::Debug::Log(orrery::String::New(line));
    FenraSound::SoundEngine::PostEvent(orrery::String::New(event), target);
}

void SetWidgetAlpha(FenraUI::Widget* widget, float value)
{
    if (Live(widget))
        widget->set_alpha(value);
}
}

// Opacity is the product of alpha and edgeFade, so both must start at 1 or the page would be
// invisible.
void PopupPage::Construct()
{
    SetContentDefaults();
    alpha = 1.0f;
    edgeFade = 1.0f;
}

// Caches the parts once. Any of them may be missing from the prefab; its cached pointer is then
// null, and users test it with Live.
void PopupPage::Awake()
{
    tailWidth = Live(tail) ? tail->get_width() : 0;
    pageTransform = get_transform();
    backgroundTransform = Live(background) ? background->get_transform() : nullptr;
    titleTransform = Live(title) ? title->get_transform() : nullptr;
    tailTransform = Live(tail) ? tail->get_transform() : nullptr;
    bodyTransform = Live(body) ? body->get_transform() : nullptr;
    bodyObject = Live(body) ? body->get_gameObject() : nullptr;
    iconObject = Live(icon) ? icon->get_gameObject() : nullptr;
    backgroundCollider = Live(background) ? background->GetComponent<FenraUI::HitBox>() : nullptr;
}

// Needs data set and the object active beforehand, as PopupManager::Show does. Since pages are
// reused, it sets again whatever the last popup may have changed.
void PopupPage::Open()
{
    if (data == nullptr)
        return;
    isOpen = true;
    if (data->playSounds)
        PostSound(ui_texts::kPopupOpenLine, ui_texts::kPopupOpenSound, get_gameObject());
    if (data->hapticOnOpen)
        HapticPluginBridge::Play(kOpenHaptic);
    if (data->slowMotion)
        if (TimeScaleController* time = TimeScaleController::get_Instance(); Live(time))
            if ((timeRequest = time->GetRequest(root)) != nullptr)
                timeRequest->Start(FenraEngine::Time::get_timeScale(), slowMotionScale, kSlowMotionInRate);
    UIPages* pages = UIPages::get_Instance();
    if (Live(pages))
    {
        halfScreen = {float(pages->virtualWidth) / 2.0f, float(pages->virtualHeight) / 2.0f};
        // Drops the half pixel of an odd screen size: a width of 1125 gives 562.5, which becomes
        // 562.
        if (data->roundToPixels)
            halfScreen = {float(int32_t(halfScreen.x)), float(int32_t(halfScreen.y))};
    }
    SetLocalizedText(data->titleKey);
    SetLocalizedBody(data->bodyKey);
    // Only a modal popup has its hit box enabled, so the other kinds do not catch input with it.
    // The range test leaves the box alone for an unknown kind.
    if (data->kind >= PopupData::kPlain && data->kind <= PopupData::kWithButton && Live(backgroundCollider))
        backgroundCollider->set_enabled(data->kind == PopupData::kModal);
    switch (data->kind)
    {
    case PopupData::kPlain:
    case PopupData::kTimed:
    case PopupData::kWithButton:
        if (Live(button))
            button->SetActive(data->kind == PopupData::kWithButton);
        if (data->kind == PopupData::kTimed)
            autoCloseTimer = data->autoCloseSeconds;
        break;
    case PopupData::kModal:
        // The Contains test keeps the page's root from being listed twice.
        if (Live(pages) && Live(root) && !pages->openWindows->Contains(root))
            pages->openWindows->Add(root);
        if (Live(button))
            button->SetActive(false);
        break;
    default:
        break;
    }
    // Has to follow SetLocalizedBody, since it looks at the text that was actually set; an empty
    // body is switched off.
    if (Live(bodyObject))
        bodyObject->SetActive(Live(body) && body->text != nullptr && body->text->GetLength() > 0);
    // Outside play the page appears at full size with no tween, and openActions do not run.
    if (IsPlaying() && Live(root))
    {
        RunCallbacks(data->openActions);
        // Blocks Close until the opening tween has completed.
        isAnimating = true;
        if (Live(pageTransform))
            pageTransform->set_localScale(FenraEngine::Vector3::get_zero());
        // Ignores the time scale, so the popup opens at normal speed even when it has just asked
        // for slow motion.
        FenraTween::Tweens::Scale(root, FenraEngine::Vector3::get_one(), tweenDuration)
            ->SetIgnoreTimeScale(true)
            ->SetEase(openEase)
            ->SetDelay(data->openDelay)
            ->SetOnComplete(MethodDelegate<FenraEngine::Events::FenraAction<>>(this, "OnOpenTweenComplete", 0));
    }
    else if (Live(pageTransform))
    {
        // Also undoes the zero scale that a deferred or earlier closed page still has.
        pageTransform->set_localScale(FenraEngine::Vector3::get_one());
    }
    if (data->anchorMode == PopupData::kWorldAnchor)
    {
        if (data->followPlayer)
        {
            if (PlayerController* player = PlayerController::get_Instance(); Live(player))
                data->target = player->get_transform();
        }
        else if (data->findTargetByName)
        {
            FenraEngine::GameObject* found = FenraEngine::GameObject::Find(data->targetName);
            data->target = Live(found) ? found->get_transform() : nullptr;
        }
        // Comes after the target is chosen, because GetCamera decides by the target's layer.
        targetCamera = GetCamera();
    }
    // Forces a layout and a placement on the next Update, even with time stopped or followTarget
    // off.
    layoutDirty = positionDirty = true;
}

void PopupPage::Update()
{
    if (!isOpen || data == nullptr)
        return;
    // Half the screen less the margin: a half width of 562 with a margin of 20 leaves 542.
    // Refreshed on each update because the record's extraMargin is part of it.
    availableHalf = {halfScreen.x - GetMargin().x, halfScreen.y - GetMargin().y};
    if (layoutDirty)
        ResizeBox();
    // With time stopped the page does not follow its target, but a dirty position is still
    // handled.
    if ((FenraEngine::Time::get_timeScale() > 0.0f && data->followTarget) || positionDirty)
    {
        const FenraEngine::Vector3 anchor = GetAnchorPoint();
        // An instant close during GetAnchorPoint would clear data through ResetState, so it is
        // tested again before the reads below.
        if (data == nullptr)
            return;
        const FenraEngine::Vector2 pageInset = GetInset();
        const FenraEngine::Vector2 pageMargin = GetMargin();
        // Adds up what moves the page, so that Place runs only on a change. With anchor x 10,
        // offset 2, inset 5 and margin 3 the key is 20, and while it stays 20 the page is left
        // alone.
        const FenraEngine::Vector3 key = {anchor.x + data->worldOffset.x + pageInset.x + pageMargin.x,
                                          anchor.y + data->worldOffset.y + pageInset.y + pageMargin.y,
                                          anchor.z + data->worldOffset.z};
        const bool moved = key.x != lastAnchorKey.x || key.y != lastAnchorKey.y || key.z != lastAnchorKey.z;
        // A page faded out completely is not moved along with its anchor; only positionDirty
        // places it then.
        if ((edgeFade > 0.0f && moved) || positionDirty)
        {
            Place(anchor);
            lastAnchorKey = key;
        }
    }
    if (data->kind == PopupData::kModal)
    {
        UpdateCollider();
        if (minDisplayTimer > 0.0f)
            minDisplayTimer -= UiClock::get_DeltaTime();
    }
    else if (data->kind == PopupData::kTimed)
    {
        autoCloseTimer -= FenraEngine::Time::get_fixedDeltaTime();
        // Close may refuse, for example while the page is still opening, and is then asked again
        // on the next update. It can also clear data at once, so nothing after this call may read
        // data.
        if (autoCloseTimer <= 0.0f)
            Close(true);
    }
}

// A request to close, not a guarantee: it is dropped during a tween, while the game is paused, and
// while a modal popup is within its minimum display time.
void PopupPage::Close(bool animate)
{
    if (isAnimating || GameController::GetStatics().state == GameController::kPaused)
        return;
    if (data != nullptr && data->kind == PopupData::kModal && minDisplayTimer > 0.0f)
        return;
    if (data != nullptr && data->playSounds)
        PostSound(ui_texts::kPopupCloseLine, ui_texts::kPopupCloseSound, get_gameObject());
    // Set before any callback runs, so that a close action calling Close again during the animated
    // close returns at once.
    isAnimating = true;
    if (data != nullptr && data->slowMotion && timeRequest != nullptr)
    {
        // Starts from the request's present value, so the speed does not jump when the popup
        // closes halfway into slow motion. The pointer is then dropped, so a later Close cannot
        // restart the request.
        timeRequest->Start(timeRequest->value, 1.0f, kSlowMotionOutRate);
        timeRequest->owner = nullptr;
        timeRequest = nullptr;
    }
    if (IsPlaying() && animate && Live(root))
    {
        FenraTween::Tweens::Scale(root, FenraEngine::Vector3::get_zero(), tweenDuration)
            ->SetIgnoreTimeScale(true)
            ->SetEase(closeEase)
            ->SetOnComplete(MethodDelegate<FenraEngine::Events::FenraAction<>>(this, "OnCloseTweenComplete", 0));
    }
    else
    {
        // A page closed before it ever woke (its object never active) has no transform cached.
        if (Live(pageTransform))
            pageTransform->set_localScale(FenraEngine::Vector3::get_zero());
        if (Live(root))
            root->SetActive(false);
        // No tween will report back in this branch, so the flags and the record are cleared right
        // here.
        isAnimating = false;
        isOpen = false;
        ResetState();
    }
    // After an instant close ResetState has already cleared closeAction, sequence and data, so
    // nothing from here on has an effect. In an animated close these steps run as the tween
    // starts, not when it ends.
    if (closeAction == kSimulatePress)
    {
        if (GameInputRouter* router = GameInputRouter::get_Instance(); Live(router))
            router->SimulatePress();
    }
    else if (closeAction == kContinueSequence && sequence != nullptr)
        sequence->Continue(sequenceIndex);
    if (data != nullptr)
    {
        if (data->kind == PopupData::kModal)
            PostSound(ui_texts::kModalCloseLine, ui_texts::kModalCloseSound, get_gameObject());
        RunCallbacks(data->closeActions);
    }
}

void PopupPage::OnTweenComplete(bool hide)
{
    isAnimating = false;
    // Ends an animated close with the same steps as the instant branch of Close.
    if (hide)
    {
        if (Live(root))
            root->SetActive(false);
        ResetState();
        isOpen = false;
    }
    if (data != nullptr && data->kind == PopupData::kModal)
    {
        if (UIPages* pages = UIPages::get_Instance(); Live(pages))
            pages->openWindows->Remove(root);
        // The minimum display time of a modal popup counts from the end of the opening tween, not
        // from Open. Update runs it down on the UI clock.
        minDisplayTimer = data->minDisplayTime;
    }
}

// Returns the page to its unused state. lastAnchorKey is left as it was, which does no harm
// because Open marks the position dirty.
void PopupPage::ResetState()
{
    data = nullptr;
    sequence = nullptr;
    sequenceIndex = 0;
    alpha = 1.0f;
    edgeFade = 1.0f;
    // Must follow both resets above, since it multiplies the two values.
    ApplyOpacity();
    closeAction = kNoAction;
    hideAtViewEdge = true;
}

void PopupPage::OnFirstButton()
{
    // Runs before Close, which may clear data and the action with it.
    if (data != nullptr && data->firstButtonAction != nullptr)
        data->firstButtonAction->Execute();
    Close(true);
}

void PopupPage::OnSecondButton()
{
    if (data != nullptr && data->secondButtonAction != nullptr)
        data->secondButtonAction->Execute();
    Close(true);
}

// A key with no translation is shown as it stands, so plain text can be passed too. The key is
// written back to the record, and the box is laid out again because its text may have a new size.
void PopupPage::SetLocalizedText(orrery::String* key)
{
    if (Live(title))
        title->set_text(key != nullptr && Localization::Exists(key) ? Localization::Get(key, true) : key);
    if (data != nullptr)
        data->titleKey = key;
    layoutDirty = true;
}

void PopupPage::SetLocalizedBody(orrery::String* key)
{
    if (Live(body))
        body->set_text(key != nullptr && Localization::Exists(key) ? Localization::Get(key, true) : key);
    if (data != nullptr)
        data->bodyKey = key;
    layoutDirty = true;
}

// Changes one factor of the opacity only; set_EdgeFade changes the other, so neither overwrites
// the other's value.
void PopupPage::SetOpacity(float value)
{
    alpha = value;
    ApplyOpacity();
}

void PopupPage::set_EdgeFade(float value)
{
    edgeFade = value;
    ApplyOpacity();
}

void PopupPage::ApplyOpacity()
{
    // With edgeFade 0.5, alpha 0.8 and backgroundOpacity 0.9, title and icon get 0.4, background
    // and tail 0.36, and the body half of that, 0.18.
    const float shown = edgeFade * alpha;
    SetWidgetAlpha(background, shown * backgroundOpacity);
    SetWidgetAlpha(title, shown);
    SetWidgetAlpha(tail, shown * backgroundOpacity);
    SetWidgetAlpha(body, shown * backgroundOpacity * 0.5f);
    SetWidgetAlpha(icon, shown);
}

// Tells whether this page holds the input, unlike the isOpen field, which Open sets for every
// kind. A page that ends in a simulated press stops counting once its minimum time is over, even
// if it is still on screen.
bool PopupPage::IsOpen()
{
    return Live(root) && root->get_activeSelf() && data != nullptr &&
           data->kind == PopupData::kModal && !(closeAction == kSimulatePress && minDisplayTimer <= 0.0f);
}

// The record's extra adds to the page's own inset; without a record the page's value stands alone.
FenraEngine::Vector2 PopupPage::GetInset()
{
    return data != nullptr ? FenraEngine::Vector2{inset.x + data->extraInset.x, inset.y + data->extraInset.y} : inset;
}

FenraEngine::Vector2 PopupPage::GetMargin()
{
    return data != nullptr ? FenraEngine::Vector2{margin.x + data->extraMargin.x, margin.y + data->extraMargin.y}
                           : margin;
}

// A target on the UI layer is seen by the UI camera, anything else, including no target, by the
// main one. The result is null when a UI target is used without live UIPages.
FenraEngine::Camera* PopupPage::GetCamera()
{
    if (data == nullptr || !Live(data->target) ||
        data->target->get_gameObject()->get_layer() != kUILayer)
        return FenraEngine::Camera::get_main();
    UIPages* pages = UIPages::get_Instance();
    return Live(pages) ? pages->uiCamera : nullptr;
}

// Runs the callbacks in array order; a null array or a null entry is skipped.
void PopupPage::RunCallbacks(orrery::ArrayOf<FenraUI::EventCallback*>* callbacks)
{
    if (callbacks != nullptr)
        for (FenraUI::EventCallback* callback : *callbacks)
            if (callback != nullptr)
                callback->Execute();
}
}
