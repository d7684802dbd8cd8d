/*
 * Turns left clicks and submits into the click event. Both go through Press, while a submit also
 * starts a ButtonSubmitTask that holds the pressed look for the fade time and then restores the
 * current state.
 */
#include "Runtime/UI/Managed/Button.h"

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/UI/Canvas.h"

namespace FenraEngine::UI
{
void Button::Construct()
{
    m_OnClick = orrery::New<ButtonClickedEvent>();
    m_OnClick->Construct();
    Selectable::Construct();
}

void Button::Press()
{
    if (!IsActive() || !IsInteractable())
        return;
    UISystemProfilerApi::AddMarker(orrery::String::New("Button.onClick"), this);
    m_OnClick->Invoke();
}

void Button::OnPointerClick(EventSystems::PointerEventData* eventData)
{
    if (orrery::NullCheck(eventData)->get_button() != EventSystems::InputButton::Left)
        return;
    Press();
}

void Button::OnSubmit(EventSystems::BaseEventData*)
{
    Press();
    // Click listeners have just run and may have disabled the button, so the check is repeated.
    if (!IsActive() || !IsInteractable())
        return;
    ApplyStateTransition(SelectionState::Pressed, false);
    auto* task = orrery::New<ButtonSubmitTask>();
    task->Construct(this);
    StartCoroutine(orrery::ReferenceAs<orrery::IEnumerator>(task));
}

void ButtonSubmitTask::Construct(Button* button)
{
    m_Button = button;
    m_State = kNotStarted;
}

bool ButtonSubmitTask::MoveNext()
{
    if (m_State == kNotStarted)
    {
        m_FadeTime = m_Button->get_colors().get_fadeDuration();
        m_ElapsedTime = 0.0f;
        m_State = kRunning;
    }
    else if (m_State != kRunning)
        return false;
    // With a fade of 0.1 and frames of 0.04, three calls wait and the fourth finishes; a zero fade
    // finishes on the first.
    if (m_ElapsedTime < m_FadeTime)
    {
        m_ElapsedTime += Time::get_unscaledDeltaTime();
        return true;
    }
    m_State = kFinished;
    // Reads the state now, as selection may have changed during the wait.
    m_Button->ApplyStateTransition(m_Button->get_selectionState(), false);
    return false;
}

void ButtonSubmitTask::Reset()
{
    orrery::ThrowNew<orrery::NotSupportedException>("The submit task cannot be reset");
}
}
