/*
 * Edits the text of the game's keyboard with keys, typed text and input method compositions from
 * the host. One KeyboardDelegate holds the inputs, the status and the covered area, and the free
 * Keyboard functions are the way in. KeyboardSetParams picks and fills an input, KeyboardShow
 * makes it first responder, host input then edits it, and finishing, cancelling or losing focus
 * sets the status and hides it. The text is kept as UTF-8 while selections count UTF-16 units, so
 * edits convert there and back. Showing and hiding are completed by tasks on the main queue, which
 * check the state again when they run.
 */
#include "PlatformDependent/iPhonePlayer/KeyboardDelegate.h"
#include "PlatformDependent/iPhonePlayer/KeyboardOverlay.h"

#include <algorithm>
#include <vector>

#include "Platform/Host/HostWindow.h"
#include "Platform/Host/MainTaskQueue.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/UnicodeConversion.h"

namespace
{
KeyboardDelegate* s_Instance = nullptr;
// The last request to hide the input field, kept outside the delegate so that it can be made
// before one exists and applies to later keyboards as well.
bool s_HideInputRequested = false;
// Set with each request and cleared once UpdateInputHidden has applied it.
bool s_HideInputChanged = false;

constexpr int64_t kAutocapitalizationNone = 0;
constexpr int64_t kAutocapitalizationSentences = 2;
constexpr int64_t kReturnKeyDefault = 0;
constexpr int64_t kReturnKeyDone = 9;
constexpr float kToolbarHeight = 40.0f;
// The Done and Cancel items beside the text field.
constexpr float kToolbarButtonsWidth = 174.0f;

// One unit per byte is always enough room, since no UTF-8 sequence yields more units than it has
// bytes. TypeText and SetComposition take an empty result from non-empty text as a failed
// conversion.
std::vector<uint16_t> ToUtf16(const std::string& text)
{
    std::vector<uint16_t> units(text.size());
    int32_t count = 0;
    ConvertUTF8toUTF16(text.data(), static_cast<int32_t>(text.size()), units.data(), count);
    units.resize(static_cast<size_t>(count));
    return units;
}

std::string ToUtf8(const std::vector<uint16_t>& units)
{
    std::string text(units.size() * 4, '\0');
    int32_t count = 0;
    ConvertUTF16toUTF8(units.data(), static_cast<int32_t>(units.size()), text.data(), count);
    text.resize(static_cast<size_t>(count));
    return text;
}

bool IsCombiningMark(uint16_t unit)
{
    return (unit >= 0x0300 && unit <= 0x036F) || (unit >= 0x20D0 && unit <= 0x20FF) ||
           (unit >= 0xFE00 && unit <= 0xFE0F) || unit == 0x200D;
}

// Inclusive ranges, first and last value, searched one after another by IsEmojiSequence; a single
// symbol repeats its value.
constexpr uint16_t kEmojiSymbols[][2] = {
    {0x00A9, 0x00A9}, {0x00AE, 0x00AE}, {0x203C, 0x203C}, {0x2049, 0x2049}, {0x2122, 0x2122}, {0x2139, 0x2139},
    {0x2194, 0x2199}, {0x21A9, 0x21AA}, {0x231A, 0x231B}, {0x2328, 0x2328}, {0x23CF, 0x23CF}, {0x23E9, 0x23F3},
    {0x23F8, 0x23FA}, {0x25AA, 0x25AB}, {0x25B6, 0x25B6}, {0x25C0, 0x25C0}, {0x25FB, 0x25FE}, {0x2600, 0x2604},
    {0x260E, 0x260E}, {0x2611, 0x2611}, {0x2614, 0x2615}, {0x2618, 0x2618}, {0x261D, 0x261D}, {0x2620, 0x2620},
    {0x2622, 0x2623}, {0x2626, 0x2626}, {0x262A, 0x262A}, {0x262E, 0x262F}, {0x2638, 0x263A}, {0x2648, 0x2653},
    {0x2660, 0x2660}, {0x2663, 0x2663}, {0x2665, 0x2666}, {0x2668, 0x2668}, {0x267B, 0x267B}, {0x267F, 0x267F},
    {0x2692, 0x2694}, {0x2696, 0x2697}, {0x2699, 0x2699}, {0x269B, 0x269C}, {0x26A0, 0x26A1}, {0x26AA, 0x26AB},
    {0x26B0, 0x26B1}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26C8, 0x26C8}, {0x26CE, 0x26CF}, {0x26D1, 0x26D1},
    {0x26D3, 0x26D4}, {0x26E9, 0x26EA}, {0x26F0, 0x26F5}, {0x26F7, 0x26FA}, {0x26FD, 0x26FD}, {0x2702, 0x2702},
    {0x2705, 0x2705}, {0x2708, 0x270D}, {0x270F, 0x270F}, {0x2712, 0x2712}, {0x2714, 0x2714}, {0x2716, 0x2716},
    {0x271D, 0x271D}, {0x2721, 0x2721}, {0x2728, 0x2728}, {0x2733, 0x2734}, {0x2744, 0x2744}, {0x2747, 0x2747},
    {0x274C, 0x274C}, {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2763, 0x2764}, {0x2795, 0x2797},
    {0x27A1, 0x27A1}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF}, {0x2934, 0x2935}, {0x2B05, 0x2B07}, {0x2B1B, 0x2B1C},
    {0x2B50, 0x2B50}, {0x2B55, 0x2B55}, {0x3030, 0x3030}, {0x303D, 0x303D}, {0x3297, 0x3297}, {0x3299, 0x3299},
};

