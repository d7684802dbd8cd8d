/*
 * Writes the localized text for the key into the label beside it, keeping the present text when
 * any part is missing.
 */
#include "Game/UI/LocalizedLabel.h"

#include "Game/UI/Localization.h"
#include "Game/Util/Live.h"
#include "Kits/UIKit/Label.h"

namespace Game
{
void LocalizedLabel::OnLocalize()
{
    FenraUI::Label* label = GetComponent<FenraUI::Label>();
    if (!Live(label) || key == nullptr)
        return;
    if (orrery::String* text = Localization::Get(key, true); text != nullptr)
        label->set_text(text);
}
}
