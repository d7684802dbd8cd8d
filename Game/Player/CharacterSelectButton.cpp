/*
 * Ties one character index to a UI button. CharacterSet decides whether that button can be
 * pressed, and a click passes the index on to the set, then to analytics, then refreshes the list
 * if it is showing.
 */
#include "Game/Player/CharacterSelectButton.h"

#include "Game/Player/CharacterSet.h"
#include "Game/Services/AnalyticsEvents.h"
#include "Game/UI/UICharacterList.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/GameObject.h"

namespace Game
{
void CharacterSelectButton::RefreshUnlocked()
{
    CharacterSet* characters = CharacterSet::get_Instance();
    if (Live(button))
        button->set_isEnabled(Live(characters) && characters->IsUnlocked(characterIndex));
}

void CharacterSelectButton::OnClick()
{
    // The selection comes first, so the list refresh below already sees the new index.
    orrery::NullCheck(CharacterSet::get_Instance())->SelectCharacter(characterIndex);
    if (AnalyticsEvents* analytics = AnalyticsEvents::get_Instance(); Live(analytics))
        analytics->SendCharacterEvent(characterIndex);
    if (UICharacterList* list = UICharacterList::get_Instance(); Live(list) && list->get_gameObject()->get_activeInHierarchy())
        list->Refresh();
}
}