// Judges a sequence by its first character, apart from the keycap mark, which counts when it
// directly follows. Needs at least one unit.
bool IsEmojiSequence(const uint16_t* units, size_t length)
{
    const uint16_t u = units[0];
    const uint16_t v = length > 1 ? units[1] : 0;
    if (u >= 0xD800 && u <= 0xDBFF)
    {
        if (length < 2)
            return false;
        // Joins the surrogate pair into a code point: D83D DE00 gives 61 * 1024 + 512 + 65536 =
        // 0x1F600, which lies in the accepted range.
        const uint32_t codePoint = (u - 0xD800u) * 1024u + (v - 0xDC00u) + 0x10000u;
        return codePoint >= 0x1D000 && codePoint <= 0x1F9FF;
    }
    if (v == 0x20E3)
        return true;
    for (const auto& range : kEmojiSymbols)
    {
        if (u >= range[0] && u <= range[1])
            return true;
    }
    return false;
}

// The smallest rectangle around both. One of zero height still counts by its position: (0, 320,
// 480, 0) with (0, 280, 480, 40) gives (0, 280, 480, 40).
Rectf Union(const Rectf& a, const Rectf& b)
{
    const float xMin = std::min(a.x, b.x), yMin = std::min(a.y, b.y);
    const float xMax = std::max(a.GetXMax(), b.GetXMax()), yMax = std::max(a.GetYMax(), b.GetYMax());
    return Rectf(xMin, yMin, xMax - xMin, yMax - yMin);
}
}

bool TextContainsEmoji(const char* utf8)
{
    const std::vector<uint16_t> units = ToUtf16(utf8 ? utf8 : "");
    for (size_t start = 0; start < units.size();)
    {
        // A composed sequence: a character (a surrogate pair counts as one)
        // and the combining marks after it.
        size_t end = start + 1;
        // Keeps a surrogate pair together, so the marks are looked for after its second half.
        if (units[start] >= 0xD800 && units[start] <= 0xDBFF && end < units.size())
            ++end;
        while (end < units.size() && IsCombiningMark(units[end]))
            ++end;
        if (IsEmojiSequence(&units[start], end - start))
            return true;
        start = end;
    }
    return false;
}

