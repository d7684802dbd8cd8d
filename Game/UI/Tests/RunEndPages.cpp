/*
 * Writes the crash page and the results page into a scene document as JSON, so that tests can play
 * the end of a run without real assets. Each builder creates the page's objects under the given
 * root, collects the ids that AddGameObject returns, and puts them as references into the script
 * that drives the page. That script is therefore added after the objects it refers to. AddPage
 * comes last in each builder and ties the finished content, which starts inactive, to a state
 * number. Where an object must refer to its own parts, the id is worked out beforehand from
 * NextID.
 */
#include "Game/UI/Tests/RunEndPages.h"

#include "Game/UI/Tests/WindowHudScene.h"

namespace run_end_test
{
using window_hud_test::LabelScript;
using window_hud_test::PanelScript;
using window_hud_test::Placement;

namespace
{
std::string Ref(int64_t id)
{
    return SceneDocument::Reference(id);
}

// A target of 0 stands for none and leaves the field out of the JSON altogether. The floats go
// through std::to_string, which writes six decimals, so 0.1 arrives as 0.100000.
std::string Button(const std::string& name, float duration, float delay, int64_t target = 0)
{
    return SceneDocument::Script("UITweenButton", R"("name": ")" + name + R"(", "duration": )" + std::to_string(duration) +
                                                      R"(, "delay": )" + std::to_string(delay) +
                                                      (target != 0 ? R"(, "target": )" + Ref(target) : ""));
}

// A state page on an object of its own: its panel (written first) shows and hides the target.
void AddPage(SceneDocument& scene, const std::string& name, int state, int64_t target)
{
    // The id is read before the object is added, because the page's second script must name the
    // first. The object takes this id, its transform the next, and its components follow: with
    // NextID at 40, the object is 40, the transform 41 and the PagePanel 42, hence page + 2.
    // Adding anything between this line and AddGameObject would break the reference.
    const int64_t page = scene.NextID();
    scene.AddGameObject(name, {SceneDocument::Script("PagePanel", R"("duration": 0.1, "useDefaultDuration": 0, "target": )" + Ref(target)),
                               SceneDocument::Script("StatePage", R"("stateId": )" + std::to_string(state) + R"(, "panel": )" +
                                                                      Ref(page + 2))});
}

std::string Label(int64_t font)
{
    return LabelScript(font, "");
}
}

void AddResults(SceneDocument& scene, int64_t root, int64_t font)
{
    // The last argument leaves the object inactive, so the content stays out of sight until the
    // page of state 9 shows it.
    const auto results = scene.AddGameObject("Results", {PanelScript(1.0f)}, Placement(root, 0.0f), false);
    // Taken right before the object is added, for the button's target and the set's list. The
    // object is tweensObject, its transform + 1, the panel + 2 and the Show button + 3.
    const int64_t tweensObject = scene.NextID();
    const auto tweens = scene.AddGameObject(
        "Results Tweens", {PanelScript(0.0f), Button("Show", 0.1f, 0.0f, tweensObject), SceneDocument::Script("UITweenButtonSet",
                                                                        R"("buttons": [)" + Ref(tweensObject + 3) + "]")},
        Placement(results.transform, 0.0f), false);
    // The two texts hang under the tweened object and so appear with it. Their heights come from
    // the header's constants, 150 units apart, so a test can look at each one alone.
    const auto line = scene.AddGameObject("Result Line", {Label(font)}, Placement(tweens.transform, kResultLineY));
    // The text provider is added as a bare object with no game object around it. It comes before
    // the label because the label's script needs its id.
    const int64_t distanceText = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "RunDistanceText", "unitKey": "Distance Unit"}})");
    scene.AddGameObject("Run Distance", {Label(font), SceneDocument::Script("ProvidedLabel", R"("provider": )" + Ref(distanceText))},
                        Placement(tweens.transform, kResultDistanceY));
    // components[2] is the button set, third in the list above. Changing the order of that list
    // would hand the panel another script.
    scene.AddGameObject("Results Panel",
                        {SceneDocument::Script("RunResultsPanel", R"("tweens": )" + Ref(tweens.components[2]) +
                                                                      R"(, "resultLabel": )" + Ref(line.components[0]) +
                                                                      R"(, "resultTitleKey": "SCORE")")},
                        Placement(results.transform, 0.0f));
    AddPage(scene, "Results Page", 9, results.gameObject);
}

