/*
 * Fills one entry of the character list: Refresh looks up the character at characterIndex, hands
 * its name, icon and index to the entry's parts, then derives one lock state that decides the
 * colours, the button, the label and the markers. A part that is not live is skipped, so an entry
 * may leave parts out.
 */
#include "Game/UI/CharacterSelectPanel.h"

#include "Game/Flow/GoalManager.h"
#include "Game/Player/CharacterSet.h"
#include "Game/UI/Localization.h"
#include "Game/UI/MenuTexts.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"

namespace Game
{
namespace
{
void ShowEntryPart(FenraEngine::GameObject* object, bool active)
{
    if (Live(object))
        object->SetActive(active);
}
}

void CharacterSelectPanel::Refresh()
{
    CharacterSet* characters = CharacterSet::get_Instance();
    // Without a set, a valid index or live stats the entry keeps what it showed before.
    if (!Live(characters) || characters->characters == nullptr || characterIndex < 0 ||
        characterIndex >= characters->characters->get_Count())
        return;
    Character* character = characters->characters->get_Item(characterIndex);
    CharacterStats* stats = Live(character) ? character->stats : nullptr;
    if (!Live(stats))
        return;

    orrery::String* name = Localization::Get(stats->nameKey, true);
    if (Live(icon))
        icon->set_spriteName(stats->iconName);
    if (Live(infoTarget))
    {
        infoTarget->characterName = name;
        infoTarget->descriptionKey = stats->descriptionKey;
    }
    if (Live(indexTarget))
        indexTarget->characterIndex = characterIndex;

    GoalManager* manager = GoalManager::get_Instance();
    const int32_t unlockLevel = stats->GetUnlockLevel();
    // The level after the current one already counts as reached: at currentLevel 4 an unlock level
    // of 5 is open and 6 is locked. Without a live manager nothing is locked.
    const bool locked = Live(manager) && manager->currentLevel + 1 < unlockLevel;
    if (Live(button))
    {
        button->set_defaultColor(locked ? kLockedButtonColour : kUnlockedButtonColour);
        button->set_isEnabled(!locked);
    }
    if (Live(icon))
        icon->set_color(locked ? kLockedIconColour : FenraEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    if (Live(nameLabel))
    {
        if (locked)
        {
            auto* arguments = orrery::ArrayOf<orrery::Object*>::New(1);
            (*arguments)[0] = orrery::Box(unlockLevel);
            nameLabel->set_text(Localization::Format(orrery::String::New(menu_texts::kGoalLevelKey), arguments));
        }
        else
            nameLabel->set_text(name);
    }
    ShowEntryPart(unlockedObject, !locked);
    ShowEntryPart(selectedMarker, !locked && characters->currentIndex == characterIndex);
}
}