// These frames are starting values; PositionInput replaces the toolbar's and the text view's whole
// frame and the text field's width when the keyboard appears.
KeyboardDelegate::KeyboardDelegate() : m_InputView(nullptr), m_EditView(nullptr), m_Area(0, 0, 0, 0)
{
    m_TextView.frame = Rectf(0, 480, 480, 30);
    m_TextField.frame = Rectf(0, 0, 120, 30);
    m_FieldToolbar.frame = Rectf(0, 160, 320, 40);
    m_FieldToolbar.hidden = false;
}

// Must run before anything calls Instance(): if a delegate exists already, this reports an error
// and returns without installing the overlay.
void KeyboardDelegate::Initialize()
{
    if (s_Instance != nullptr)
    {
        ErrorString("[KeyboardDelegate Initialize] called after creating keyboard");
        return;
    }
    s_Instance = FENRA_NEW(KeyboardDelegate, kMemDefault)();
    InstallKeyboardOverlay();
}

// The overlay goes before the delegate is deleted. Tasks still waiting on the main queue look the
// instance up again, find null and do nothing.
void KeyboardDelegate::Destroy()
{
    UninstallKeyboardOverlay();
    PlatformHost::SetHostTextInput(false);
    FENRA_DELETE(s_Instance, kMemDefault);
    s_Instance = nullptr;
}

KeyboardDelegate& KeyboardDelegate::Instance()
{
    if (s_Instance == nullptr)
        s_Instance = FENRA_NEW(KeyboardDelegate, kMemDefault)();
    return *s_Instance;
}

KeyboardDelegate* KeyboardDelegate::InstancePtr()
{
    return s_Instance;
}

// While the flag is set, SystemHideKeyboard does nothing, so a hide reported during a rotation
// keeps the keyboard active and its area in place.
void KeyboardDelegate::StartReorientation()
{
    if (s_Instance != nullptr && s_Instance->m_Active)
        s_Instance->m_Rotating = true;
}

void KeyboardDelegate::FinishReorientation()
{
    if (s_Instance != nullptr)
        s_Instance->m_Rotating = false;
}

// The view's size, safe area and dpi belong to no instance and so outlast Destroy.
KeyboardHostView& KeyboardDelegate::HostView()
{
    static KeyboardHostView view;
    return view;
}

// Prepares an input without showing it; Show does that.
void KeyboardDelegate::SetKeyboardParams(const KeyboardRequest& request)
{
    // The old keyboard is hidden first, while m_InputView and m_EditView still point to its views.
    if (m_Active)
        Hide();
    m_InitialText = request.text ? request.text : "";
    m_KeyboardType = request.keyboardType;
    const bool noCapitals = m_KeyboardType == 3 || m_KeyboardType == 7 || m_KeyboardType == 10;
    m_Multiline = request.multiline;
    KeyboardInput& input = m_Multiline ? m_TextView : m_TextField;
    input.text = m_InitialText;
    input.keyboardType = request.keyboardType;
    input.autocorrectionType = request.autocorrectionType;
    input.secure = request.secure;
    input.keyboardAppearance = request.keyboardAppearance;
    input.autocapitalizationType = noCapitals ? kAutocapitalizationNone : kAutocapitalizationSentences;
    // The caret goes to the end, counted in UTF-16 units: a text of one "é" is two bytes long but
    // puts the caret at 1.
    input.selectionStart = static_cast<int32_t>(ToUtf16(m_InitialText).size());
    input.selectionLength = 0;
    if (!m_Multiline)
        input.placeholder = request.placeholder ? request.placeholder : "";
    m_InputView = &input;
    // A multiline text view is placed directly, while the single-line field is placed through its
    // toolbar. From here on m_InputView holds the text and m_EditView is what moves and hides.
    m_EditView = m_Multiline ? &m_TextView : &m_FieldToolbar;
    // Applies the current hide request to the new keyboard type, which is why m_KeyboardType has
    // to be set before.
    ShouldHideInput(s_HideInputRequested);
    m_Status = kEditing;
    m_Active = true;
}

