/*
 * Small menu behaviours that turn input, enabling, time or game state into callbacks, fades, links
 * and widget changes. Input handlers and triggers pass their callback lists to RunCallbacks, and
 * fades go through FadeTo, which skips a target that is not live. Several behaviours split their
 * work between Start, which finds references and records a starting state, and Update, which works
 * from that state each frame. The effect timer, the slow motion backdrop and the auto scroll also
 * lean on singletons and check that these are live before use. Two small factories at the end
 * build plain value objects.
 */
#include "Game/UI/SmallMenuComponents.h"

#include <cmath>

#include "Game/Flow/FormPost.h"
#include "Game/Player/GameInputRouter.h"
#include "Game/Presentation/EffectPlayer.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Presentation/TimeScaleController.h"
#include "Game/Services/NoSaveModeMarker.h"
#include "Game/Services/PlatformQueries.h"
#include "Game/UI/ControllerScheme.h"
#include "Game/UI/Localization.h"
#include "Game/UI/MenuSection.h"
#include "Game/UI/SmallMenuTexts.h"
#include "Game/UI/UIPages.h"
#include "Game/Util/CurveValues.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/Util/ObjectPool.h"
#include "Game/World/EffectTable.h"
#include "Kits/InputKit/Devices.h"
#include "Kits/UIKit/Panel.h"
#include "Kits/UIKit/TextInput.h"
#include "Kits/UIKit/Tweens.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
using FenraEngine::Object;
using namespace small_menu_texts;

void RunCallbacks(FenraUI::EventCallbackList* actions)
{
    FenraUI::EventCallbacks::Execute(actions);
}

void FadeTo(FenraEngine::GameObject* target, float duration, float alpha)
{
    if (Live(target))
        FenraUI::AlphaTween::Begin(target, duration, alpha);
}

void OpenAddress(const char* address)
{
    FenraEngine::Application::OpenURL(orrery::String::New(address));
}
}

void LabelFitWidget::Start()
{
    if (!Live(widget))
        widget = GetComponent<FenraUI::Widget>();
    started = true;
    Fit();
}

void LabelFitWidget::OnEnable()
{
    // An enable that comes before Start is ignored, since the widget may not have been looked up
    // yet. Start does that first fit itself.
    if (started)
        Fit();
}

// The label's text may change while the game plays (a language switch): the widget follows it.
void LabelFitWidget::Update()
{
    Fit();
}

void LabelFitWidget::Fit()
{
    if (!Live(widget) || !Live(label))
        return;
    const FenraEngine::Vector2 printed = label->get_printedSize();
    // The cast drops the fraction: a printed width of 100.6 with paddingX 4 gives 108.6, so the
    // widget becomes 108 wide.
    const int32_t width = static_cast<int32_t>(printed.x + 2.0f * paddingX);
    const int32_t height = static_cast<int32_t>(printed.y + 2.0f * paddingY);
    // Only a change touches the widget, which then lays out again.
    if (widget->get_width() != width)
        widget->set_width(width);
    if (widget->get_height() != height)
        widget->set_height(height);
}

void ArrowKeyActions::OnKey(FenraEngine::KeyCode key)
{
    switch (key)
    {
    case FenraEngine::KeyCode::UpArrow: RunCallbacks(onUp); break;
    case FenraEngine::KeyCode::DownArrow: RunCallbacks(onDown); break;
    case FenraEngine::KeyCode::RightArrow: RunCallbacks(onRight); break;
    case FenraEngine::KeyCode::LeftArrow: RunCallbacks(onLeft); break;
    default: break;
    }
}

void PressAnywhereTrigger::Start()
{
    collider = GetComponent<FenraUI::HitBox>();
    if (active)
        FenraUI::EventCamera::SetSelection(get_gameObject());
}

void PressAnywhereTrigger::Update()
{
    if (!active)
        return;
    // With onPressDown off, a held mouse button counts on every frame, so the actions repeat until
    // it is let go. The controller is asked only when the mouse gave nothing.
    bool pressed = onPressDown ? FenraEngine::Input::GetMouseButtonDown(0) : FenraEngine::Input::GetMouseButton(0);
    if (!pressed)
        if (FenraInput::Device* device = GameInputRouter::get_ActiveDevice())
            pressed = device->GetControl(FenraInput::ControlType::Action1)->WasPressed();
    // A disabled hit box or an open page blocks the press, whichever device it came from.
    if (pressed && Live(collider) && collider->get_enabled() && !UIPages::AnyOpen())
        RunCallbacks(actions);
}

void ValueTrigger::OnEnable()
{
    // Any kind other than 0 or 1 runs nothing, here or in OnDisable.
    if (kind == 0)
        RunCallbacks(actions);
}

void ValueTrigger::OnDisable()
{
    if (kind == 1)
        RunCallbacks(actions);
}

void HoldButton::Construct()
{
    SetContentDefaults();
}

