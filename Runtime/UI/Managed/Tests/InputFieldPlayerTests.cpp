// The input field's model in the played player: the text setter filters by
// the line type, the character limit and the validation, fires its event only
// on a change and refreshes the label (masked for passwords, the placeholder
// while empty); the content-type presets and their falling back to Custom;
// each validation's rules character by character; on a platform without an
// on-screen keyboard, editing in place by keys (caret moves, selection,
// deletion and the clipboard).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/IMGUI/GUI.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/UI/Managed/EventSystem.h"
#include "Runtime/UI/Managed/InputField.h"
#include "Runtime/Misc/PlatformIdentity.h"
#include "Runtime/UI/Managed/RawImage.h"
#include "Tests/Support/GameTestScene.h"
#include "Runtime/UI/Managed/Tests/UIPlayerTestScenes.h"
#include "Tests/Support/LogCapture.h"

namespace input_field_test
{
namespace
{
using FenraEngine::GameObject;
using namespace FenraEngine::UI;
using namespace ui_test_scenes;
using Content = InputField::ContentType;
using Validation = InputField::CharacterValidation;

// Shared at file scope because the scene creates the FieldWriter itself, so a test holds no
// instance to read from. Entries stand in the order the events arrived.
std::vector<std::string> s_Changes;

// Writes a greeting into the field on its object when it starts, and records the field's changes.
class FieldWriter : public FenraEngine::ScriptBehaviour
{
public:
    // The listener goes on before the text is written, so the write of "hello" is itself recorded
    // as the first change. With the two steps swapped, a test would start with an empty record.
    void Start()
    {
        auto* field = GetComponent<InputField>();
        // Looked up by name and parameter count, so renaming Record or changing its parameters has
        // to be matched here and in kWriterMethods.
        const orrery::Method* record = orrery::FindMethodInHierarchy(orrery::ClassOf<FieldWriter>(), "Record", 1);
        field->get_onValueChanged()->AddListener(static_cast<FenraEngine::Events::FenraAction<orrery::String*>*>(
            orrery::CreateDelegate(orrery::ClassOf<FenraEngine::Events::FenraAction<orrery::String*>>(), this, record)));
        field->set_text(orrery::String::New("hello"));
    }
    void Record(orrery::String* text) { s_Changes.push_back(text->ToUtf8()); }
};
const orrery::MethodDefinition kWriterMethods[] = {ORRERY_METHOD(FieldWriter, Start), ORRERY_METHOD(FieldWriter, Record)};
// The empty namespace and the name together form the "FieldWriter" that the scene's script
// reference gives after the assembly's name.
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "FieldWriter", ORRERY_CLASS(FieldWriter),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kWriterMethods}};
// Registered without an extension, while the scene and the game's assembly list write the same
// name with ".dll". The three have to be changed together.
const orrery::AssemblyDefinition kAssembly{"InputFieldPlayerTests", kClasses};


