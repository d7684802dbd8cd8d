/*
 * Computes a tween's value at a given fraction and sends it to the target event, which is created
 * when the first callback is added.
 */
#include "Runtime/UI/Managed/TweenRunner.h"

namespace FenraEngine::UI::CoroutineTween
{
namespace
{
// Takes the pointer by reference so that the event made here is stored in the tween itself.
template<class Callback, class Action>
void AddListenerTo(Callback*& target, Action* callback)
{
    if (target == nullptr)
    {
        target = orrery::New<Callback>();
        target->Construct();
    }
    target->AddListener(callback);
}
}

void ColorTween::TweenValue(float fraction)
{
    if (!ValidTarget())
        return;
    Color value = Color::Lerp(m_StartColor, m_TargetColor, fraction);
    // Lerp moves all four channels, so the ones the mode leaves out are put back to the start
    // colour.
    if (m_TweenMode == ColorTweenMode::RGB)
        value.a = m_StartColor.a;
    else if (m_TweenMode == ColorTweenMode::Alpha)
    {
        value.r = m_StartColor.r;
        value.g = m_StartColor.g;
        value.b = m_StartColor.b;
    }
    m_Target->Invoke(value);
}

void ColorTween::AddOnChangedCallback(Events::FenraAction<Color>* callback)
{
    AddListenerTo(m_Target, callback);
}

void FloatTween::TweenValue(float fraction)
{
    if (!ValidTarget())
        return;
    m_Target->Invoke(Mathf::Lerp(m_StartValue, m_TargetValue, fraction));
}

void FloatTween::AddOnChangedCallback(Events::FenraAction<float>* callback)
{
    AddListenerTo(m_Target, callback);
}
}