void AddCrashPanel(SceneDocument& scene, int64_t root, int64_t font)
{
    const auto crash = scene.AddGameObject("Crash", {PanelScript(1.0f)}, Placement(root, 0.0f), false);
    const auto quip = scene.AddGameObject("Quip", {Label(font)}, Placement(crash.transform, 220.0f));
    // The click control is tied to the crash state: it asks for state 8 only with state 7
    // required, the same number that the page at the end of this function uses.
    const auto gameOver = scene.AddGameObject(
        "Game Over", {PanelScript(1.0f), LabelScript(font, "GAME OVER"),
                      SceneDocument::Script("StateChangeButton", R"("requiredState": 7, "targetState": 8)")},
        Placement(crash.transform, 0.0f));
    const auto offer = scene.AddGameObject("Offer", {PanelScript(1.0f)}, Placement(crash.transform, 0.0f));
    const auto title = scene.AddGameObject("Offer Title", {Label(font)}, Placement(offer.transform, 0.0f));
    const auto count = scene.AddGameObject("Offer Count", {Label(font)}, Placement(offer.transform, -60.0f));
    const auto remaining = scene.AddGameObject("Offer Remaining", {Label(font)}, Placement(offer.transform, -120.0f));
    const auto bar = scene.AddGameObject("Countdown Bar", {Label(font)}, Placement(offer.transform, 60.0f));
    // The collider starts disabled, so at first the offer button takes no presses even if its
    // object is active.
    const auto collider = scene.AddGameObject(
        "Offer Button", {R"({"class": "BoxCollider2D", "fields": {"m_Enabled": 0, "m_Size": {"x": 4, "y": 1}}})"},
        Placement(offer.transform, 0.0f));
    const auto counter = scene.AddGameObject("Counter", {}, Placement(crash.transform, 0.0f));
    const auto hidden = scene.AddGameObject("Hidden At Start", {}, Placement(crash.transform, 0.0f));
    // The order in this list is the order in the set below. None of the four has a target, so the
    // field is left out of each.
    const auto buttons = scene.AddGameObject("Offer Tweens", {Button("Show", 0.1f, 0.0f), Button("Press", 0.1f, 0.5f),
                                                              Button("Hide", 0.1f, 0.0f), Button("Accept", 0.5f, 0.0f)});
    // Joins the references with commas between them only, as JSON allows no trailing comma: three
    // ids give "a, b, c".
    std::string list;
    for (int64_t id : buttons.components)
        list += (list.empty() ? "" : ", ") + Ref(id);
    const auto set = scene.AddGameObject("Offer Set", {SceneDocument::Script("UITweenButtonSet", R"("buttons": [)" + list + "]")});
    // The quips cover three shapes of data: an event with one entry, an event named by two entries
    // (Wall), and an entry with an empty list of texts. The label references use components[0],
    // the first script of each object, while the object fields take the game object ids.
    scene.AddGameObject(
        "Crash Panel",
        {SceneDocument::Script(
            "CrashPanel",
            R"("quips": [{"eventName": "Flip", "textKeys": ["FLIP A"]}, {"eventName": "Wall", "textKeys": ["WALL A"]},
                         {"eventName": "Wall", "textKeys": ["WALL B"]}, {"eventName": "Empty", "textKeys": []}],
               "gameOverObject": )" + Ref(gameOver.gameObject) +
                R"(, "quipLabel": )" + Ref(quip.components[0]) + R"(, "offerObject": )" + Ref(offer.gameObject) +
                R"(, "offerTitleLabel": )" + Ref(title.components[0]) + R"(, "offerCountLabel": )" + Ref(count.components[0]) +
                R"(, "offerRemainingLabel": )" + Ref(remaining.components[0]) + R"(, "counterObject": )" +
                Ref(counter.gameObject) + R"(, "offerTweens": )" + Ref(set.components[0]) + R"(, "hiddenAtStart": )" +
                Ref(hidden.gameObject) + R"(, "offerColliders": [)" + Ref(collider.components[0]) +
                R"(], "groundOfferTitleKey": "GROUND CHANCE", "gapOfferTitleKey": "GAP CHANCE", "countdownWidgets": [)" +
                Ref(bar.components[0]) + "]")},
        Placement(crash.transform, 0.0f));
    AddPage(scene, "Crash Page", 7, crash.gameObject);
}
}