void KeyboardDelegate::Show()
{
    if (m_InputView == nullptr)
        return;
    // Stays hidden until the queued KeyboardDidShow has positioned it; UpdateInputHidden then
    // decides whether it appears.
    m_EditView->hidden = true;
    m_EditView->inEngineView = true;
    m_InputView->firstResponder = true;
    PlatformHost::SetHostTextInput(true);
    AnnounceHostKeyboardShown();
}

// Leaves the status alone, so callers set it themselves. m_Active and the area are reset later, by
// the queued KeyboardWillHide.
void KeyboardDelegate::Hide()
{
    if (m_InputView == nullptr)
        return;
    m_InputView->firstResponder = false;
    m_Composition = Composition();
    PlatformHost::SetHostTextInput(false);
    m_EditView->inEngineView = false;
    m_EditView->hidden = true;
    AnnounceHostKeyboardHidden();
}

void KeyboardDelegate::AnnounceHostKeyboardShown()
{
    // The hardware keyboard takes no room: its frame is the engine view's bottom edge.
    PlatformHost::DispatchOnMainQueue([] {
        KeyboardDelegate* keyboard = InstancePtr();
        // A Hide or Destroy may have come between queueing and running; the keyboard is then no
        // longer wanted.
        if (keyboard == nullptr || keyboard->m_InputView == nullptr || !keyboard->m_InputView->firstResponder)
            return;
        keyboard->KeyboardDidShow(Rectf(0, HostView().height, HostView().width, 0));
    });
}

void KeyboardDelegate::AnnounceHostKeyboardHidden()
{
    PlatformHost::DispatchOnMainQueue([] {
        KeyboardDelegate* keyboard = InstancePtr();
        // If an input became first responder again in the meantime, this hide is out of date and
        // must not switch off the new keyboard.
        if (keyboard == nullptr || (keyboard->m_InputView != nullptr && keyboard->m_InputView->firstResponder))
            return;
        keyboard->KeyboardWillHide();
    });
}

void KeyboardDelegate::TextInputDone()
{
    // Only an edit in progress becomes done, so an earlier cancel or loss of focus keeps its
    // status.
    if (m_Status == kEditing)
        m_Status = kDone;
    Hide();
}

// Unlike the other two endings this replaces any status, and GetText then returns the initial
// text.
void KeyboardDelegate::TextInputCancel()
{
    m_Status = kCanceled;
    Hide();
}

void KeyboardDelegate::TextInputLostFocus()
{
    // A scene load after the player has finished therefore does not turn done into lost focus.
    if (m_Status == kEditing)
        m_Status = kLostFocus;
    Hide();
}

bool KeyboardDelegate::TextFieldShouldReturn()
{
    TextInputDone();
    return true;
}

void KeyboardDelegate::KeyboardDidShow(const Rectf& endFrame)
{
    if (m_InputView == nullptr)
        return;
    // Only the height of the frame sets the vertical place, as the keyboard is taken to sit on the
    // view's bottom edge: a view 768 high and a keyboard 264 high give 504.
    const float y = HostView().height - endFrame.height;
    PositionInput(Rectf(endFrame.x, y, endFrame.width, endFrame.height), endFrame.x, y);
    m_Active = true;
}

void KeyboardDelegate::KeyboardDidChangeFrame(const Rectf& endFrame)
{
    m_Active = true;
    // A frame that starts at or below the view's bottom edge means the keyboard has left the
    // screen.
    if (endFrame.y >= HostView().height)
    {
        SystemHideKeyboard();
        return;
    }
    if (m_InputView == nullptr)
        return;
    const float y = HostView().height - endFrame.height;
    PositionInput(Rectf(endFrame.x, y, endFrame.width, endFrame.height), endFrame.x, y);
}

void KeyboardDelegate::KeyboardWillHide()
{
    SystemHideKeyboard();
}

