/*
 * Builds a goal review scene as serialized text, starts it in a test game and drives it for the
 * tests. The helpers add objects to the document and hand back reference text, which later objects
 * splice into their own fields, so the parts are written from the leaves up: goals before levels,
 * rows before the list, the review before its page. Start then loads the text, looks up the live
 * page and review, and wires by pointer the links the text cannot hold. The other methods work on
 * those pointers or find buttons by name, so they need a Start that returned true.
 */
#include "Game/UI/Tests/GoalReviewScene.h"

#include <gtest/gtest.h>

#include "Game/Flow/Tests/DialogScene.h"
#include "Game/UI/PagePanel.h"
#include "Game/UI/UITweenButton.h"
#include "Game/Util/GameTexts.h"
#include "Kits/UIKit/Controls.h"
#include "Kits/UIKit/EventCamera.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"

namespace goal_review_test
{
namespace
{
using FenraEngine::GameObject;

std::string Ref(int64_t id)
{
    return SceneDocument::Reference(id);
}

// Kit classes are named with their library and namespace, so "Label" becomes
// "FenraUI.dll:FenraUI.Label"; the game's own scripts go by their bare class name. The fields are
// the inside of a JSON object, without the outer braces.
std::string KitPart(const std::string& kind, const std::string& fields = "")
{
    return SceneDocument::Script("FenraUI.dll:FenraUI." + kind, fields);
}

// A game object with a tick-off button in its button set; a goal row also has its label and row component.
SceneDocument::Placed AddTicked(SceneDocument& scene, const std::string& name, bool row, const std::string& transform)
{
    // The ids are worked out before the object is written, because its components refer to each
    // other. An object takes the next id, its transform the one after, and its components follow
    // from +2 in list order. With a next id of 10, a row's label is 12, its row component 13 and
    // its tick button 14; a pip's tick button is 12. A component added ahead of these shifts the
    // numbers.
    const int64_t firstComponent = scene.NextID() + 2;
    std::vector<std::string> components;
    if (row)
    {
        components.push_back(KitPart("Label"));
        components.push_back(SceneDocument::Script("UIListRow", R"("label": )" + Ref(firstComponent)));
    }
    // Counted from the components pushed so far, so this must be read just before the tick button
    // itself is pushed.
    const int64_t tick = firstComponent + static_cast<int64_t>(components.size());
    components.push_back(SceneDocument::Script("UITweenButton", R"("name": "Tick", "duration": )" + std::to_string(kTickSeconds)));
    components.push_back(SceneDocument::Script("UITweenButtonSet", R"("buttons": [)" + Ref(tick) + "]"));
    return scene.AddGameObject(name, components, transform);
}

// Adds three goals of kind 3, named by the prefix and an index (A0, A1, A2), and returns their
// references separated by commas. The caller supplies the brackets.
std::string Goals(SceneDocument& scene, const std::string& prefix)
{
    std::string goals;
    for (int g = 0; g < 3; ++g)
        goals += (g == 0 ? "" : ", ") +
                 Ref(scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "Goal", "m_Name": ")" + prefix +
                                     std::to_string(g) + R"(", "kind": 3}})"));
    return goals;
}

// The goals are written while the argument is evaluated, so they are in the document before the
// level that refers to them.
std::string Level(SceneDocument& scene, const std::string& prefix)
{
    return Ref(scene.AddObject(SceneDocument::Script("GoalLevel", R"("goals": [)" + Goals(scene, prefix) + "]")));
}
}

