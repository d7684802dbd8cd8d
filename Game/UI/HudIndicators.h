#pragma once

#include "Game/Util/Singleton.h"

namespace Game
{
class UILabelSetter : public Singleton<UILabelSetter>
{
public:
    orrery::String* shownLabel;

    void SetText(orrery::String* labelKey) { shownLabel = labelKey; }
};
}
