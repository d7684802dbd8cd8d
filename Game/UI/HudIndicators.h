#pragma once

#include "Game/UI/GameHUD.h"
#include "Game/Util/Singleton.h"

namespace Game
{
class UILabelSetter : public Singleton<UILabelSetter>
{
public:
    orrery::String* shownLabel;

    // Shows the key's text on the HUD's banner; nothing shows without a HUD.
    void SetText(orrery::String* labelKey)
    {
        shownLabel = labelKey;
        if (GameHUD* hud = GameHUD::get_Instance(); Live(hud))
            hud->ShowMessage(labelKey);
    }
};
}
