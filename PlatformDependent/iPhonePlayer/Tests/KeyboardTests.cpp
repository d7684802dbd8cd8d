/*
 * Drives the on-screen keyboard without a device. Tests call the free Keyboard functions, as the
 * engine would, and the delegate's own callbacks, as the system would, and then check the text,
 * selection, status and layout. The state sits in one shared delegate plus some static settings,
 * so the fixture resets both after each test. A typical run sets the parameters, shows the
 * keyboard, edits and ends the editing; some effects arrive only when the main task queue is run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Host/MainTaskQueue.h"
#include "PlatformDependent/iPhonePlayer/KeyboardDelegate.h"
#include "PlatformDependent/iPhonePlayer/NativeKeyboard.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class KeyboardTest : public testing::Test
{
protected:
    // Puts back the settings that are not part of the delegate, then destroys it so that the next
    // test starts with a new one. The queue is cleared last, so tasks left by this test do not run
    // in a later one.
    ~KeyboardTest() override
    {
        KeyboardSetInputHidden(false);
        KeyboardDelegate::FinishReorientation();
        KeyboardDelegate::HostView() = KeyboardHostView();
        KeyboardDelegate::Destroy();
        PlatformHost::ClearMainQueue();
    }
    KeyboardDelegate& Keyboard() { return KeyboardDelegate::Instance(); }
};

TEST(KeyboardEmojiTest, EmojiAndKeycapsAreFound)
{
    struct Case
    {
        const char* text;
        bool emoji;
    } cases[] = {
        {"plain text", false},
        {"caf\xC3\xA9", false},
        {"smile \xF0\x9F\x98\x80", true},       // U+1F600
        {"1\xE2\x83\xA3", true},                 // 1 + combining keycap
        {"\xE2\x98\x80", true},                  // U+2600
        {"\xC2\xA9 2024", true},                 // U+00A9
        {"\xE2\x98\x85", false},                 // U+2605, not listed
        {"\xF0\x90\x8D\x88", false},             // U+10348, outside the emoji planes
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextContainsEmoji(c.text), c.emoji) << c.text;
}

TEST_F(KeyboardTest, EditsWithEmojiAreRefusedAsAWhole)
{
    KeyboardSetParams(0, true, false, false, false, "ab", "name");
    EXPECT_TRUE(Keyboard().ReplaceSelection("c"));
    // The plain "d" before the emoji must not slip in either: an edit is taken whole or not at
    // all.
    EXPECT_FALSE(Keyboard().ReplaceSelection("d\xF0\x9F\x98\x80"));
    EXPECT_FALSE(Keyboard().ReplaceSelection("1\xE2\x83\xA3"));
    EXPECT_EQ(KeyboardGetText(), "abc");
    // Starting at -1 shows that the call really writes both values. The caret then stands after
    // the three characters, with nothing selected.
    int32_t start = -1, length = -1;
    KeyboardGetSelection(start, length);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(length, 0);
}

TEST_F(KeyboardTest, StatusFollowsDoneCancelAndLostFocus)
{
    KeyboardSetParams(0, true, false, false, false, "start", nullptr);
    Keyboard().ReplaceSelection(" edited");
    // Cancelling brings back the text the keyboard was opened with.
    Keyboard().TextInputCancel();
    EXPECT_EQ(KeyboardGetText(), "start");
    // A "done" that comes after the cancel does not change the status; canceled also counts as
    // done.
    Keyboard().TextInputDone();
    EXPECT_EQ(Keyboard().GetStatus(), KeyboardDelegate::kCanceled);
    EXPECT_TRUE(KeyboardWasCanceled());
    EXPECT_TRUE(KeyboardIsDone());

    KeyboardSetParams(0, true, true, false, false, "note", nullptr);
    EXPECT_FALSE(KeyboardIsDone());
    Keyboard().ReplaceSelection("s");
    EXPECT_TRUE(Keyboard().TextFieldShouldReturn());
    // Losing the focus ends the editing as done and keeps the edited text, unlike a cancel.
    KeyboardLostFocus();
    EXPECT_EQ(Keyboard().GetStatus(), KeyboardDelegate::kDone);
    EXPECT_EQ(KeyboardGetText(), "notes");
}

TEST_F(KeyboardTest, HiddenInputIsNotForANumberPad)
{
    // The wish to hide the input is set first and weighed against the keyboard type when the
    // parameters arrive; type 4, the number pad, overrides it.
    KeyboardSetInputHidden(true);
    KeyboardSetParams(4, true, false, false, false, "", nullptr);
    EXPECT_FALSE(Keyboard().IsInputHidden());
    KeyboardSetParams(0, true, false, false, false, "", nullptr);
    EXPECT_TRUE(Keyboard().IsInputHidden());
    // The parameters only decide whether the input is hidden; this call carries it over to the
    // return key and the edit view.
    Keyboard().UpdateInputHidden();
    EXPECT_EQ(Keyboard().ActiveInput().returnKeyType, 9);
    EXPECT_TRUE(Keyboard().EditView().hidden);
    // A type outside the table counts as the default type.
    KeyboardSetParams(670, true, false, false, false, "", nullptr);
    EXPECT_TRUE(Keyboard().IsInputHidden());
    EXPECT_EQ(Keyboard().ActiveInput().keyboardType, 0);
}

TEST_F(KeyboardTest, TheEditViewSitsAboveTheKeyboardUntilItLeavesTheView)
{
    KeyboardDelegate::HostView().height = 480;
    KeyboardSetParams(0, true, false, false, false, "", nullptr);
    KeyboardShow();
    // Showing makes the input active, but the edit view waits until the keyboard's frame is known.
    EXPECT_TRUE(Keyboard().EditView().hidden);
    Keyboard().KeyboardDidShow(Rectf(0, 264, 320, 216));
    EXPECT_FALSE(Keyboard().EditView().hidden);
    // The single-line bar is 40 high and rests on the keyboard's top edge at 264, so it starts at
    // 224. The area covers both: 40 + 216 = 256.
    EXPECT_EQ(Keyboard().EditView().frame.y, 264 - 40);
    EXPECT_EQ(Keyboard().ActiveInput().frame.width, 320 - 174);
    Rectf area = Keyboard().QueryArea();
    EXPECT_EQ(area.y, 224);
    EXPECT_EQ(area.height, 256);

    KeyboardDelegate::StartReorientation();
    // A top edge at 480, the height of the view, means the keyboard has left the screen. During a
    // reorientation that is taken as passing and the edit view stays; the same frame afterwards
    // hides it.
    Keyboard().KeyboardDidChangeFrame(Rectf(0, 480, 320, 216));
    EXPECT_FALSE(Keyboard().EditView().hidden);
    KeyboardDelegate::FinishReorientation();
    Keyboard().KeyboardDidChangeFrame(Rectf(0, 480, 320, 216));
    EXPECT_TRUE(Keyboard().EditView().hidden);
    EXPECT_FALSE(KeyboardIsActive());
    area = Keyboard().QueryArea();
    EXPECT_EQ(area.width, 0);
    EXPECT_EQ(area.height, 0);
}

TEST_F(KeyboardTest, AMultiLineEditViewIsShorterOnDenseScreens)
{
    for (float dpi : {326.0f, 160.0f})
    {
        // Set before the parameters and the frame, so the layout finds the new density. Above 300
        // the expected height is 75, otherwise 100.
        KeyboardDelegate::HostView().dpi = dpi;
        KeyboardSetParams(0, true, true, false, false, "", nullptr);
        Keyboard().KeyboardDidShow(Rectf(0, 264, 320, 216));
        EXPECT_EQ(Keyboard().EditView().frame.height, dpi > 300 ? 75 : 100);
    }
}

TEST_F(KeyboardTest, TheEngineKeyboardOpensAtTheNextRepaint)
{
    // Creating the keyboard just leaves a request; the keyboard opens when
    // ApplyPendingKeyboardShow runs.
    NativeKeyboard keyboard("hi", 0, true, false, false, false, "placeholder");
    EXPECT_TRUE(IsKeyboardShowRequested());
    ApplyPendingKeyboardShow();
    EXPECT_FALSE(IsKeyboardShowRequested());
    EXPECT_TRUE(Keyboard().ActiveInput().firstResponder);
    EXPECT_EQ(Keyboard().ActiveInput().placeholder, "placeholder");
    keyboard.SetText(core::string("typed"));
    EXPECT_STREQ(keyboard.GetText().c_str(), "typed");
    // Switching the keyboard off from the engine counts as done, not as canceled.
    keyboard.SetActive(false);
    EXPECT_TRUE(keyboard.IsDone());
    EXPECT_FALSE(keyboard.WasCanceled());
}

TEST_F(KeyboardTest, HostKeysTypeOnlyIntoAFirstResponderAndBackspaceTakesAWholeCharacter)
{
    KeyboardSetParams(0, true, false, false, false, "a\xF0\x9F\x98\x80", nullptr);
    // Not shown yet: the keys are the game's.
    EXPECT_FALSE(KeyboardTakeHostKey('b', true));
    KeyboardShow();
    // Key 8 removes the emoji's four bytes in one step; a bytewise deletion would leave broken
    // UTF-8.
    EXPECT_TRUE(KeyboardTakeHostKey(8, true));
    EXPECT_EQ(KeyboardGetText(), "a");
    // Key 304 acts as shift: "b" arrives as "B" while it is down, and "c" stays small after its
    // release. The key itself, like the releases, is reported as not taken.
    EXPECT_FALSE(KeyboardTakeHostKey(304, true));
    EXPECT_TRUE(KeyboardTakeHostKey('b', true));
    EXPECT_FALSE(KeyboardTakeHostKey('b', false));
    EXPECT_FALSE(KeyboardTakeHostKey(304, false));
    EXPECT_TRUE(KeyboardTakeHostKey('c', true));
    EXPECT_EQ(KeyboardGetText(), "aBc");
    // The host keyboard announces itself in the main queue's next pass.
    EXPECT_TRUE(Keyboard().EditView().hidden);
    PlatformHost::RunDueMainQueueTasks();
    EXPECT_FALSE(Keyboard().EditView().hidden);
    // Key 13 ends the editing of a single-line field at once, so the next key is no longer taken.
    // The keyboard stays active until the queue has run.
    EXPECT_TRUE(KeyboardTakeHostKey(13, true));
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardTakeHostKey('d', true));
    PlatformHost::RunDueMainQueueTasks();
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_EQ(KeyboardGetText(), "aBc");
}

// The typed line edits as a desktop text line: the caret keys move the caret (a character at a time, a surrogate
// pair as one), typing and the deletions act at it.
TEST_F(KeyboardTest, CaretKeysMoveTheCaretThatTypingAndDeletingActAt)
{
    constexpr int kLeft = 276, kRight = 275, kHome = 278, kEnd = 279, kBackspace = 8, kDelete = 127;
    // Carets count UTF-16 units, so the emoji takes two: "a", emoji, "b" ends at 4, two steps left
    // lead to 3 and 1, and the typed "x" leaves the caret at 2. The literals are split before "b"
    // because it would otherwise be read as part of the hex escape.
    const struct
    {
        const char* what;
        // The caret starts at its end.
        const char* text;
        std::vector<int> keys;
        const char* edited;
        int32_t caret;
    } cases[] = {
        {"left, then typing", "hello w", {kBackspace, 'x', kLeft, 'y'}, "hello yx", 7},
        {"right", "abc", {kHome, kRight, kRight, 'x'}, "abxc", 3},
        {"left at the start and right at the end stay", "ab", {kHome, kLeft, kEnd, kRight}, "ab", 2},
        {"home and end", "abc", {kHome, 'x', kEnd, 'y'}, "xabcy", 5},
        {"delete takes the character after the caret", "abc", {kLeft, kLeft, kDelete}, "ac", 1},
        {"delete at the end", "abc", {kDelete}, "abc", 3},
        {"a surrogate pair is one step", "a\xF0\x9F\x98\x80" "b", {kLeft, kLeft, 'x'}, "ax\xF0\x9F\x98\x80" "b", 2},
        {"and one deletion", "a\xF0\x9F\x98\x80" "b", {kHome, kRight, kDelete}, "ab", 1},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.what);
        // Starts each case afresh, with new text and the caret behind it.
        KeyboardSetParams(0, true, false, false, false, test.text, nullptr);
        KeyboardShow();
        for (int key : test.keys)
            EXPECT_TRUE(KeyboardTakeHostKey(key, true));
        EXPECT_EQ(KeyboardGetText(), test.edited);
        int32_t start = -1, length = -1;
        KeyboardGetSelection(start, length);
        EXPECT_EQ(start, test.caret);
        EXPECT_EQ(length, 0);
    }
}

TEST_F(KeyboardTest, TypedTextArrivesWholeAndEmojiOrBrokenTextIsRefusedAsAWhole)
{
    KeyboardSetParams(0, true, false, false, false, "", nullptr);
    EXPECT_FALSE(Keyboard().TypeText("early")) << "no input is first responder yet";
    KeyboardShow();
    struct Case
    {
        const char* typed;
        bool taken;
        const char* text;
    } cases[] = {
        {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", true, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
        {" \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", true,
         "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7"},
        {"\xC3\xA9", true, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7\xC3\xA9"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Keyboard().TypeText(c.typed), c.taken) << c.typed;
        EXPECT_EQ(KeyboardGetText(), c.text);
    }
    KeyboardSetText("a");
    {
        LogCapture log;
        // The first three contain emoji, the second of them as a keycap sequence. The last one
        // ends in the middle of a two-byte character, which is what the logged message is about.
        for (const char* refused : {"b\xF0\x9F\x98\x80", "1\xE2\x83\xA3", "\xE2\x98\x80", "c\xC3"})
            EXPECT_FALSE(Keyboard().TypeText(refused)) << refused;
        EXPECT_TRUE(log.HasMessage("The keyboard refused typed text that is not UTF-8"));
    }
    EXPECT_EQ(KeyboardGetText(), "a");
    // A carriage return with its line feed counts as one break, so the three different breaks turn
    // into one space each.
    EXPECT_TRUE(Keyboard().TypeText("b\r\nc\nd\re"));
    EXPECT_EQ(KeyboardGetText(), "ab c d e") << "the single-line field takes no line breaks";

    KeyboardSetParams(0, true, true, false, false, "", nullptr);
    KeyboardShow();
    KeyboardTakeHostText("one\ntwo");
    EXPECT_EQ(KeyboardGetText(), "one\ntwo") << "the text view keeps them";
    // After this the input no longer takes text, so what the host still delivers is dropped.
    Keyboard().TextInputDone();
    KeyboardTakeHostText("more");
    EXPECT_EQ(KeyboardGetText(), "one\ntwo") << "text after the editing ended goes nowhere";
}

TEST_F(KeyboardTest, ASecondInitializeIsAnError)
{
    // The access creates the delegate, which makes the explicit Initialize below the second one.
    Keyboard();
    LogCapture log;
    KeyboardDelegate::Initialize();
    EXPECT_TRUE(log.HasMessage("[KeyboardDelegate Initialize] called after creating keyboard"));
}
}
