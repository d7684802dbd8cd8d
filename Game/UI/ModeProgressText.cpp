/*
 * Turns a counter's value into label text and decides when to rewrite it. Update calls both update
 * paths, and `updateMode` lets at most one of them act; that path calls Refresh when the counter
 * reports a change. GetText does the scaling and formatting.
 */
#include "Game/UI/ModeProgressText.h"

#include "Game/UI/Localization.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
namespace
{
constexpr const char* kStatTimeFormat = "{0}:{1:D2}";
constexpr const char* kStatTextFormat = "{0}{1}{2}";

// A localized text when the text is a localization key, else the text itself.
orrery::String* KeyOrText(orrery::String* text)
{
    // An unset prefix or suffix becomes an empty text, so it adds nothing around the number.
    if (text == nullptr)
        return orrery::String::New("");
    return Localization::Exists(text) ? Localization::Get(text, true) : text;
}
}

void ModeProgressText::Construct()
{
    SetContentDefaults();
}

orrery::String* ModeProgressText::GetText()
{
    // The cast cuts toward zero: a counter of 7 with a fraction of 0.5 gives 3.5, which is shown
    // as 3.
    const int32_t value = static_cast<int32_t>(fraction * static_cast<float>(orrery::NullCheck(counter)->GetValue()));
    if (asTime)
    {
        // Minutes within the hour: 3725 gives 62 - 60 = 2, with 5 seconds left, so the text is
        // 2:05.
        const int32_t minutes = value / 60 - value / 3600 * 60;
        return FormatText(kStatTimeFormat, {orrery::Box(minutes), orrery::Box(value % 60)});
    }
    // The runtime formats numbers in the invariant culture, so the number format and plain digits agree.
    orrery::String* number = FormatText("{0}", {orrery::Box(value)});
    return FormatText(kStatTextFormat, {KeyOrText(prefixKey), number, KeyOrText(suffixKey)});
}

void ModeProgressText::Refresh()
{
    if (labels == nullptr)
        return;
    for (FenraUI::Label* label : *labels)
        if (Live(label))
            label->set_text(GetText());
}

void ModeProgressText::UpdateOnChange()
{
    if (updateMode == kOnChange && counter != nullptr && counter->HasChanged())
        Refresh();
}

void ModeProgressText::UpdatePolled()
{
    if (updateMode != kPolled)
        return;
    pollTimer -= FenraEngine::Time::get_unscaledDeltaTime();
    if (pollTimer > 0.0f)
        return;
    // The timer restarts whether or not the counter changed; an interval of 0 polls on each
    // update.
    pollTimer = pollInterval;
    if (counter != nullptr && counter->HasChanged())
        Refresh();
}
}