void HoldButton::OnPress(bool pressed)
{
    isPressed = pressed;
    if (pressed)
        timer = holdDelay;
    else if (timer > 0.0f)
        RunCallbacks(onTap);
}

void HoldButton::Update()
{
    timer -= FenraEngine::Time::get_deltaTime();
    // Nothing resets the timer here, so once the delay has passed onHold runs on each frame until
    // the release. The timer also falls while nothing is pressed, which is why isPressed is tested
    // too.
    if (timer <= 0.0f && isPressed)
        RunCallbacks(onHold);
}

void ControllerSelectForwarder::OnSelect(bool selected)
{
    if (selected && UnderControllerScheme())
        FenraUI::EventCamera::SetSelection(target);
}

void ConditionalActive::Start()
{
    const bool noSaveMode = Live(NoSaveModeMarker::get_Instance());
    // Decided once, at start. An available object that is hidden in no-save mode goes inactive
    // when the marker is live, and an unavailable one does so in either mode.
    get_gameObject()->SetActive(available && !(hiddenInNoSaveMode && noSaveMode));
}

void PoolReturn::OnAnimationFinished()
{
    ObjectPool::Despawn(get_gameObject());
}

void PoolReturn::OnParticleSystemStopped()
{
    ObjectPool::Despawn(get_gameObject());
}

void LinksPanel::Start()
{
    const bool installed = EarlierGameCheck::IsInstalled();
    if (Live(notInstalledObject))
        notInstalledObject->SetActive(!installed);
    if (Live(installedObject))
        installedObject->SetActive(installed);
    if (installed && Live(linkTarget))
        linkTarget->set_text(Localization::Get(orrery::String::New(kInstalledText), true));
}

void LinksPanel::OpenFirstLink()
{
    OpenAddress(kFirstLink);
}

void LinksPanel::OpenSecondLink()
{
    OpenAddress(kSecondLink);
}

void LinksPanel::OpenThirdLink()
{
    OpenAddress(kThirdLink);
}

void LinksPanel::OpenFourthLink()
{
    OpenAddress(kFourthLink);
}

void LinksPanel::OnSubmit()
{
    FenraUI::TextInput* input = FenraUI::TextInput::get_current();
    if (!Live(input))
        return;
    // The value is read as the routine is made, so this has to come before the field is cleared.
    StartCoroutine(FormPost::MakePostRoutine(nullptr, input->get_value()));
    input->set_value(orrery::String::New(""));
}

void ActionList::Construct()
{
    SetContentDefaults();
}

void ActionList::OnClick()
{
    RunCallbacks(actions);
}

void LinkButton::OpenUrl()
{
    FenraEngine::Application::OpenURL(url);
}

void LinkButton::OnClick()
{
    if (!Live(labelObject))
        return;
    FenraUI::Label* label = labelObject->GetComponent<FenraUI::Label>();
    if (!Live(label))
        return;
    // The label is asked which link lies under the last pointer position; a click beside any link
    // yields null or an empty string and opens nothing.
    orrery::String* link = label->GetUrlAtPosition(FenraUI::EventCamera::get_lastWorldPosition());
    if (link != nullptr && link->GetLength() > 0)
        FenraEngine::Application::OpenURL(link);
}

void LinkButton::OpenAppOrStore(orrery::String* id)
{
    // Both open in the same frame: the app link where the app is installed, the store page otherwise.
    FenraEngine::Application::OpenURL(FormatText(kAppLinkFormat, {id}));
    FenraEngine::Application::OpenURL(FormatText(kStoreLinkFormat, {id}));
}

FenraEngine::Quaternion FloatEffectValue::GetVector()
{
    return FenraEngine::Quaternion::Euler(0.0f, 0.0f, angle);
}

void WindSway::Construct()
{
    SetContentDefaults();
}

void WindSway::Start()
{
    cachedTransform = get_transform();
    // Every sway is computed from this stored rotation, not from the current one, so errors do not
    // add up over time.
    baseRotation = cachedTransform->get_localRotation();
    // The random offset keeps objects that share a speed from swaying in step.
    phase = FenraEngine::Random::Range(0.0f, 10.0f);
}

void WindSway::Update()
{
    const float angle = amplitude * LightingManager::GetStatics().windStrength * scale;
    // Maps the sine from -1..1 to 0..1 for the blend. A sine of 0 gives 0.5, midway between the
    // two tilts, which is the base rotation.
    const float t = std::sin((FenraEngine::Time::get_time() + phase) * speed) * 0.5f + 0.5f;
    cachedTransform->set_localRotation(FenraEngine::Quaternion::Slerp(baseRotation * FenraEngine::Quaternion::Euler(0.0f, 0.0f, -angle),
                                                                       baseRotation * FenraEngine::Quaternion::Euler(0.0f, 0.0f, angle), t));
}

void EffectTimerIndicator::Construct()
{
    SetContentDefaults();
}