// A field with a label of a dynamic font and a raw image as its placeholder; the script writes into it.
class InputFieldPlayerThroughTheDevice : public ::testing::Test
{
protected:
    // Objects are added in dependency order: each JSON text embeds the ids of the objects it
    // refers to, so texture precedes font, font precedes label, and label and placeholder precede
    // the field.
    void SetUp() override
    {
        orrery::RegisterAssembly(kAssembly);
        // The record outlives each fixture, so it is emptied here, before the game starts and
        // FieldWriter adds its "hello". Clearing it after the frames below would lose that entry.
        s_Changes.clear();
        SceneDocument scene;
        const int64_t texture = scene.AddObject(R"({"class": "Texture2D", "fields": {"m_Name": "Field Font Texture"}})");
        const int64_t font = scene.AddObject(R"({"class": "Font", "fontFile": "DejaVuSans.ttf", "fields": {"m_Name": "Field Font",
            "m_FontSize": 16, "m_ConvertCase": -2, "m_FontNames": ["Arial"], "m_Texture": )" +
                                             SceneDocument::Reference(texture) + "}}");
        const auto canvas = scene.AddGameObject(
            "Canvas", {R"({"class": "Canvas", "fields": {"m_Enabled": 1, "m_RenderMode": 0}})", Ui("GraphicRaycaster")});
        // The event system and its input module are what carry the tests' touches and keys to the
        // field. The module is forced active rather than left to decide for itself.
        scene.AddGameObject("EventSystem", {Ui("EventSystems.EventSystem"),
                                            Ui("EventSystems.StandaloneInputModule",
                                                                  R"("m_ForceModuleActive": 1)")});
        const std::string inCanvas = R"({"m_Father": )" + SceneDocument::Reference(canvas.transform) + "}";
        // The order of the components matters: the field below takes components[1] as its text
        // component, which is the Text only as long as the CanvasRenderer comes first.
        const auto label = scene.AddGameObject(
            "Label", {R"({"class": "CanvasRenderer"})", Ui("Text", R"("m_FontData": {"m_Font": )" + SceneDocument::Reference(font) + R"(, "m_FontSize": 14})")},
            inCanvas);
        // Here too the graphic has to stay at index 1, since the field refers to it as its
        // placeholder by that index.
        const auto placeholder =
            scene.AddGameObject("Placeholder", {R"({"class": "CanvasRenderer"})", Ui("RawImage")}, inCanvas);
        // 200 x 40 at the top-left corner, drawn (and hit) by its own raw image.
        const auto field = scene.AddGameObject(
            "Field",
            {R"({"class": "CanvasRenderer"})", Ui("RawImage"),
             Ui("InputField", R"("m_TextComponent": )" + SceneDocument::Reference(label.components[1]) + R"(, "m_Placeholder": )" +
                                  SceneDocument::Reference(placeholder.components[1])),
             SceneDocument::Script("InputFieldPlayerTests.dll:FieldWriter")},
            R"({"m_AnchorMin": {"x": 0, "y": 1}, "m_AnchorMax": {"x": 0, "y": 1}, "m_Pivot": {"x": 0, "y": 1},
                "m_AnchoredPosition": {"x": 0, "y": 0}, "m_SizeDelta": {"x": 200, "y": 40}, "m_Father": )" +
                SceneDocument::Reference(canvas.transform) + "}");
        // All four objects under test are passed by their transform ids, so a new UI object added
        // to the scene has to join this list as well.
        ASSERT_TRUE(m_Game.Build(WithRectTransforms(scene.Text(), {canvas.transform, label.transform, placeholder.transform, field.transform})));
        ASSERT_TRUE(m_Game.Start());
        // By the end of these frames the tests expect FieldWriter to have run, with "hello" in the
        // field, in the label and in s_Changes.
        m_Game.RunFrames(2);
        m_Field = GameObject::Find(orrery::String::New("Field"))->GetComponent<InputField>();
        m_Label = GameObject::Find(orrery::String::New("Label"))->GetComponent<Text>();
        m_Placeholder = GameObject::Find(orrery::String::New("Placeholder"))->GetComponent<RawImage>();
        ASSERT_NE(m_Field, nullptr);
    }
    // The game stops before the log is examined, so whatever is logged during shutdown is examined
    // too. This applies to every test built on the fixture, including those of the derived one.
    void TearDown() override
    {
        m_Game.Stop();
        ExpectNoErrors(m_Log);
    }

    // Reads the field's real text. For passwords it differs from the label, which holds only the
    // mask.
    std::string TextOf() { return m_Field->get_text()->ToUtf8(); }
    void SetText(const std::string& text) { m_Field->set_text(orrery::String::New(text.c_str())); }
    // The text entered character by character as the setter validates it.
    std::string Entered(Validation validation, const std::string& typed)
    {
        // Emptied before the validation changes, so that every call starts from the same state and
        // nothing an earlier call entered is left to mix with the new rules.
        m_Field->set_text(orrery::String::New(""));
        m_Field->set_characterValidation(validation);
        SetText(typed);
        return TextOf();
    }
    // Asks about one character without entering it: the result is the character to insert,
    // possibly altered, or '\0' for a refusal. The validation is written straight into the member,
    // which passes by the setter and its side effects. The text is the caller's, but the selection
    // consulted is the field's own, so the caret members have to be set beforehand where they
    // matter.
    char16_t Check(Validation validation, const char* text, int32_t pos, char16_t ch)
    {
        m_Field->m_CharacterValidation = validation;
        return m_Field->Validate(orrery::String::New(text), pos, ch);
    }

    // Declared ahead of m_Game, so it is constructed before the game and destroyed after it, and
    // covers the game's whole lifetime.
    LogCapture m_Log;
    GameTestScene m_Game{{"InputFieldPlayerTests.dll"}};
    // These three point at objects of the running scene, found by SetUp. The fixture does not own
    // them, and they are of no use once the game has stopped.
    InputField* m_Field = nullptr;
    Text* m_Label = nullptr;
    RawImage* m_Placeholder = nullptr;
};

