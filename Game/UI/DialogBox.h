#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class DialogBox : public Singleton<DialogBox>
{
public:
    bool visible;
    bool answered;
    bool firstChosen;
    int32_t kind;

    void Show(int32_t dialogKind, orrery::String*, orrery::String*, orrery::String*, orrery::String*, int32_t, int32_t)
    {
        kind = dialogKind;
        answered = false;
        visible = true;
    }
    void SetVisible(bool shown) { visible = shown; }
};
}