bool GoalReviewScene::Start(bool alternate)
{
    SceneDocument scene;
    scene.AddGameObject("UI Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "orthographic": true, "orthographic size": 1}})",
                         KitPart("EventCamera")},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})");
    scene.AddGameObject("Time", {SceneDocument::Script("TimeScaleController")});
    scene.AddGameObject("Flow", {SceneDocument::Script("GameController"), SceneDocument::Script("RunStats"),
                                 SceneDocument::Script("ScoreManager")});
    const std::string levels = Level(scene, "A") + ", " + Level(scene, "B");
    // The two normal levels are present in both modes. The alternate mode adds a set mode of 1 and
    // a second table holding the single level C, whose objects are likewise written before the
    // manager.
    scene.AddGameObject("Goals", {SceneDocument::Script("GoalManager", R"("levels": [)" + levels + "]" +
                                                                            (alternate ? R"(, "setMode": 1, "alternateLevels": [)" +
                                                                                             Level(scene, "C") + "]"
                                                                                       : ""))});
    scene.AddGameObject("Pages", {SceneDocument::Script("UIPages")});
    Game::flow_test::AddDialog(scene);

    std::string characters;
    // Rider 0 unlocks at level 0, rider 1 at 2 and rider 2 at 4. Rider 1 alone is marked
    // alternate, and the alternate unlock level is 9 for all three, above any level these tables
    // reach.
    const int unlockLevels[] = {0, 2, 4};
    for (int i = 0; i < 3; ++i)
    {
        const std::string n = std::to_string(i);
        // The stats are an object of their own, written first so that the character component can
        // refer to them; the set then lists the character components, not their game objects.
        const int64_t stats = scene.AddObject(SceneDocument::Script(
            "CharacterStats", R"("nameKey": "Rider)" + n + R"(", "iconName": "RiderIcon)" + n + R"(", "panelSpriteName": "RiderTeaser)" +
                                  n + R"(", "descriptionKey": "RiderAbout)" + n + R"(", "alternate": )" + (i == 1 ? "1" : "0") +
                                  R"(, "unlockLevel": )" + std::to_string(unlockLevels[i]) + R"(, "alternateUnlockLevel": 9)"));
        characters += (i == 0 ? "" : ", ") +
                      Ref(scene.AddGameObject("Rider" + n, {SceneDocument::Script("Character", R"("stats": )" + Ref(stats))}).components[0]);
    }
    scene.AddGameObject("Characters", {SceneDocument::Script("CharacterSet", R"("characters": [)" + characters + "]")});
    // Boost and Shield ask for goal level 1 and Wings for level 2. Magnet carries a level of 1
    // too, but with its requirement flag at 0, which sets it apart from the articles tied to a
    // level.
    scene.AddGameObject("Store", {SceneDocument::Script("StoreCatalog", R"("items": [
        {"titleKey": "Boost", "descriptionKey": "BoostAbout", "iconSpriteName": "BoostIcon", "requiresGoalLevel": 1, "requiredGoalLevel": 1},
        {"titleKey": "Magnet", "descriptionKey": "MagnetAbout", "iconSpriteName": "MagnetIcon", "requiresGoalLevel": 0, "requiredGoalLevel": 1},
        {"titleKey": "Shield", "descriptionKey": "ShieldAbout", "iconSpriteName": "ShieldIcon", "requiresGoalLevel": 1, "requiredGoalLevel": 1},
        {"titleKey": "Wings", "descriptionKey": "WingsAbout", "iconSpriteName": "WingsIcon", "requiresGoalLevel": 1, "requiredGoalLevel": 2}])")});

    const auto rows = scene.AddGameObject("Goal Rows", {});
    // The rows are children of the container's transform, which is also what the list gets as its
    // container. The pips have no parent and are handed to the list one by one as level markers.
    for (int i = 0; i < 3; ++i)
        AddTicked(scene, "Row" + std::to_string(i), true, R"({"m_Father": )" + Ref(rows.transform) + "}");
    std::string pips;
    for (int i = 0; i < 3; ++i)
        pips += (i == 0 ? "" : ", ") + std::string(R"({"gameObject": )") +
                Ref(AddTicked(scene, "Pip" + std::to_string(i), false, "{}").gameObject) + "}";
    const auto list = scene.AddGameObject(
        "Goal List", {SceneDocument::Script("GoalListPanel", R"("itemList": {"container": )" + Ref(rows.transform) +
                                                                 R"(}, "levelMarkers": [)" + pips + "]")});

    // The named sequences: one button each.
    const char* const sequenceNames[] = {"LevelUp", "CharacterUnlock", "CharacterClose", "FeatureUnlock", "FeatureClose",
                                         "NextLevel", "AllLevelsDone"};
    // The buttons are pushed in the order of the names, so component i of the sequences object
    // belongs to name i. The loop that writes the sequence entries relies on that pairing.
    std::vector<std::string> sequenceButtons;
    for (const char* name : sequenceNames)
        sequenceButtons.push_back(SceneDocument::Script("UITweenButton", std::string(R"("name": ")") + name +
                                                                             R"(", "duration": )" + std::to_string(kSequenceSeconds)));
    const auto sequenceObject = scene.AddGameObject("Sequences", sequenceButtons);
    std::string sequences;
    for (size_t i = 0; i < std::size(sequenceNames); ++i)
        sequences += (i == 0 ? "" : ", ") + std::string(R"({"name": ")") + sequenceNames[i] + R"(", "buttons": [)" +
                     Ref(sequenceObject.components[i]) + "]}";

    // Each call adds a new game object and returns the reference of its one component. The calls
    // sit inside the long expression below, where C++ does not fix the order of the operands; that
    // is harmless, since each call returns its own object's reference and no id is predicted
    // there.
    const auto label = [&scene](const std::string& name) {
        return Ref(scene.AddGameObject(name, {KitPart("Label")}).components[0]);
    };
    const auto sprite = [&scene](const std::string& name) {
        return Ref(scene.AddGameObject(name, {KitPart("AtlasSprite")}).components[0]);
    };
    const auto cardRoot = scene.AddGameObject("Card", {}, "{}", false);
    const auto featureCard = scene.AddGameObject("Feature Card", {}, "{}", false);
    const auto nextShown = scene.AddGameObject("Next Unlock", {});
    const auto noNextShown = scene.AddGameObject("No Next Unlock", {});
    // The button must stay the first component: it is referred to below as component 0.
    const auto continueObject = scene.AddGameObject(
        "Continue", {KitPart("Button"), KitPart("HitBox", R"("size": {"x": 100, "y": 100, "z": 1})")});
    const std::string reviewFields =
        R"("goalListView": )" + Ref(list.components[0]) + R"(, "unlockCard": {"root": )" + Ref(cardRoot.gameObject) +
        R"(, "icon": )" + sprite("Card Icon") + R"(, "nameLabel": )" + label("Card Name") + R"(}, "unlockDescriptionLabel": )" +
        label("Card About") + R"(, "unlockTitleLabel": )" + label("Card Title") +
        R"(, "unlockTitleKey": "NewRider", "unlockTitleKeyAlt": "NewRiderAlt", "nextUnlockView": {"icon": )" +
        sprite("Next Icon") + R"(, "label": )" + label("Next Label") + R"(}, "nextUnlockShown": )" + Ref(nextShown.gameObject) +
        R"(, "noNextUnlockShown": )" + Ref(noNextShown.gameObject) +
        R"(, "oneLevelLeftKey": "OneLevelLeft", "levelsLeftFormatKey": "LevelsLeft", "featureCard": )" +
        Ref(featureCard.gameObject) + R"(, "featureIcon": )" + sprite("Feature Icon") + R"(, "featureTitleLabel": )" +
        label("Feature Title") + R"(, "featureDescriptionLabel": )" + label("Feature About") +
        R"(, "continueButton": {"gameObject": )" + Ref(continueObject.gameObject) + R"(, "button": )" +
        Ref(continueObject.components[0]) + "}";
    const auto reviewObject = scene.AddGameObject("Review", {SceneDocument::Script("GoalReviewPage", reviewFields)}, "{}", false);
    // Read directly before the page is added. An object added in between would take this id, and
    // the state page's panel reference would point at the wrong component.
    const int64_t pageObject = scene.NextID();
    // Components: page panel (+2), state page (+3); the page refers to the panel before it.
    scene.AddGameObject("Review Page",
                        {SceneDocument::Script("PagePanel", R"("useDefaultDuration": 0, "duration": 0, "target": )" +
                                                                Ref(reviewObject.gameObject)),
                         SceneDocument::Script("StatePage", R"("stateId": 8, "panel": )" + Ref(pageObject + 2) +
                                                                R"(, "sequences": [)" + sequences + "]")});
    m_Game = std::make_unique<GameTestScene>();
    if (!m_Game->Build(scene.Text()) || !m_Game->Start())
        return false;
    m_Game->RunFrames(1);
    GameObject* page = GameObject::Find(orrery::String::New("Review Page"));
    m_Page = page != nullptr ? page->GetComponent<Game::StatePage>() : nullptr;
    if (m_Page == nullptr || m_Page->panel == nullptr)
        return false;
    // The review is reached through the panel's target, so this also shows that the panel was
    // loaded with its reference to the review object.
    m_Review = m_Page->panel->target->GetComponent<Game::GoalReviewPage>();
    if (m_Review == nullptr)
        return false;
    // What the scene cannot refer to forward (its script references point backwards): the review's state page
    // and the continue button's click.
    m_Review->pageEntry = m_Page;
    auto* click = orrery::New<FenraUI::EventCallback>();
    click->target = m_Review;
    // The handler is given by name in a string, so the compiler does not notice if the method is
    // renamed.
    click->methodName = orrery::String::New("OnContinue");
    FenraUI::Button* button = m_Review->continueButton->button;
    // The list is made just when the button has none; callbacks already on it are kept and the
    // click is appended.
    if (button->onClick == nullptr)
        button->onClick = FenraUI::EventCallbackList::New();
    button->onClick->Add(click);
    return true;
}

// The clock is read before each frame, so the run stops at the first frame that reaches the end
// and can overshoot by part of a frame. With zero seconds no frame runs.
void GoalReviewScene::RunForReal(float seconds)
{
    const float end = FenraEngine::Time::get_realtimeSinceStartup() + seconds;
    while (FenraEngine::Time::get_realtimeSinceStartup() < end)
        m_Game->RunFrames(1);
}

void GoalReviewScene::PressContinue()
{
    // The selection comes first, so that the Return key has the continue button as its target.
    FenraUI::EventCamera::SetSelection(m_Review->continueButton->gameObject);
    // Script lines carry absolute frame numbers. At frame count 40 the key goes down in frame 41
    // and up in frame 42, and the two frames run below cover both, so the key is not left held for
    // the next press.
    const std::string text = std::to_string(m_Game->FrameCount() + 1) + " key down return\n" +
                             std::to_string(m_Game->FrameCount() + 2) + " key up return\n";
    InputScript script;
    std::string error;
    // A script that does not parse is reported with its error, but the frames still run.
    EXPECT_TRUE(script.Parse(text, error)) << error;
    m_Game->RunFrames(2, script);
}

namespace
{
// Gives null both when no object has the name and when the object lacks a tween button, so a test
// can check for null before using it.
Game::UITweenButton* TickOf(const std::string& name)
{
    GameObject* object = GameObject::Find(Game::Text(name));
    return object != nullptr ? object->GetComponent<Game::UITweenButton>() : nullptr;
}
}

// Looks the row up by the name Start gave it, Row0 to Row2. The index is not checked here; one
// without an object yields null.
Game::UITweenButton* GoalReviewScene::RowTick(int i)
{
    return TickOf("Row" + std::to_string(i));
}

Game::UITweenButton* GoalReviewScene::PipTick(int i)
{
    return TickOf("Pip" + std::to_string(i));
}
}