void KeyboardDelegate::SystemHideKeyboard()
{
    if (m_Rotating)
        return;
    m_Active = m_EditView != nullptr && m_EditView->firstResponder;
    if (m_EditView != nullptr)
        m_EditView->hidden = true;
    m_Area = Rectf(0, 0, 0, 0);
}

// Places the edit view directly above the keyboard's top edge y and records the covered area.
void KeyboardDelegate::PositionInput(const Rectf& rect, float x, float y)
{
    const KeyboardHostView& view = HostView();
    if (m_Multiline)
    {
        const float height = view.dpi > 300.0f ? 75.0f : 100.0f;
        m_EditView->frame = Rectf(view.safeAreaLeft, y - height, rect.width - view.safeAreaLeft - view.safeAreaRight, height);
    }
    else
    {
        // With no keyboard height in a view 480 by 320, y is 320 and the toolbar is at 280.
        // Without side insets the text field gets 480 - 174 = 306 of its width, the rest being for
        // the buttons.
        m_EditView->frame = Rectf(0, y - kToolbarHeight, rect.width, kToolbarHeight);
        m_TextField.frame.width = rect.width - view.safeAreaLeft - view.safeAreaRight - kToolbarButtonsWidth;
    }
    m_Area = Rectf(x, y, rect.width, rect.height);
    UpdateInputHidden();
}

void KeyboardDelegate::UpdateInputHidden()
{
    // Picks up a request made since the last update. Clearing the flag keeps m_InputHidden
    // unchanged until the next request.
    if (s_HideInputChanged)
    {
        ShouldHideInput(s_HideInputRequested);
        s_HideInputChanged = false;
    }
    m_TextField.returnKeyType = m_InputHidden ? kReturnKeyDone : kReturnKeyDefault;
    if (m_EditView != nullptr)
        m_EditView->hidden = m_InputHidden;
    if (m_InputView != nullptr)
        m_InputView->hidden = m_InputHidden;
}

// Hiding is honoured only for the listed keyboard types; for the others the input stays visible
// whatever was asked.
void KeyboardDelegate::ShouldHideInput(bool hide)
{
    const int64_t t = m_KeyboardType;
    m_InputHidden = hide && (t == 0 || t == 1 || t == 2 || t == 3 || t == 7 || t == 9 || t == 10);
}

// Includes the edit view while it is visible, since it covers part of the game as well.
Rectf KeyboardDelegate::QueryArea() const
{
    if (m_EditView == nullptr || m_EditView->hidden)
        return m_Area;
    return Union(m_Area, m_EditView->frame);
}

void KeyboardDelegate::QuerySelection(int32_t& start, int32_t& length) const
{
    start = m_InputView ? m_InputView->selectionStart : 0;
    length = m_InputView ? m_InputView->selectionLength : 0;
}

std::string KeyboardDelegate::GetText() const
{
    if (m_Status == kCanceled || m_InputView == nullptr)
        return m_InitialText;
    return m_InputView->text;
}

// Without an input the text is dropped, so SetKeyboardParams has to come first.
void KeyboardDelegate::SetText(const char* text)
{
    if (m_InputView == nullptr)
        return;
    m_InputView->text = text ? text : "";
    m_InputView->selectionStart = static_cast<int32_t>(ToUtf16(m_InputView->text).size());
    m_InputView->selectionLength = 0;
}