TEST_F(InputFieldPlayerThroughTheDevice, TheTextSetterFiltersAnnouncesAndRefreshesTheLabel)
{
    EXPECT_EQ(s_Changes, (std::vector<std::string>{"hello"})) << "written from a script";
    EXPECT_EQ(m_Label->get_text()->ToUtf8(), "hello");
    EXPECT_FALSE(m_Placeholder->get_enabled());

    // The setter compares before it announces: the record still holds the single entry from the
    // script's write.
    SetText("hello");
    EXPECT_EQ(s_Changes.size(), 1u) << "the same text again";
    // Null is taken as the empty string. That is a change from "hello", so it fires the event with
    // "" and brings the placeholder back.
    m_Field->set_text(nullptr);
    EXPECT_EQ(TextOf(), "");
    EXPECT_EQ(s_Changes.back(), "");
    EXPECT_TRUE(m_Placeholder->get_enabled()) << "the placeholder while empty";

    // Both '\n' and '\r' are dropped rather than turned into spaces, so eight characters become
    // the six of "onetwo".
    SetText("one\ntwo\r");
    EXPECT_EQ(TextOf(), "onetwo") << "a single line keeps no line breaks";
    m_Field->set_characterLimit(3);
    SetText("abcdef");
    EXPECT_EQ(TextOf(), "abc");
    // The limit of 3 from above still holds and counts the characters examined, not those
    // accepted: 'a', '1' and 'b' are looked at, only '1' passes, and the 2 and 3 are never
    // reached.
    m_Field->set_characterValidation(Validation::Integer);
    SetText("a1b2c3");
    EXPECT_EQ(TextOf(), "1") << "only the first three are examined";
    // Negative limits are clamped to 0, which means no limit: the six letters of "secret" below go
    // in whole.
    m_Field->set_characterLimit(-4);
    EXPECT_EQ(m_Field->get_characterLimit(), 0);

    // This preset also resets the validation to None. Under the Integer validation set above,
    // every letter of "secret" would be refused.
    m_Field->set_contentType(Content::Password);
    SetText("secret");
    EXPECT_EQ(m_Label->get_text()->ToUtf8(), "******");
    // Changing the mask character redraws the label at once, with no new text written.
    m_Field->set_asteriskChar(u'#');
    EXPECT_EQ(m_Label->get_text()->ToUtf8(), "######");
}

