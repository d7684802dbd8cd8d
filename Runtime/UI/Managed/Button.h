#pragma once

// FenraEngine.UI.Button: a selectable pressed by a primary-button click or
// a submit, raising its click event. A submit shows the pressed look for
// the fade duration (unscaled time), then the state the button is in then.

#include "Runtime/Export/Core/Events/FenraEvent.h"
#include "Runtime/UI/Managed/Selectable.h"

namespace FenraEngine::UI
{
class ButtonClickedEvent : public Events::FenraEvent<>
{
};

class Button : public Selectable
{
public:
    void Construct();

    ButtonClickedEvent* get_onClick() { return m_OnClick; }
    void set_onClick(ButtonClickedEvent* value) { m_OnClick = value; }
    virtual void OnPointerClick(EventSystems::PointerEventData* eventData);
    virtual void OnSubmit(EventSystems::BaseEventData* eventData);

    ButtonClickedEvent* m_OnClick;

private:
    // Raises the click event when the button is active and interactable.
    void Press();
};

// The resumable task of a submit's pressed look: one step per frame.
class ButtonSubmitTask : public orrery::Object
{
public:
    void Construct(Button* button);
    bool MoveNext();
    orrery::Object* get_Current() { return nullptr; }
    void Dispose() { m_State = kFinished; }
    // Refused: a submit's look cannot be replayed.
    void Reset();

    static constexpr int32_t kNotStarted = 0;
    static constexpr int32_t kRunning = 1;
    static constexpr int32_t kFinished = -1;

    Button* m_Button;
    float m_FadeTime;
    float m_ElapsedTime;
    int32_t m_State;
};
}
