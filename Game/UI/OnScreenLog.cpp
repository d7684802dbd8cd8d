/*
 * Awake takes the label from its own object, and the static Append rewrites that label's whole
 * text with the new part at the end. No separator is added, so callers bring their own line
 * breaks.
 */
#include "Game/UI/OnScreenLog.h"

#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/GameObject.h"

namespace Game
{
void OnScreenLog::Awake()
{
    label = GetComponent<FenraUI::Label>();
}

void OnScreenLog::Append(orrery::String* text)
{
    OnScreenLog* log = get_Instance();
    if (!Live(log) || !log->get_gameObject()->get_activeInHierarchy() ||
        !Live(log->label))
        return;
    orrery::String* current = log->label->get_text();
    log->label->set_text(Text((current != nullptr ? current->ToUtf8() : std::string()) + (text != nullptr ? text->ToUtf8() : std::string())));
}
}
