/*
 * Fills a row with new contents each time the list shows it. Set writes the texts, colours and
 * icon state, then ends in SetWidth, which measures the label and so needs the new text in place.
 */
#include "Game/UI/UIListRow.h"
#include "Game/Util/Live.h"

namespace Game
{
using FenraEngine::Object;

void UIListRow::Construct()
{
    SetContentDefaults();
}

void UIListRow::Set(orrery::String* labelText, orrery::String* valueText, bool highlight, int32_t width,
                    orrery::String* icon, int32_t index)
{
    get_gameObject()->SetActive(true);
    if (Live(label))
        label->set_text(labelText);
    if (Live(value))
        value->set_text(valueText);
    highlighted = highlight;
    if (Live(background))
        background->set_color(highlight ? highlightColor : normalColor);
    if (Live(highlightObject))
        highlightObject->SetActive(highlight);
    const bool hasIcon = icon != nullptr && icon->GetLength() > 0;
    // Without an icon name, only the icon objects are hidden; iconName and iconIndex keep their
    // earlier values.
    if (hasIcon)
    {
        iconName = icon;
        iconIndex = index;
    }
    if (iconObjects != nullptr)
        for (FenraEngine::GameObject* part : *iconObjects)
            if (Live(part))
                part->SetActive(hasIcon);
    SetWidth(width);
}

void UIListRow::SetWidth(int32_t width)
{
    if (width <= 0 || !Live(label))
        return;
    // Measure unwrapped first, or a reused row would report its old wrapped size. At width 200, a
    // 260 label wraps at 200 and a 150 one stays free.
    label->set_overflow(static_cast<int32_t>(FenraUI::Overflow::ResizeFreely));
    label->ProcessText();
    if (label->get_printedSize().x > float(width))
    {
        label->set_overflow(static_cast<int32_t>(FenraUI::Overflow::ResizeHeight));
        label->set_width(width);
        label->ProcessText();
    }
}
}
