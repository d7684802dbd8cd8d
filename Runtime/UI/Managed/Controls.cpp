/*
 * Gives Selectable, Slider and Text their starting values, keeps slider values in range, and ties
 * a text to its font and its lazily made generator. Text is tracked for font changes while
 * enabled, and a changed font texture invalidates the cached generator.
 */
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/UI/Managed/Slider.h"
#include "Runtime/UI/Managed/Text.h"

namespace FenraEngine::UI
{
namespace
{
orrery::String* EmptyWhenNull(orrery::String* text)
{
    return text != nullptr ? text : orrery::String::New("");
}
}

void Selectable::Construct()
{
    m_Interactable = true;
    UIBehaviour::Construct();
}

void Slider::Construct()
{
    m_MinValue = 0.0f;
    m_MaxValue = 1.0f;
    m_WholeNumbers = false;
    m_Value = 0.0f;
    Selectable::Construct();
}

float Slider::ClampValue(float value)
{
    // With a range of 0 to 10 and whole numbers, 3.7 is stored as 4 and 12.4 as 10.
    const float clamped = Mathf::Clamp(value, m_MinValue, m_MaxValue);
    return m_WholeNumbers ? Mathf::Round(clamped) : clamped;
}

float Slider::get_value()
{
    // Rounded on reading too, so a fraction stored while m_WholeNumbers was false is not returned
    // once it is true.
    return m_WholeNumbers ? Mathf::Round(m_Value) : m_Value;
}

void Slider::set_value(float value)
{
    m_Value = ClampValue(value);
}

void Text::Construct()
{
    m_FontData = FontData::get_defaultFontData();
    m_Text = orrery::String::New("");
    UIBehaviour::Construct();
}

void Text::set_font(Font* font)
{
    if (m_FontData->get_font() == font)
        return;
    // Untracked while the old font is still set, then tracked with the new one.
    FontUpdateTracker::UntrackText(this);
    m_FontData->set_font(font);
    FontUpdateTracker::TrackText(this);
}

TextGenerator* Text::get_cachedTextGenerator()
{
    if (m_TextCache == nullptr)
    {
        m_TextCache = orrery::New<TextGenerator>();
        m_TextCache->Construct(m_Text->GetLength());
    }
    return m_TextCache;
}

void Text::OnEnable()
{
    UIBehaviour::OnEnable();
    get_cachedTextGenerator()->Invalidate();
    FontUpdateTracker::TrackText(this);
}

void Text::OnDisable()
{
    FontUpdateTracker::UntrackText(this);
    UIBehaviour::OnDisable();
}

void Text::OnFontTextureChanged()
{
    if (!FenraEngine::Object::op_Implicit(this))
        return;
    get_cachedTextGenerator()->Invalidate();
}

void Text::set_text(orrery::String* text)
{
    // m_Text is never set to null here, because get_cachedTextGenerator reads its length.
    m_Text = EmptyWhenNull(text);
}

}
