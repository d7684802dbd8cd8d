#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class DialogBox : public Singleton<DialogBox>
{
public:
    static constexpr int32_t kQuestionKind = 2;

    bool answered;
    bool confirmed;
    bool visible;
    int32_t kind;
    orrery::String* title;
    orrery::String* message;
    orrery::String* buttonText;
    orrery::String* thirdText;

    void Show(int32_t dialogKind, orrery::String* titleText, orrery::String* messageText, orrery::String* button,
              orrery::String* third, bool)
    {
        answered = confirmed = false;
        SetVisible(true);
        kind = dialogKind;
        title = titleText;
        message = messageText;
        buttonText = button;
        thirdText = third;
    }
    void SetVisible(bool show) { visible = show; }
    void Confirm() { answered = confirmed = true; }
    void Decline()
    {
        answered = true;
        confirmed = false;
    }
};
}
