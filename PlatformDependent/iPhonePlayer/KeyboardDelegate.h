#pragma once

// The on-screen keyboard: one delegate owns a single-line text field (carried
// by a toolbar with Done and Cancel) and a multi-line text view, shows the one
// the request asks for above the keyboard, follows the keyboard's frame and
// reports a status the engine reads. Nothing is drawn here (the text-entry
// strip over the game is KeyboardOverlay.h): edits, Done,
// Cancel, return and the keyboard's frame arrive as events. On this host the
// system keyboard is the hardware one: it has no height, announces itself in
// the main queue's next pass after an input becomes first responder, and its
// keys type into that input (KeyboardTakeHostKey), as does the window's
// typed and pasted text (KeyboardTakeHostText): the host's text input is on
// while an input is first responder. Main thread.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Math/Rect.h"

// The engine view as the keyboard places its edit view in it.
struct KeyboardHostView
{
    float width = 320.0f;
    float height = 480.0f;  // frame and bounds height
    float safeAreaLeft = 0.0f;
    float safeAreaRight = 0.0f;
    float dpi = 160.0f;
};

struct KeyboardRequest
{
    const char* text = nullptr;
    const char* placeholder = nullptr;
    int64_t keyboardType = 0;
    int64_t autocorrectionType = 0;
    int64_t keyboardAppearance = 0;
    bool multiline = false;
    bool secure = false;
};

// A text field or text view as the keyboard uses it.
struct KeyboardInput
{
    Rectf frame;
    std::string text;
    std::string placeholder;
    int64_t keyboardType = 0;
    int64_t autocorrectionType = 0;
    int64_t keyboardAppearance = 0;
    int64_t autocapitalizationType = 0;
    int64_t returnKeyType = 0;
    bool secure = false;
    bool hidden = true;
    bool firstResponder = false;
    bool inEngineView = false;
    // In UTF-16 units.
    int32_t selectionStart = 0;
    int32_t selectionLength = 0;
};

class KeyboardDelegate
{
public:
    enum Status : int32_t
    {
        kEditing = 0,
        kDone = 1,
        kCanceled = 2,
        kLostFocus = 3,
    };

    // At launch; an error when the delegate exists already.
    static void Initialize();
    // Ends the delegate so that a later launch in the process makes a new one.
    static void Destroy();
    // Made on first use.
    static KeyboardDelegate& Instance();
    static KeyboardDelegate* InstancePtr();
    static void StartReorientation();
    static void FinishReorientation();
    static KeyboardHostView& HostView();

    void SetKeyboardParams(const KeyboardRequest& request);
    void Show();
    void Hide();
    void TextInputDone();
    void TextInputCancel();
    void TextInputLostFocus();
    // The return key: Done.
    bool TextFieldShouldReturn();

    // The keyboard's end frame, in engine view coordinates.
    void KeyboardDidShow(const Rectf& endFrame);
    void KeyboardDidChangeFrame(const Rectf& endFrame);
    void KeyboardWillHide();

    // An edit of the active input replacing its selection; refused (false)
    // when the replacement holds an emoji.
    bool ReplaceSelection(const char* replacement);
    // The host's Backspace and Delete (forward): delete the selection, else the character before (after) the caret.
    void DeleteSelectionOrCharacter(bool forward);
    // The host's caret keys, as a desktop text line takes them: Left and Right
    // step one character, Home and End go to the text's ends.
    void MoveCaret(int keyCode);
    // A key typed while the active input is first responder (engine key
    // codes): printable keys type their character (capitals with Shift),
    // Backspace and Delete delete, the caret keys move the caret, Return is
    // the return key (a new line in the text view), Escape is Cancel. False
    // when no input is first responder.
    bool TypeKey(int keyCode, bool shift);
    // Text typed or pasted while the active input is first responder (UTF-8):
    // an edit replacing the selection, its line breaks ("\r\n", "\n" or
    // "\r") spaces in the single-line field. False when no input is first
    // responder, and when the text is refused as a whole: it holds an emoji,
    // or is not UTF-8 (logged). While the host's text input is on, the
    // printable keys leave their characters to it and type none themselves.
    bool TypeText(const char* utf8);
    // An input method's text being composed at the caret (UTF-8, "" when it
    // ended) and its cursor in it, in characters: shown in the input, not
    // part of its text until the method types it. Refused (logged) when it is
    // not UTF-8; forgotten when the editing ends or text is typed.
    void SetComposition(const char* utf8, int32_t cursor);
    struct Composition
    {
        std::vector<uint16_t> units;
        // The cursor as an index into the units.
        int32_t cursor = 0;
    };
    const Composition& GetComposition() const { return m_Composition; }

    void UpdateInputHidden();
    void ShouldHideInput(bool hide);

    Rectf QueryArea() const;
    void QuerySelection(int32_t& start, int32_t& length) const;
    std::string GetText() const;
    void SetText(const char* text);

    bool IsActive() const { return m_Active; }
    int32_t GetStatus() const { return m_Status; }
    bool CanGetSelection() const { return false; }
    bool IsInputHidden() const { return m_InputHidden; }
    const KeyboardInput& ActiveInput() const { return *m_InputView; }
    const KeyboardInput& EditView() const { return *m_EditView; }

private:
    KeyboardDelegate();
    void PositionInput(const Rectf& rect, float x, float y);
    // The host keyboard's notifications that follow a change of first responder.
    void AnnounceHostKeyboardShown();
    void AnnounceHostKeyboardHidden();
    void SystemHideKeyboard();
    KeyboardInput& Input() { return *m_InputView; }

    KeyboardInput m_TextView;
    KeyboardInput m_TextField;
    KeyboardInput m_FieldToolbar;
    KeyboardInput* m_InputView;
    KeyboardInput* m_EditView;
    Rectf m_Area;
    std::string m_InitialText;
    int64_t m_KeyboardType = 0;
    bool m_Multiline = false;
    bool m_InputHidden = false;
    bool m_Active = false;
    int32_t m_Status = kEditing;
    bool m_Rotating = false;
    Composition m_Composition;
};

// Whether UTF-8 text holds an emoji, a keycap sequence included.
bool TextContainsEmoji(const char* utf8);

// The bridge between the engine's keyboard and the delegate.
// Engine type numbers outside 0 to 10 count as 0.
void KeyboardSetParams(int typeNumber, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                       const char* placeholder);
void KeyboardShow();
void KeyboardLostFocus();
void KeyboardSetText(const char* text);
std::string KeyboardGetText();
bool KeyboardIsActive();
bool KeyboardIsDone();
bool KeyboardWasCanceled();
void KeyboardSetInputHidden(bool hidden);
bool KeyboardCanGetSelection();
void KeyboardGetSelection(int32_t& start, int32_t& length);
// A key event of the host: true when the keyboard took it (a key pressed
// while an input is first responder); key releases are never taken, so that
// the engine lets go of keys held before the keyboard opened.
bool KeyboardTakeHostKey(int keyCode, bool pressed);
// The host's typed or pasted text: into the keyboard's input while one is first responder.
void KeyboardTakeHostText(const char* utf8);
// The host's input method's text being composed, for the keyboard's input.
void KeyboardTakeHostComposition(const char* utf8, int cursor);
// Registers the lost focus of the keyboard with every scene activation,
// before the scene's objects awake. Once at start-up; a second call adds nothing.
void RegisterKeyboardSceneActivation();