// Replaces the selection, or inserts at the caret when nothing is selected. Replacing 3 units from
// index 1 of "hello" with "a" gives "hao" and the caret at 2. An empty or null replacement just
// deletes the selection; one containing emoji is refused as a whole and changes nothing.
bool KeyboardDelegate::ReplaceSelection(const char* replacement)
{
    if (m_InputView == nullptr || TextContainsEmoji(replacement))
        return false;
    std::vector<uint16_t> units = ToUtf16(m_InputView->text);
    const std::vector<uint16_t> inserted = ToUtf16(replacement ? replacement : "");
    // Negative values are raised to 0 before the conversion to an unsigned type, where they would
    // become huge, and both ends are kept inside the text.
    const size_t start = std::min(static_cast<size_t>(std::max(m_InputView->selectionStart, 0)), units.size());
    const size_t end = std::min(start + static_cast<size_t>(std::max(m_InputView->selectionLength, 0)), units.size());
    units.erase(units.begin() + static_cast<ptrdiff_t>(start), units.begin() + static_cast<ptrdiff_t>(end));
    units.insert(units.begin() + static_cast<ptrdiff_t>(start), inserted.begin(), inserted.end());
    m_InputView->text = ToUtf8(units);
    m_InputView->selectionStart = static_cast<int32_t>(start + inserted.size());
    m_InputView->selectionLength = 0;
    return true;
}

namespace
{
constexpr int kBackspaceKey = 8;
constexpr int kReturnKey = 13;
constexpr int kEscapeKey = 27;
constexpr int kDeleteKey = 127;
constexpr int kKeypadEnterKey = 271;
constexpr int kRightArrowKey = 275;
constexpr int kLeftArrowKey = 276;
constexpr int kHomeKey = 278;
constexpr int kEndKey = 279;
constexpr int kRightShiftKey = 303;
constexpr int kLeftShiftKey = 304;

// The selection of an input as UTF-16 indices inside its text.
struct UnitRange
{
    size_t start, end;
};

UnitRange SelectionOf(const KeyboardInput& input, size_t length)
{
    const size_t start = std::min(static_cast<size_t>(std::max(input.selectionStart, 0)), length);
    return {start, std::min(start + static_cast<size_t>(std::max(input.selectionLength, 0)), length)};
}

// Whether a surrogate pair starts at high: the caret and the deletions step over it as one character.
bool IsPair(const std::vector<uint16_t>& units, size_t high)
{
    return high + 1 < units.size() && units[high] >= 0xD800 && units[high] <= 0xDBFF && units[high + 1] >= 0xDC00 &&
           units[high + 1] <= 0xDFFF;
}

// With "a" followed by a surrogate pair, index 3 steps back to 1 and then to 0. Combining marks
// are not joined here, so each one takes a step of its own.
size_t CharacterBefore(const std::vector<uint16_t>& units, size_t index)
{
    if (index == 0)
        return 0;
    return index >= 2 && IsPair(units, index - 2) ? index - 2 : index - 1;
}

size_t CharacterAfter(const std::vector<uint16_t>& units, size_t index)
{
    if (index >= units.size())
        return units.size();
    return IsPair(units, index) ? index + 2 : index + 1;
}
}

// Removes the selection if there is one; only otherwise does the direction matter. At either end
// of the text the range comes out empty and nothing is erased.
void KeyboardDelegate::DeleteSelectionOrCharacter(bool forward)
{
    if (m_InputView == nullptr)
        return;
    std::vector<uint16_t> units = ToUtf16(m_InputView->text);
    UnitRange erased = SelectionOf(*m_InputView, units.size());
    if (erased.start == erased.end)
        erased = forward ? UnitRange{erased.start, CharacterAfter(units, erased.start)}
                         : UnitRange{CharacterBefore(units, erased.start), erased.start};
    units.erase(units.begin() + static_cast<ptrdiff_t>(erased.start), units.begin() + static_cast<ptrdiff_t>(erased.end));
    m_InputView->text = ToUtf8(units);
    m_InputView->selectionStart = static_cast<int32_t>(erased.start);
    m_InputView->selectionLength = 0;
}

void KeyboardDelegate::MoveCaret(int keyCode)
{
    if (m_InputView == nullptr)
        return;
    const std::vector<uint16_t> units = ToUtf16(m_InputView->text);
    // Moves start from the selection's start, and the selection is dropped afterwards.
    size_t caret = SelectionOf(*m_InputView, units.size()).start;
    if (keyCode == kLeftArrowKey)
        caret = CharacterBefore(units, caret);
    else if (keyCode == kRightArrowKey)
        caret = CharacterAfter(units, caret);
    else if (keyCode == kHomeKey)
        caret = 0;
    else if (keyCode == kEndKey)
        caret = units.size();
    m_InputView->selectionStart = static_cast<int32_t>(caret);
    m_InputView->selectionLength = 0;
}