void EffectTimerIndicator::Start()
{
    // If no effect is found, Update returns at once and the indicator stays faded out.
    if (EffectTable* table = EffectTable::get_Instance(); Live(table))
        effect = table->FindByName(effectName);
    shown = false;
    FadeTo(fadeTarget, 0.0f, 0.0f);
}

void EffectTimerIndicator::Update()
{
    if (!Live(effect))
        return;
    // Comparing playing with shown starts a fade only when the state changes; otherwise a new fade
    // would begin every frame.
    if (!effect->playing)
    {
        if (shown)
            Hide(kFade);
        return;
    }
    if (!shown)
        Show(kFade);
    if (Live(progressBar))
        progressBar->set_value(effect->progress);
}

void EffectTimerIndicator::Show(float duration)
{
    shown = true;
    FadeTo(fadeTarget, duration, 1.0f);
}

void EffectTimerIndicator::Hide(float duration)
{
    shown = false;
    FadeTo(fadeTarget, duration, 0.0f);
}

void SlowMotionBackdrop::Construct()
{
    SetContentDefaults();
}

void SlowMotionBackdrop::Start()
{
    FadeTo(cover, 0.5f, kClearAlpha);
}

void SlowMotionBackdrop::SetShown(bool show)
{
    // The request is fetched on first need and kept. If the controller is not live yet, the cover
    // still fades and the next call tries again.
    if (motion == nullptr)
        if (TimeScaleController* controller = TimeScaleController::get_Instance(); Live(controller))
            motion = controller->GetRequest(this);
    if (show)
    {
        FadeTo(cover, 0.5f, kClearAlpha);
        if (motion != nullptr)
            motion->Start(1.0f, slowScale, speed);
        return;
    }
    StartCoroutine(CoverRoutine());
    if (motion != nullptr)
        motion->Start(slowScale, 1.0f, speed);
}

orrery::Enumerator SlowMotionBackdrop::CoverRoutine()
{
    auto* wait = orrery::New<FenraEngine::WaitForSeconds>();
    wait->Construct(0.2f);
    // The cover begins to return only after this wait, while the time scale change has already
    // been started by SetShown.
    co_yield wait;
    FadeTo(cover, 1.0f, 1.0f);
}

void SectionAutoScroll::Construct()
{
    SetContentDefaults();
}

void SectionAutoScroll::Awake()
{
    if (MenuSection* section = GetComponent<MenuSection>(); Live(section))
        scrollView = section->scrollView;
}

namespace
{
bool AutoScrollOn()
{
    GameInputRouter* router = GameInputRouter::get_Instance();
    return Live(router) && router->autoScroll != 0;
}
}

void SectionAutoScroll::Start()
{
    // The menu binds its sections' widgets after they woke: a view still missing is taken now.
    if (!Live(scrollView))
        Awake();
    if (!AutoScrollOn() || !Live(scrollView))
        return;
    // Unscaled time keeps the scroll at its own pace when the game's time scale changes.
    startTime = FenraEngine::Time::get_unscaledTime();
    scrollView->ResetPosition();
    lastOffset = 0.0f;
    const FenraEngine::Vector4 content = scrollView->get_bounds();
    FenraUI::Panel* panel = scrollView->get_panel();
    const FenraEngine::Vector4 view = Live(panel) ? panel->get_finalClipRegion() : FenraEngine::Vector4();
    // Content and view spans of 1000 and 400 give 1000 - 300 = 700 to travel.
    distance = (content.w - content.y) - 0.75f * (view.w - view.y);
}

void SectionAutoScroll::Update()
{
    const float elapsed = FenraEngine::Time::get_unscaledTime() - startTime;
    // The switch is read every frame. Turned off and on again within the duration, the scroll
    // makes up the missed distance in one move, because elapsed kept growing while lastOffset
    // stood still.
    if (!AutoScrollOn() || !Live(scrollView) || elapsed > duration)
        return;
    const float curveValue = EvaluateOr(curve, elapsed / duration, 0.0f);
    const float offset = curveValue * distance;
    // MoveRelative takes a step, not a position, so the last offset is subtracted. With distance
    // 700, a curve value of 0.5 gives 350; if the last offset was 343, the view moves by 7.
    moveDelta.y = offset - lastOffset;
    scrollView->MoveRelative(moveDelta);
    lastOffset = offset;
}

void ReferenceHeightSetting::Construct()
{
    SetContentDefaults();
    Singleton<ReferenceHeightSetting>::Construct();
}

NamedValue* NamedValue::New(orrery::String* name, float value)
{
    // The fields are set directly on the new object, without a Construct call.
    NamedValue* entry = orrery::New<NamedValue>();
    entry->name = name;
    entry->value = value;
    return entry;
}

ClientFacadeValue* ClientFacadeValue::New(orrery::Object* value)
{
    ClientFacadeValue* entry = orrery::New<ClientFacadeValue>();
    entry->value = value;
    return entry;
}
}