TEST_F(InputFieldPlayerThroughTheDevice, ContentTypesSetTheirPresetsAndOtherChangesMakeThemCustom)
{
    // Each row gives a content type and the input type, keyboard and validation that choosing it
    // must set. Custom has no row, since it is the state a field falls to when its settings leave
    // a preset.
    const struct
    {
        Content content;
        InputField::InputType input;
        FenraEngine::TouchScreenKeyboardType keyboard;
        Validation validation;
    } presets[] = {
        {Content::Standard, InputField::InputType::Standard, FenraEngine::TouchScreenKeyboardType::Default, Validation::None},
        {Content::Autocorrected, InputField::InputType::AutoCorrect, FenraEngine::TouchScreenKeyboardType::Default, Validation::None},
        {Content::IntegerNumber, InputField::InputType::Standard, FenraEngine::TouchScreenKeyboardType::NumberPad, Validation::Integer},
        {Content::DecimalNumber, InputField::InputType::Standard, FenraEngine::TouchScreenKeyboardType::NumbersAndPunctuation,
         Validation::Decimal},
        {Content::Alphanumeric, InputField::InputType::Standard, FenraEngine::TouchScreenKeyboardType::ASCIICapable,
         Validation::Alphanumeric},
        {Content::Name, InputField::InputType::Standard, FenraEngine::TouchScreenKeyboardType::NamePhonePad, Validation::Name},
        {Content::EmailAddress, InputField::InputType::Standard, FenraEngine::TouchScreenKeyboardType::EmailAddress,
         Validation::EmailAddress},
        {Content::Password, InputField::InputType::Password, FenraEngine::TouchScreenKeyboardType::Default, Validation::None},
        {Content::Pin, InputField::InputType::Password, FenraEngine::TouchScreenKeyboardType::NumberPad, Validation::Integer},
    };
    for (const auto& preset : presets)
    {
        // Starting each round from a multi-line type shows which presets force a single line; from
        // a single-line start, forcing it and leaving it alone would look the same.
        m_Field->set_lineType(InputField::LineType::MultiLineNewline);
        m_Field->set_contentType(preset.content);
        EXPECT_EQ(m_Field->get_inputType(), preset.input) << int(preset.content);
        EXPECT_EQ(m_Field->get_keyboardType(), preset.keyboard) << int(preset.content);
        EXPECT_EQ(m_Field->get_characterValidation(), preset.validation) << int(preset.content);
        // Only these two presets leave the line type as it was. The others put the field back to a
        // single line, so get_multiLine turns false for them.
        const bool keepsLines = preset.content == Content::Standard || preset.content == Content::Autocorrected;
        EXPECT_EQ(m_Field->get_multiLine(), keepsLines) << int(preset.content);
        // The label follows the line type: 0 wraps at its edge, and 1 lets a single line run on
        // past it.
        EXPECT_EQ(m_Label->m_FontData->get_horizontalOverflow(), keepsLines ? 0 : 1) << "multi-line wraps";
        // Back to Custom, so the line type written at the top of the next round is not set against
        // the preset just tested.
        m_Field->set_contentType(Content::Custom);
    }
    m_Field->set_contentType(Content::Pin);
    // Pin requires the Password input type, so any other input type contradicts the preset and
    // turns the content type into Custom.
    m_Field->set_inputType(InputField::InputType::Standard);
    EXPECT_EQ(m_Field->get_contentType(), Content::Custom);
    m_Field->set_contentType(Content::Autocorrected);
    m_Field->set_lineType(InputField::LineType::MultiLineSubmit);
    EXPECT_EQ(m_Field->get_contentType(), Content::Autocorrected) << "kept by a line change";
    // Name insists on a single line, so the very line change that Autocorrected tolerated above
    // makes this one Custom.
    m_Field->set_contentType(Content::Name);
    m_Field->set_lineType(InputField::LineType::MultiLineSubmit);
    EXPECT_EQ(m_Field->get_contentType(), Content::Custom);

    // This keyboard type is stored as given, but it also logs a message naming it by its number,
    // 8. TearDown examines the same log, so that message must not count as an error.
    m_Field->set_keyboardType(FenraEngine::TouchScreenKeyboardType::AlternateDefault);
    EXPECT_EQ(m_Field->get_keyboardType(), FenraEngine::TouchScreenKeyboardType::AlternateDefault) << "kept";
    EXPECT_TRUE(m_Log.HasMessage("keyboard type 8"));
}

TEST_F(InputFieldPlayerThroughTheDevice, EachValidationAcceptsItsCharacters)
{
    // The rows show characters altered as well as refused. Name raises the first letter of each
    // word and lowers the rest, so "MARY" gives "Mary"; it keeps one space of two, and drops the
    // space after an apostrophe, so "o' x" gives "O'x". Integer refuses a dash past the start and
    // a dot anywhere but keeps the digits around them: "-12-3.4" gives "-1234". Decimal lets one
    // dot through, so ".5.2" gives ".52".
    const struct
    {
        Validation validation;
        const char* typed;
        const char* entered;
    } typing[] = {
        {Validation::Name, "john smith", "John Smith"},    {Validation::Name, "O'Neil", "O'Neil"},
        {Validation::Name, "ann  lee", "Ann Lee"},         {Validation::Name, "o' x", "O'x"},
        {Validation::Name, "MARY", "Mary"},                {Validation::EmailAddress, "a@b@c", "a@bc"},
        {Validation::EmailAddress, "a..b", "a.b"},         {Validation::EmailAddress, "x+y_z@q.r", "x+y_z@q.r"},
        {Validation::Alphanumeric, "a-b_1 C", "ab1C"},     {Validation::Integer, "-12-3.4", "-1234"},
        {Validation::Decimal, ".5.2", ".52"},              {Validation::Decimal, "-1.25", "-1.25"},
    };
    for (const auto& test : typing)
        EXPECT_EQ(Entered(test.validation, test.typed), test.entered) << int(test.validation) << " " << test.typed;

    // A dash in front of a leading dash only replaces a selected one.
    m_Field->m_CaretPosition = m_Field->m_CaretSelectPosition = 0;
    EXPECT_EQ(Check(Validation::Integer, "-5", 0, u'-'), u'\0');
    // Now the selection runs from 0 to 1 and covers the old dash. Typing would replace it, so the
    // new dash is accepted.
    m_Field->m_CaretSelectPosition = 1;
    EXPECT_EQ(Check(Validation::Integer, "-5", 0, u'-'), u'-');
    EXPECT_EQ(Check(Validation::Integer, "", 0, u'-'), u'-');
    EXPECT_EQ(Check(Validation::Integer, "5", 1, u'.'), u'\0');
    EXPECT_EQ(Check(Validation::Decimal, "", 0, u'.'), u'.');
    // Position 1 lies between the 'a' and the dot. The character before it is harmless, so the
    // refusal comes from the one after: both neighbours count when looking for a double dot.
    EXPECT_EQ(Check(Validation::EmailAddress, "a.", 1, u'.'), u'\0');
    EXPECT_EQ(Check(Validation(7), "", 0, u'a'), u'\0') << "an unknown validation rejects everything";
    // Left to the end because a disabled field passes everything through unchanged, even an 'x'
    // under Integer, and would spoil any check after it.
    m_Field->set_enabled(false);
    EXPECT_EQ(Check(Validation::Integer, "", 0, u'x'), u'x') << "a disabled field validates nothing";
}


