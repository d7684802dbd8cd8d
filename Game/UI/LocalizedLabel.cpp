#include "Game/UI/LocalizedLabel.h"

#include "Game/UI/Localization.h"
#include "Kits/UIKit/Label.h"

namespace Game
{
void LocalizedLabel::OnLocalize()
{
    FenraUI::Label* label = GetComponent<FenraUI::Label>();
    if (!Object::op_Implicit(label) || key == nullptr)
        return;
    if (orrery::String* text = Localization::Get(key, true); text != nullptr)
        label->set_text(text);
}
}