// Returns whether the keyboard took the key. While its input is first responder it takes every
// key, even one that changes nothing.
bool KeyboardDelegate::TypeKey(int keyCode, bool shift)
{
    if (m_InputView == nullptr || !m_InputView->firstResponder)
        return false;
    if (keyCode == kBackspaceKey)
        DeleteSelectionOrCharacter(false);
    else if (keyCode == kDeleteKey)
        DeleteSelectionOrCharacter(true);
    else if (keyCode == kLeftArrowKey || keyCode == kRightArrowKey || keyCode == kHomeKey || keyCode == kEndKey)
        MoveCaret(keyCode);
    else if (keyCode == kReturnKey || keyCode == kKeypadEnterKey)
    {
        if (m_Multiline)
            ReplaceSelection("\n");
        else
            TextFieldShouldReturn();
    }
    else if (keyCode == kEscapeKey)
        TextInputCancel();
    else if (keyCode >= 32 && keyCode < kDeleteKey && !PlatformHost::IsHostTextInputOn())
    {
        // Printable keys are typed here only while host text input is off; while it is on,
        // characters are left to TypeText. Shift affects letters only: 'a' (97) becomes 'A' (65).
        const char typed[2] = {static_cast<char>(shift && keyCode >= 'a' && keyCode <= 'z' ? keyCode - 32 : keyCode), 0};
        ReplaceSelection(typed);
    }
    return true;
}

bool KeyboardDelegate::TypeText(const char* utf8)
{
    if (m_InputView == nullptr || !m_InputView->firstResponder || utf8 == nullptr)
        return false;
    std::string text(utf8);
    // Text that is not empty but converts to nothing was not valid UTF-8.
    if (!text.empty() && ToUtf16(text).empty())
    {
        ErrorString("The keyboard refused typed text that is not UTF-8");
        return false;
    }
    if (!m_Multiline)
    {
        // Reduces each "\r\n" to "\n" first, so that a line break in a single-line field becomes
        // one space and not two.
        for (size_t crlf = text.find("\r\n"); crlf != std::string::npos; crlf = text.find("\r\n", crlf))
            text.erase(crlf, 1);
        std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    }
    // Committed text ends the composition it came from.
    m_Composition = Composition();
    return ReplaceSelection(text.c_str());
}

// Holds the input method's unfinished text apart from the input's own text, which changes only
// when TypeText delivers the result.
void KeyboardDelegate::SetComposition(const char* utf8, int32_t cursor)
{
    if (m_InputView == nullptr || !m_InputView->firstResponder || utf8 == nullptr)
        return;
    std::vector<uint16_t> units = ToUtf16(utf8);
    if (utf8[0] != '\0' && units.empty())
    {
        ErrorString("The keyboard refused an input method's text that is not UTF-8");
        return;
    }
    // Characters to units: a character past the basic plane takes two.
    size_t unit = 0;
    // A cursor of 2 in a surrogate pair followed by "a" becomes unit 3. A cursor beyond the text
    // stops at its end.
    for (int32_t character = 0; character < cursor && unit < units.size(); ++character)
        unit += units[unit] >= 0xD800 && units[unit] <= 0xDBFF && unit + 1 < units.size() ? 2 : 1;
    m_Composition.units = std::move(units);
    m_Composition.cursor = static_cast<int32_t>(unit);
}

// The bridge ------------------------------------------------------------------

namespace
{
// Engine type number to the system keyboard type.
constexpr int64_t kKeyboardTypes[11] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 9, 10};
}