// A tap on the field focuses it and opens the on-screen keyboard; keys typed into the keyboard
// enter the field's text through its validation; return ends the edit with the end-edit event.
TEST_F(InputFieldPlayerThroughTheDevice, ATappedFieldOpensTheKeyboardAndTypedKeysEnterValidatedText)
{
    m_Field->set_contentType(Content::IntegerNumber);
    // Removes the "hello" the script wrote, so the text at the end consists of typed characters
    // alone.
    m_Field->set_text(orrery::String::New(""));
    // The frame numbers count from the game's present frame. The touch at (60, 20) falls inside
    // the 200 x 40 field, and the first key waits until frame 5 so that the field is focused and
    // the keyboard open by then.
    InputScript typing = At(m_Game.FrameCount(), {{1, "touch began 0 60 20"},
                                                  {2, "touch ended 0 60 20"},
                                                  {5, "key down 1"},
                                                  {6, "key up 1"},
                                                  {7, "key down a"},
                                                  {8, "key up a"},
                                                  {9, "key down 2"},
                                                  {10, "key up 2"}});
    // Twelve frames carry the run past the last event, at frame 10, so its effect has arrived
    // before the checks.
    m_Game.RunFrames(12, typing);
    EXPECT_TRUE(m_Field->get_isFocused());
    EXPECT_NE(m_Field->m_Keyboard, nullptr) << "the on-screen keyboard opened on focus";
    EXPECT_EQ(TextOf(), "12") << "the letter is refused";
    EXPECT_EQ(m_Label->get_text()->ToUtf8(), "12");
    // Sent as a script of its own, so that focus and text can be checked while the edit is still
    // open.
    InputScript done = At(m_Game.FrameCount(), {{1, "key down return"}, {2, "key up return"}});
    m_Game.RunFrames(4, done);
    EXPECT_FALSE(m_Field->get_isFocused()) << "return ends the edit";
    EXPECT_EQ(TextOf(), "12");
}

