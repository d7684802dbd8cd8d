#pragma once

// The game's one modal dialog: a title, a message, a third text and a row of
// buttons by kind (0 message only, 1 one button, 2 and 3 two answer buttons
// with a third button of their own, 4 a code entry confirmed by pressing four
// code buttons in a fixed order). Callers open it with Show, wait until
// `answered` is set and read `confirmed`.

#include <cstdint>

#include "Game/Util/Singleton.h"
#include "Kits/UIKit/Label.h"

namespace Game
{
class StatePage;

class DialogBox : public Singleton<DialogBox>
{
public:
    enum Kind : int32_t
    {
        kMessage = 0,
        kOneButton = 1,
        kQuestion = 2,
        kQuestionWithPrice = 3,
        kCodeEntry = 4,
    };
    static constexpr int32_t kButtonsBottomOffset = -110;
    static constexpr int32_t kNoButtonsBottomOffset = -40;
    static constexpr float kCodeFadeSeconds = 0.2f;
    static constexpr float kPressedIndicatorAlpha = 0.2f;
    static constexpr int32_t kCodeLength = 4;

    FenraEngine::GameObject* root;
    StatePage* page;
    FenraUI::Widget* contentWidget;
    FenraEngine::GameObject* standardGroup;
    FenraEngine::GameObject* codeGroup;
    FenraEngine::GameObject* pairButtonA;
    FenraEngine::GameObject* pairButtonB;
    FenraEngine::GameObject* singleButton;
    FenraEngine::GameObject* closeButton;
    FenraEngine::GameObject* kind2Button;
    FenraEngine::GameObject* kind3Button;
    FenraUI::Label* kind2Label;
    FenraUI::Label* kind1Label;
    FenraUI::Label* kind3Label;
    FenraUI::Label* thirdLabel;
    FenraUI::Label* titleLabel;
    FenraUI::Label* messageLabel;
    FenraUI::Label* codeTitleLabel;
    FenraUI::Label* codeMessageLabel;
    FenraUI::Label* codeThirdLabel;
    bool answered;
    bool confirmed;
    FenraEngine::GameObject* previousSelection;
    orrery::ArrayOf<FenraEngine::GameObject*>* codeButtons;
    orrery::ArrayOf<FenraEngine::GameObject*>* codeIndicators;
    orrery::ArrayOf<int32_t>* expectedOrder;
    int32_t codePosition;
    // The answer under the name the game flow reads (always equal to `confirmed`
    // when the dialog answers), the dialog's shown state and its last kind.
    bool firstChosen;
    bool visible;
    int32_t kind;

    void Show(int32_t dialogKind, orrery::String* title, orrery::String* message, orrery::String* buttonText,
              orrery::String* thirdText, bool showClose);
    // The game flow's form: its last two arguments are 0 (no close button).
    void Show(int32_t dialogKind, orrery::String* title, orrery::String* message, orrery::String* buttonText,
              orrery::String* thirdText, int32_t showClose, int32_t)
    {
        Show(dialogKind, title, message, buttonText, thirdText, showClose != 0);
    }
    void SetVisible(bool show);
    void Hide();
    void Confirm();
    void Decline();
    void PressCodeButton(FenraEngine::GameObject* button);
    // A code button's click: the kit button whose click runs is the button pressed.
    void PressCurrentCodeButton();
    void Construct();

private:
    void Answer(bool confirming);
    void FadeIndicators(float alpha);
};
}
