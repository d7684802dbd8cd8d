/*
 * Runs one modal dialog whose outcome is polled rather than returned. Show clears the last answer,
 * opens the page through SetVisible, fills either the standard or the code group and puts the key
 * selection on an answer. Button clicks then end in Answer, directly through Confirm, Decline or
 * Hide, or after a full code in PressCodeButton. While the dialog is visible, Update pulls a
 * strayed selection back. Confirm, Decline and a finished code only record the answer; closing the
 * page takes SetVisible(false) or Hide.
 */
#include "Game/UI/DialogBox.h"

#include "Game/Flow/GameController.h"
#include "Game/UI/StatePage.h"
#include "Game/UI/UIPages.h"
#include "Game/UI/PopupTexts.h"
#include "Game/Util/Live.h"
#include "Platform/Orrery/ClassLibrary/Formatting.h"
#include "Kits/UIKit/Controls.h"
#include "Kits/UIKit/EventCamera.h"
#include "Kits/UIKit/Tweens.h"
#include "Runtime/Export/Core/GameObject.h"

namespace Game
{
namespace
{
// The code of the kind 4 dialog: indices into its code buttons.
constexpr int32_t kCodeOrder[DialogBox::kCodeLength] = {2, 0, 3, 1};

// Skips a target that is not live, so Show can switch a whole row of buttons without checking each
// one.
void SetActive(FenraEngine::GameObject* target, bool active)
{
    if (Live(target))
        target->SetActive(active);
}

void SetText(FenraUI::Label* label, orrery::String* text)
{
    if (Live(label))
        label->set_text(text);
}
}

void DialogBox::Construct()
{
    // The defaults cover only the content fields; expectedOrder is not among them and is built by
    // hand below.
    SetContentDefaults();
    expectedOrder = orrery::ArrayOf<int32_t>::New(kCodeLength);
    for (int32_t i = 0; i < kCodeLength; ++i)
        (*expectedOrder)[i] = kCodeOrder[i];
    Singleton::Construct();
}

// The order matters: the answer is reset first, the page is opened next, since that hides the
// close button, and only then are the buttons of this kind switched on. A caller polling
// `answered` therefore can't pick up the result of the previous dialog.
void DialogBox::Show(int32_t dialogKind, orrery::String* title, orrery::String* message, orrery::String* buttonText,
                     orrery::String* thirdText, bool showClose)
{
    kind = dialogKind;
    answered = confirmed = firstChosen = false;
    SetVisible(true);
    // The light haptic tap of opening waits for the haptics bridge of the platform services.
    if (dialogKind == kCodeEntry)
    {
        SetActive(standardGroup, false);
        SetActive(codeGroup, true);
        SetText(codeTitleLabel, title);
        SetText(codeMessageLabel, message);
        SetText(codeThirdLabel, thirdText);
        // Entry starts from the first button again, even if the last code dialog was closed
        // halfway, and the zero-length fades put buttons and indicators back to full alpha at
        // once.
        codePosition = 0;
        if (codeButtons != nullptr)
            for (FenraEngine::GameObject* button : *codeButtons)
                if (Live(button))
                    FenraUI::AlphaTween::Begin(button, 0.0f, 1.0f);
        FadeIndicators(0.0f);
    }
    else
    {
        SetActive(standardGroup, true);
        SetActive(codeGroup, false);
        SetText(titleLabel, title);
        SetText(messageLabel, message);
        SetText(thirdLabel, thirdText);
        // The previous dialog may have been of another kind, so all five buttons go off before
        // this kind's are turned on. A plain message leaves them all off.
        for (FenraEngine::GameObject* button : {pairButtonA, pairButtonB, singleButton, kind2Button, kind3Button})
            SetActive(button, false);
        // A message without buttons uses the offset -40; the kinds with a button row use -110.
        if (Live(contentWidget))
            contentWidget->bottomAnchor.absolute = dialogKind == kMessage ? kNoButtonsBottomOffset : kButtonsBottomOffset;
        if (dialogKind == kQuestionWithPrice)
        {
            SetActive(pairButtonA, true);
            SetActive(pairButtonB, true);
            SetActive(kind3Button, true);
            // buttonText is the argument put into the price format here, while the other kinds
            // show it as it is.
            orrery::ArrayOf<orrery::Object*>* arguments = orrery::ArrayOf<orrery::Object*>::New(1);
            (*arguments)[0] = buttonText;
            SetText(kind3Label, orrery::FormatComposite(ui_texts::kPriceButtonFormat, arguments));
        }
        else if (dialogKind == kQuestion)
        {
            SetActive(pairButtonA, true);
            SetActive(pairButtonB, true);
            SetActive(kind2Button, true);
            SetText(kind2Label, buttonText);
        }
        else if (dialogKind == kOneButton)
        {
            SetActive(singleButton, true);
            SetText(kind1Label, buttonText);
        }
    }
    // Only ever turns the button on; turning it off is SetVisible's part when it opens the page.
    if (showClose)
        SetActive(closeButton, true);
    // Has to come after the buttons are switched, because only a button active in the hierarchy is
    // accepted. If the root is not active yet, nothing is selected here and Update tries again.
    SelectFirstAnswer();
}

void DialogBox::Update()
{
    // A tap beside the answers selects the dialog's blocker, which the keys cannot leave: the selection goes back.
    if (!visible)
        return;
    if (!IsShownAnswer(FenraUI::EventCamera::get_selectedObject()))
        SelectFirstAnswer();
}

// An answer is any shown button of the dialog (not its blocker, which only takes the touches beside them).
bool DialogBox::IsShownAnswer(FenraEngine::GameObject* object) const
{
    // The object must be active, sit under the dialog's root and carry a Button component, so a
    // button of a page behind the dialog fails the test.
    return Live(object) && Live(root) && object->get_activeInHierarchy() &&
           object->get_transform()->IsChildOf(root->get_transform()) && Live(object->GetComponent<FenraUI::Button>());
}

// The keys and a controller press and navigate from the selection: the dialog keeps it on its answers, whatever
// the player used last, so that no key reaches a button behind the dialog. (A selected button looks selected
// only under the controller scheme.)
void DialogBox::SelectFirstAnswer()
{
    // The close button is the choice for a plain message. If it is hidden too, the check at the
    // end fails and the selection stays where it was.
    FenraEngine::GameObject* first = closeButton;
    if (kind == kCodeEntry)
        first = codeButtons != nullptr && codeButtons->GetLength() > 0 ? (*codeButtons)[0] : nullptr;
    else if (kind == kQuestion || kind == kQuestionWithPrice)
        first = pairButtonA;
    else if (kind == kOneButton)
        first = singleButton;
    if (IsShownAnswer(first))
        FenraUI::EventCamera::SetSelection(first);
}

void DialogBox::SetVisible(bool show)
{
    UIPages* pages = UIPages::get_Instance();
    const bool pageShown = Live(page) && page->shown;
    if (show)
    {
        // Already open: returning here keeps previousSelection from the first opening. Storing it
        // again could replace it with one of the dialog's own buttons, and closing would then hand
        // the keys back to a hidden button.
        if (pageShown && Live(root) && root->get_activeSelf())
            return;
        SetActive(closeButton, false);
        previousSelection = FenraUI::EventCamera::get_selectedObject();
        if (Live(pages))
            pages->StartPageRoutine(page, true, -1.0f, 0.0f);
        visible = true;
        return;
    }
    // Either sign of being open is enough to go on, so a hide still works if `visible` is set but
    // the page does not report itself shown.
    if (!pageShown && !visible)
        return;
    if (Live(pages))
        pages->StartPageRoutine(page, false, -1.0f, 0.0f);
    visible = false;
    // Outside the menu state the keys return to what was selected before the dialog opened; in the
    // menu the selection is left alone.
    if (GameController::GetStatics().state != GameController::kMenu)
        FenraUI::EventCamera::SetSelection(previousSelection);
}

// Closing counts as a refusal. It also overwrites an earlier Confirm, so a caller that wants that
// result reads `confirmed` first or closes with SetVisible(false).
void DialogBox::Hide()
{
    SetVisible(false);
    Answer(false);
}

void DialogBox::Confirm()
{
    Answer(true);
    // Haptic kind 2 waits for the haptics bridge of the platform services.
}

void DialogBox::Decline()
{
    Answer(false);
}

// Sets `answered` together with both copies of the result, which keeps `confirmed` and
// `firstChosen` equal for whichever one a caller reads.
void DialogBox::Answer(bool confirming)
{
    answered = true;
    confirmed = firstChosen = confirming;
}

void DialogBox::PressCurrentCodeButton()
{
    if (FenraUI::Button* pressed = FenraUI::Button::get_current(); Live(pressed))
        PressCodeButton(pressed->get_gameObject());
}

// Takes one step through the expected order 2, 0, 3, 1. Pressing buttons 2, 0, 3 moves
// codePosition to 3, and button 1 then completes the code and confirms. An object that is not one
// of the code buttons is ignored and costs no progress.
void DialogBox::PressCodeButton(FenraEngine::GameObject* button)
{
    if (codeButtons == nullptr || button == nullptr)
        return;
    int32_t index = -1;
    for (int32_t i = 0; i < codeButtons->GetLength(); ++i)
        if ((*codeButtons)[i] == button)
            index = i;
    if (index < 0)
        return;
    if (expectedOrder != nullptr && codePosition < expectedOrder->GetLength() && index == (*expectedOrder)[codePosition])
    {
        // The indicator is picked by the button's index, not by the position in the code: the
        // first right press, button 2, dims indicator 2.
        if (codeIndicators != nullptr && index < codeIndicators->GetLength() &&
            Live((*codeIndicators)[index]))
            FenraUI::AlphaTween::Begin((*codeIndicators)[index], kCodeFadeSeconds, kPressedIndicatorAlpha);
        if (++codePosition >= kCodeLength)
        {
            codePosition = 0;
            Answer(true);
        }
        return;
    }
    // A wrong press restores the indicators and starts over, and does not itself count as a first
    // press. After 2, 0, 2 the player has to press 2 once more to begin.
    FadeIndicators(kCodeFadeSeconds);
    codePosition = 0;
}

void DialogBox::FadeIndicators(float seconds)
{
    if (codeIndicators != nullptr)
        for (FenraEngine::GameObject* indicator : *codeIndicators)
            if (Live(indicator))
                FenraUI::AlphaTween::Begin(indicator, seconds, 1.0f);
}
}