// Keys typed into the on-screen keyboard enter the field's text through each content type's validation.
TEST_F(InputFieldPlayerThroughTheDevice, TypedKeysEnterTextThroughEachContentTypesValidation)
{
    // What is entered and what the label shows differ only for Pin and Password, whose text stays
    // readable to code while the label shows one asterisk per character. Keys are single
    // characters, so every row can be typed one key at a time.
    const struct
    {
        Content content;
        const char* keys;
        const char* entered;
        const char* shown;
    } typing[] = {
        {Content::Standard, "a-1 b", "a-1 b", "a-1 b"},     {Content::Alphanumeric, "a-1 b", "a1b", "a1b"},
        {Content::Name, "jo hn", "Jo Hn", "Jo Hn"},         {Content::EmailAddress, "a@b@c..d", "a@bc.d", "a@bc.d"},
        {Content::DecimalNumber, "1.2.3a", "1.23", "1.23"}, {Content::IntegerNumber, "-1-2.", "-12", "-12"},
        {Content::Pin, "12a3", "123", "***"},               {Content::Password, "ab", "ab", "**"},
    };
    for (const auto& test : typing)
    {
        m_Field->set_contentType(test.content);
        // All rows share one field, so the text of the row before has to go first.
        m_Field->set_text(orrery::String::New(""));
        std::vector<std::pair<int, std::string>> events = {{1, "touch began 0 60 20"}, {2, "touch ended 0 60 20"}};
        // Keys begin at frame 5, after the tap, and each takes two frames, down and then up. For
        // "ab" that is 5 and 6, then 7 and 8, return at 9 and 10, and a run of 12 frames.
        int frame = 5;
        for (const char* key = test.keys; *key != 0; ++key, frame += 2)
        {
            // The space bar goes by its name in the input script; the other keys used here are
            // named by their own character.
            const std::string name = *key == ' ' ? "space" : std::string(1, *key);
            events.push_back({frame, "key down " + name});
            events.push_back({frame + 1, "key up " + name});
        }
        events.push_back({frame, "key down return"});
        events.push_back({frame + 1, "key up return"});
        InputScript script = At(m_Game.FrameCount(), events);
        m_Game.RunFrames(frame + 3, script);
        // Ending the edit matters for the next row too, which taps the field to focus it afresh.
        EXPECT_FALSE(m_Field->get_isFocused()) << int(test.content) << ": return ends the edit";
        EXPECT_EQ(TextOf(), test.entered) << int(test.content) << " typed " << test.keys;
        EXPECT_EQ(m_Label->get_text()->ToUtf8(), test.shown) << int(test.content);
    }
}

// The same field on a platform that has no on-screen keyboard (its number is
// among those the keyboard's support test refuses): a tap focuses it and the
// field edits its text in place by the keys it is sent.
class InPlaceEditingPlayerThroughTheDevice : public InputFieldPlayerThroughTheDevice
{
protected:
    static constexpr int kPlatformWithoutKeyboard = 18;

    void SetUp() override
    {
        // The platform is switched before the base SetUp, so the scene is built and started with
        // it already in force.
        SetRuntimePlatform(kPlatformWithoutKeyboard);
        InputFieldPlayerThroughTheDevice::SetUp();
    }
    void TearDown() override
    {
        // The game is shut down on the platform it ran on, and only then is the usual number
        // restored. Left unrestored, the setting would carry over into tests that expect an
        // on-screen keyboard.
        InputFieldPlayerThroughTheDevice::TearDown();
        SetRuntimePlatform(kRuntimePlatform);
    }

    // Focusing also selects the whole text, so a key sent straight after a tap acts on that
    // selection and not on a bare caret.
    void Tap()
    {
        InputScript tap = At(m_Game.FrameCount(), {{1, "touch began 0 60 20"}, {2, "touch ended 0 60 20"}});
        m_Game.RunFrames(4, tap);
    }

    // Presses each key ("left", "shift+home", "left ctrl+c") and lets it go, one event a frame.
    void PressKeys(const std::vector<std::string>& keys)
    {
        std::vector<std::pair<int, std::string>> events;
        int frame = 1;
        for (const std::string& key : keys)
        {
            // Splits at the first plus: "left ctrl+c" gives the modifier "left ctrl" and the key
            // "c", while a plain "home" has no modifier.
            const size_t plus = key.find('+');
            const std::string modifier = plus == std::string::npos ? "" : key.substr(0, plus);
            const std::string name = plus == std::string::npos ? key : key.substr(plus + 1);
            // The modifier goes down a frame before the key and comes up a frame after it, so it
            // is held for the whole press. One combination therefore takes four frames, a plain
            // key two.
            if (!modifier.empty())
                events.push_back({frame++, "key down " + modifier});
            events.push_back({frame++, "key down " + name});
            events.push_back({frame++, "key up " + name});
            if (!modifier.empty())
                events.push_back({frame++, "key up " + modifier});
        }
        InputScript script = At(m_Game.FrameCount(), events);
        // By now frame is one past the last event. For a single "left" the events fall on frames 1
        // and 2, frame is 3, and four frames are run.
        m_Game.RunFrames(frame + 1, script);
    }
};

