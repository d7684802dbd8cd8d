#pragma once

// The game's one modal dialog: a title, a message, a third text and a row of
// buttons by kind (0 message only, 1 one button, 2 and 3 two answer buttons
// with a third button of their own, 4 a code entry confirmed by pressing four
// code buttons in a fixed order). Callers open it with Show, wait until
// `answered` is set and read `confirmed`.

#include <cstdint>

#include "Game/Util/ContentFields.h"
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

#define GAME_DIALOG_BOX_FIELDS(FIELD)                                          \
    FIELD(FenraEngine::GameObject*, root, nullptr)                             \
    FIELD(StatePage*, page, nullptr)                                           \
    FIELD(FenraUI::Widget*, contentWidget, nullptr)                            \
    FIELD(FenraEngine::GameObject*, standardGroup, nullptr)                    \
    FIELD(FenraEngine::GameObject*, codeGroup, nullptr)                        \
    FIELD(FenraEngine::GameObject*, pairButtonA, nullptr)                      \
    FIELD(FenraEngine::GameObject*, pairButtonB, nullptr)                      \
    FIELD(FenraEngine::GameObject*, singleButton, nullptr)                     \
    FIELD(FenraEngine::GameObject*, closeButton, nullptr)                      \
    FIELD(FenraEngine::GameObject*, kind2Button, nullptr)                      \
    FIELD(FenraEngine::GameObject*, kind3Button, nullptr)                      \
    FIELD(FenraUI::Label*, kind2Label, nullptr)                                \
    FIELD(FenraUI::Label*, kind1Label, nullptr)                                \
    FIELD(FenraUI::Label*, kind3Label, nullptr)                                \
    FIELD(FenraUI::Label*, thirdLabel, nullptr)                                \
    FIELD(FenraUI::Label*, titleLabel, nullptr)                                \
    FIELD(FenraUI::Label*, messageLabel, nullptr)                              \
    FIELD(FenraUI::Label*, codeTitleLabel, nullptr)                            \
    FIELD(FenraUI::Label*, codeMessageLabel, nullptr)                          \
    FIELD(FenraUI::Label*, codeThirdLabel, nullptr)                            \
    FIELD(orrery::ArrayOf<FenraEngine::GameObject*>*, codeButtons, nullptr)    \
    FIELD(orrery::ArrayOf<FenraEngine::GameObject*>*, codeIndicators, nullptr)
    GAME_CONTENT_FIELDS(DialogBox, GAME_DIALOG_BOX_FIELDS)
    bool answered;
    bool confirmed;
    FenraEngine::GameObject* previousSelection;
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
    // While the dialog shows, the keys' selection stays on its answers.
    void Update();

private:
    void Answer(bool confirming);
    void FadeIndicators(float alpha);
    bool IsShownAnswer(FenraEngine::GameObject* object) const;
    void SelectFirstAnswer();
};
}
