#include "Game/UI/CharacterSelectPanel.h"

#include "Game/Flow/GoalManager.h"
#include "Game/Player/CharacterSet.h"
#include "Game/UI/Localization.h"
#include "Game/UI/MenuTexts.h"
#include "Game/Util/GameTexts.h"

namespace Game
{
namespace
{
void ShowEntryPart(FenraEngine::GameObject* object, bool active)
{
    if (FenraEngine::Object::op_Implicit(object))
        object->SetActive(active);
}
}

void CharacterSelectPanel::Refresh()
{
    CharacterSet* characters = CharacterSet::get_Instance();
    if (!Object::op_Implicit(characters) || characters->characters == nullptr || characterIndex < 0 ||
        characterIndex >= characters->characters->get_Count())
        return;
    Character* character = characters->characters->get_Item(characterIndex);
    CharacterStats* stats = Object::op_Implicit(character) ? character->stats : nullptr;
    if (!Object::op_Implicit(stats))
        return;

    orrery::String* name = Localization::Get(stats->nameKey, true);
    if (Object::op_Implicit(icon))
        icon->set_spriteName(stats->iconName);
    if (Object::op_Implicit(infoTarget))
    {
        infoTarget->characterName = name;
        infoTarget->descriptionKey = stats->descriptionKey;
    }
    if (Object::op_Implicit(indexTarget))
        indexTarget->characterIndex = characterIndex;

    GoalManager* manager = GoalManager::get_Instance();
    const int32_t unlockLevel = stats->GetUnlockLevel();
    const bool locked = Object::op_Implicit(manager) && manager->currentLevel + 1 < unlockLevel;
    if (Object::op_Implicit(button))
    {
        button->set_defaultColor(locked ? kLockedButtonColour : kUnlockedButtonColour);
        button->set_isEnabled(!locked);
    }
    if (Object::op_Implicit(icon))
        icon->set_color(locked ? kLockedIconColour : FenraEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    if (Object::op_Implicit(nameLabel))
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