TEST_F(InPlaceEditingPlayerThroughTheDevice, KeysEditTheFocusedFieldsTextInPlace)
{
    // A guard for the rest of the test: with a keyboard available, the tap would open it and the
    // keys would not be edited in place.
    ASSERT_FALSE(FenraEngine::TouchScreenKeyboard::get_isSupported());
    Tap();
    ASSERT_TRUE(m_Field->get_isFocused());
    EXPECT_EQ(m_Field->m_Keyboard, nullptr) << "no on-screen keyboard";
    // Selecting all puts the anchor at the end of "hello" and the moving end at its start, the
    // same order that ctrl+a gives in the table below.
    EXPECT_EQ(m_Field->get_selectionAnchorPosition(), 5) << "focus selects all";
    EXPECT_EQ(m_Field->get_selectionFocusPosition(), 0);

    // Each row goes from a text and selection, through some keys, to the text, selection and
    // clipboard expected afterwards. The anchor stays put while shift moves the focus: from 5, 5
    // two shifted lefts give 5, 3. Without shift a selection collapses to its lower or upper end
    // whichever way it was made, so left from 2, 7 gives 2, 2 and right from 7, 2 gives 7, 7.
    // Copying with nothing selected empties the clipboard instead of leaving "clip".
    const struct
    {
        const char* what;
        const char* text;
        int anchor, focus;
        std::vector<std::string> keys;
        const char* edited;
        int editedAnchor, editedFocus;
        // The clipboard afterwards (it holds "clip" before).
        const char* clipboard;
    } cases[] = {
        {"left", "hello world", 5, 5, {"left"}, "hello world", 4, 4, "clip"},
        {"right", "hello world", 5, 5, {"right", "right"}, "hello world", 7, 7, "clip"},
        {"left at the start", "hello world", 0, 0, {"left"}, "hello world", 0, 0, "clip"},
        {"right at the end", "hello world", 11, 11, {"right"}, "hello world", 11, 11, "clip"},
        {"left collapses a selection", "hello world", 2, 7, {"left"}, "hello world", 2, 2, "clip"},
        {"right collapses a selection", "hello world", 7, 2, {"right"}, "hello world", 7, 7, "clip"},
        {"ctrl left to the word's start", "hello world", 11, 11, {"left ctrl+left"}, "hello world", 6, 6, "clip"},
        {"ctrl right past the word", "hello world", 0, 0, {"left ctrl+right"}, "hello world", 6, 6, "clip"},
        {"shift left selects", "hello world", 5, 5, {"left shift+left", "left shift+left"}, "hello world", 5, 3, "clip"},
        {"shift right selects", "hello world", 5, 5, {"right shift+right"}, "hello world", 5, 6, "clip"},
        {"home", "hello world", 5, 5, {"home"}, "hello world", 0, 0, "clip"},
        {"end", "hello world", 5, 5, {"end"}, "hello world", 11, 11, "clip"},
        {"shift home keeps the anchor", "hello world", 5, 5, {"left shift+home"}, "hello world", 5, 0, "clip"},
        {"shift end keeps the anchor", "hello world", 2, 2, {"left shift+end"}, "hello world", 2, 11, "clip"},
        {"backspace", "hello world", 5, 5, {"backspace"}, "hell world", 4, 4, "clip"},
        {"backspace at the start", "hello world", 0, 0, {"backspace"}, "hello world", 0, 0, "clip"},
        {"backspace deletes a selection", "hello world", 0, 6, {"backspace"}, "world", 0, 0, "clip"},
        {"delete", "hello world", 5, 5, {"delete"}, "helloworld", 5, 5, "clip"},
        {"delete at the end", "hello world", 11, 11, {"delete"}, "hello world", 11, 11, "clip"},
        {"delete deletes a selection", "hello world", 11, 5, {"delete"}, "hello", 5, 5, "clip"},
        {"typing replaces a selection", "hello world", 6, 11, {"x"}, "hello x", 7, 7, "clip"},
        {"ctrl a selects all", "hello world", 3, 3, {"left ctrl+a"}, "hello world", 11, 0, "clip"},
        {"ctrl c copies", "hello world", 0, 5, {"left ctrl+c"}, "hello world", 0, 5, "hello"},
        {"ctrl c without a selection", "hello world", 3, 3, {"left ctrl+c"}, "hello world", 3, 3, ""},
        {"ctrl x cuts", "hello world", 0, 6, {"left ctrl+x"}, "world", 0, 0, "hello "},
        {"ctrl v pastes", "hello world", 6, 6, {"left ctrl+v"}, "hello clipworld", 10, 10, "clip"},
        {"ctrl v over a selection", "hello world", 6, 11, {"left ctrl+v"}, "hello clip", 10, 10, "clip"},
        {"shift selection, then cut", "hello world", 11, 11, {"left shift+left", "left shift+left", "left ctrl+x"},
         "hello wor", 9, 9, "ld"},
        {"a letter without ctrl types", "hello world", 11, 11, {"c"}, "hello worldc", 12, 12, "clip"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.what);
        // The text goes in before the positions, because they are indices into it.
        SetText(test.text);
        m_Field->set_selectionAnchorPosition(test.anchor);
        m_Field->set_selectionFocusPosition(test.focus);
        // Refilled for every row, since the copying and cutting rows overwrite it and a later
        // paste counts on "clip".
        FenraEngine::GUIUtility::set_systemCopyBuffer(orrery::String::New("clip"));
        // Cleared only after SetText, which fires the event itself. Otherwise that entry would
        // pass for one caused by the keys.
        s_Changes.clear();
        PressKeys(test.keys);
        // One tap serves the whole table, so a row that lost the focus would make the rest
        // meaningless; the test stops there.
        ASSERT_TRUE(m_Field->get_isFocused());
        EXPECT_EQ(TextOf(), test.edited);
        EXPECT_EQ(m_Field->get_selectionAnchorPosition(), test.editedAnchor);
        EXPECT_EQ(m_Field->get_selectionFocusPosition(), test.editedFocus);
        EXPECT_EQ(FenraEngine::GUIUtility::get_systemCopyBuffer()->ToUtf8(), test.clipboard);
        // Checks whether any event came, not how many: moving the caret must stay silent, while a
        // row that alters the text must have announced it.
        EXPECT_EQ(s_Changes.empty(), std::string(test.text) == test.edited) << "a value-changed event for each edit";
    }
}