void KeyboardSetParams(int typeNumber, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                       const char* placeholder)
{
    KeyboardRequest request;
    request.text = text;
    request.placeholder = placeholder;
    // Numbers outside 0 to 10 fall back to type 0, which keeps the index inside the table.
    request.keyboardType = kKeyboardTypes[typeNumber >= 0 && typeNumber <= 10 ? typeNumber : 0];
    request.autocorrectionType = autocorrection ? 0 : 1;
    request.keyboardAppearance = alert ? 1 : 0;
    request.multiline = multiline;
    request.secure = secure;
    KeyboardDelegate::Instance().SetKeyboardParams(request);
}

void KeyboardShow()
{
    // Does nothing before a delegate exists; KeyboardSetParams creates it and must be called
    // first.
    if (KeyboardDelegate* keyboard = KeyboardDelegate::InstancePtr())
        keyboard->Show();
}

void KeyboardLostFocus()
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::InstancePtr())
        keyboard->TextInputLostFocus();
}

void KeyboardSetText(const char* text)
{
    KeyboardDelegate::Instance().SetText(text);
}

std::string KeyboardGetText()
{
    return KeyboardDelegate::Instance().GetText();
}

bool KeyboardIsActive()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::InstancePtr();
    return keyboard != nullptr && keyboard->IsActive();
}

bool KeyboardIsDone()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::InstancePtr();
    // True for every ending, so cancelled and lost focus count as done too; KeyboardWasCanceled
    // tells the first apart.
    return keyboard != nullptr && keyboard->GetStatus() != KeyboardDelegate::kEditing;
}

bool KeyboardWasCanceled()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::InstancePtr();
    return keyboard != nullptr && keyboard->GetStatus() == KeyboardDelegate::kCanceled;
}

void KeyboardSetInputHidden(bool hidden)
{
    s_HideInputRequested = hidden;
    s_HideInputChanged = true;
    // An active keyboard changes at once; otherwise the request waits for the next keyboard.
    KeyboardDelegate* keyboard = KeyboardDelegate::InstancePtr();
    if (keyboard != nullptr && keyboard->IsActive())
        keyboard->UpdateInputHidden();
}

bool KeyboardCanGetSelection()
{
    return KeyboardDelegate::InstancePtr() != nullptr;
}

void KeyboardGetSelection(int32_t& start, int32_t& length)
{
    // Set first so that the caller gets an empty selection at 0 when there is no delegate.
    start = 0;
    length = 0;
    if (KeyboardDelegate* keyboard = KeyboardDelegate::InstancePtr())
        keyboard->QuerySelection(start, length);
}

bool KeyboardTakeHostKey(int keyCode, bool pressed)
{
    static bool s_LeftShift = false, s_RightShift = false;
    // Shift is followed on press and release, even with no keyboard present, so its state is right
    // when one opens. It is never reported as taken.
    if (keyCode == kLeftShiftKey || keyCode == kRightShiftKey)
    {
        (keyCode == kLeftShiftKey ? s_LeftShift : s_RightShift) = pressed;
        return false;
    }
    KeyboardDelegate* keyboard = KeyboardDelegate::InstancePtr();
    // Key releases are not taken, even when the press was.
    return pressed && keyboard != nullptr && keyboard->TypeKey(keyCode, s_LeftShift || s_RightShift);
}

void KeyboardTakeHostText(const char* utf8)
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::InstancePtr())
        keyboard->TypeText(utf8);
}

void KeyboardTakeHostComposition(const char* utf8, int cursor)
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::InstancePtr())
        keyboard->SetComposition(utf8, cursor);
}

namespace
{
// Ends an edit in progress when a scene has loaded, before its objects awake.
void LoseKeyboardFocusOnSceneActivation(SceneHandle, AfterLoadQueue&, int)
{
    KeyboardLostFocus();
}
}

void RegisterKeyboardSceneActivation()
{
    GlobalCallbacks::Get().sceneLoadedBeforeAwake.RegisterOnce(&LoseKeyboardFocusOnSceneActivation);
}