// A password field copies nothing but still cuts; escape restores the text that editing began with and return
// ends the edit.
TEST_F(InPlaceEditingPlayerThroughTheDevice, PasswordsCopyNothingAndEscapeOrReturnEndsTheEdit)
{
    m_Field->set_contentType(Content::Password);
    Tap();
    ASSERT_TRUE(m_Field->get_isFocused());
    FenraEngine::GUIUtility::set_systemCopyBuffer(orrery::String::New("clip"));
    // The tap selected all of "hello", so there is something to copy. The clipboard still ends up
    // empty, neither keeping "clip" nor receiving the password.
    PressKeys({"left ctrl+c"});
    EXPECT_EQ(FenraEngine::GUIUtility::get_systemCopyBuffer()->ToUtf8(), "");
    PressKeys({"left ctrl+x"});
    EXPECT_EQ(TextOf(), "") << "the selection is cut";
    // By the time of the escape the text is "ab". What returns is the "hello" present when the tap
    // began the edit, not the empty text left by the cut.
    PressKeys({"a", "b", "escape"});
    EXPECT_FALSE(m_Field->get_isFocused()) << "escape ends the edit";
    EXPECT_EQ(TextOf(), "hello") << "and restores the text";

    Tap();
    ASSERT_TRUE(m_Field->get_isFocused());
    // The tap has selected everything again, so "end" comes first to collapse the selection.
    // Without it the x would replace "hello" instead of following it.
    PressKeys({"end", "x", "return"});
    EXPECT_FALSE(m_Field->get_isFocused()) << "return ends the edit";
    EXPECT_EQ(TextOf(), "hellox");
    EXPECT_EQ(m_Label->get_text()->ToUtf8(), "******");
}
}
}

namespace input_field_test
{
namespace
{
// The focused field's label and placeholder destroyed mid-edit: the keys that follow, the caret's blinking and the
// end of the edit go on without a crash.
TEST_F(InPlaceEditingPlayerThroughTheDevice, ALabelDestroyedMidEditLeavesTheFieldHarmless)
{
    Tap();
    ASSERT_TRUE(m_Field->get_isFocused());
    // Both objects are gone at once, before the next frame, while the field is still focused. From
    // here on m_Label and m_Placeholder refer to destroyed objects, so only m_Field may be used.
    FenraEngine::Object::DestroyImmediate(m_Label->get_gameObject());
    FenraEngine::Object::DestroyImmediate(m_Placeholder->get_gameObject());
    // The sequence passes through typing, moving the caret, selecting, deleting and submitting,
    // each of which could reach for the label.
    PressKeys({"a", "left", "left shift+home", "backspace", "b", "return"});
    // Goes on well past the return, so that work repeated from frame to frame also gets to run
    // without the label. TearDown then examines the log for errors from any of it.
    m_Game.RunFrames(30);
    EXPECT_FALSE(m_Field->get_isFocused());
}
}
}
