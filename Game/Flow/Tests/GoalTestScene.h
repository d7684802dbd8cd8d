/*
 * Turns short JSON snippets into a complete scene, starts it, and gives tests direct access to the
 * live goals, player and run. Play has to succeed before the accessors are used, since they go
 * through the manager or through instances that the started scene provides. Objects are added from
 * the inside out, events before goals, goals before levels and levels before the manager, because
 * a reference needs the id that adding an object returns. After that, tests change the live
 * objects directly, raise score events by hand, or let frames pass with RunFor.
 */
#pragma once

// A played scene with the goal manager and the services its goals read: the
// run statistics, the player and its board, the window stack, the lighting,
// the character set, the dialog box, the menu pages, the biome list with three
// areas over three biomes (the list itself disabled: its scenery stays put),
// and score events "A", "B" and "C". Levels are given as JSON lists of goal
// fields; "$A" in them stands for a reference to score event A.

#include <string>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Flow/Tests/DialogScene.h"
#include "Game/Flow/Tests/ManualMixingPlayerTest.h"
#include "Game/Player/PlayerController.h"
#include "Game/World/BiomeList.h"
#include "Runtime/Export/Core/Time.h"
#include "Tests/Support/GameTestScene.h"

namespace Game
{
// Keeps the manager found by Play, which the level and goal accessors read through.
class GoalPlayerFixture : public ManualMixingPlayerTest
{
protected:
    // Each level: its goals' fields, and the level's own fields.
    struct LevelSource
    {
        std::vector<std::string> goals;
        // Appended after the goals as further JSON fields, without a leading comma; empty adds
        // nothing.
        std::string fields = "";
    };

    // Returns false if the scene cannot be built or started or has no goal manager. Callers should
    // assert on the result, because m_Manager may then be null.
    bool Play(const std::vector<LevelSource>& levels, const std::string& managerFields = "")
    {
        SceneDocument scene;
        const std::vector<std::string> names = {"A", "B", "C"};
        std::vector<int64_t> events;
        for (const std::string& name : names)
            events.push_back(scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "ScoreEvent", "m_Name": ")" +
                                             name + R"("}})"));
        std::string levelList;
        for (size_t l = 0; l < levels.size(); ++l)
        {
            std::string goalList;
            for (size_t g = 0; g < levels[l].goals.size(); ++g)
            {
                std::string fields = levels[l].goals[g];
                // Replaces the two characters of "$A" wherever they occur, then searches again
                // from the start. The loop ends because the inserted reference does not contain
                // the placeholder itself.
                for (size_t e = 0; e < names.size(); ++e)
                    for (size_t at; (at = fields.find("$" + names[e])) != std::string::npos;)
                        fields.replace(at, 2, SceneDocument::Reference(events[e]));
                // Goals are named after their place, such as "L0G1" for the second goal of the
                // first level.
                const int64_t goal = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "Goal", "m_Name": "L)" +
                                                     std::to_string(l) + "G" + std::to_string(g) + "\"" +
                                                     (fields.empty() ? "" : ", " + fields) + "}}");
                goalList += (g == 0 ? "" : ", ") + SceneDocument::Reference(goal);
            }
            const int64_t level = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "GoalLevel", "goals": [)" +
                                                  goalList + "]" + (levels[l].fields.empty() ? "" : ", " + levels[l].fields) +
                                                  "}}");
            levelList += (l == 0 ? "" : ", ") + SceneDocument::Reference(level);
        }
        // The label, its banner and the HUD form a chain of references, so they too are added from
        // the inside out.
        const auto bannerLabel = scene.AddGameObject("BannerLabel", {SceneDocument::Script("FenraUI.dll:FenraUI.Label")});
        const auto banner = scene.AddGameObject(
            "Banner", {SceneDocument::Script("HudBanner", R"("label": )" + SceneDocument::Reference(bannerLabel.components[0]))});
        scene.AddGameObject("Hud", {SceneDocument::Script("GameHUD", R"("banner": )" + SceneDocument::Reference(banner.components[0]))});
        scene.AddGameObject("Goals", {SceneDocument::Script("GoalManager", R"("levels": [)" + levelList + "]" +
                                                                             (managerFields.empty() ? "" : ", " + managerFields)),
                                      SceneDocument::Script("RunStats"),
                                      SceneDocument::Script("LightingManager"), SceneDocument::Script("CharacterSet"),
                                      SceneDocument::Script("UIPages"), SceneDocument::Script("MenuPages")});
        flow_test::AddDialog(scene);
        scene.AddGameObject("Player", {SceneDocument::Script("PlayerController"), SceneDocument::Script("BoardController")});
        std::string areas;
        // Area i gets a biome and a main tile of its own, so an area index also identifies a
        // biome.
        for (int i = 0; i < 3; ++i)
        {
            const int64_t biome = scene.AddObject(SceneDocument::Script("Biome"));
            const int64_t tile = scene.AddGameObject("Tile" + std::to_string(i), {SceneDocument::Script("ScenerySection")}).components[0];
            const auto area = scene.AddGameObject("Area" + std::to_string(i),
                                                  {SceneDocument::Script("BiomeArea", R"("biome": )" + SceneDocument::Reference(biome) +
                                                                                          R"(, "mainTile": )" + SceneDocument::Reference(tile))});
            areas += (i == 0 ? "" : ", ") + SceneDocument::Reference(area.components[0]);
        }
        scene.AddGameObject("Biomes", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 0, "m_Script": "BiomeList", "areas": [)" +
                                       areas + "]}}"});
        if (!m_Game.Build(scene.Text()) || !m_Game.Start())
            return false;
        // One frame runs before the game is switched to playing. The state is static and is set
        // here directly, without going through the menus.
        m_Game.RunFrames(1);
        m_Manager = GoalManager::get_Instance();
        GameController::GetStatics().state = GameController::kPlaying;
        return m_Manager != nullptr;
    }

    // Indices are not checked here; they follow the order of the lists given to Play.
    Goal* GoalAt(int level, int goal) { return (*(*m_Manager->levels)[level]->goals)[goal]; }
    GoalLevel* LevelAt(int level) { return (*m_Manager->levels)[level]; }
    static Biome* BiomeAt(int area) { return BiomeList::get_Instance()->areas->get_Item(area)->biome; }
    // Works for goals whose fields define a sequence with at least entry + 1 entries.
    ScoreEvent* Event(int goalLevel, int goal, int entry)
    {
        return GoalAt(goalLevel, goal)->sequence->entries->get_Item(entry)->scoreEvent;
    }
    // Invokes the static event itself, so the listeners react without a trick being performed.
    static void RaiseScoreEvent(ScoreEvent* event) { ScoreManager::GetStatics().ScoreEventAdded->Invoke(event); }
    static void RaiseCombo(bool committed, int32_t multiplier, int32_t points)
    {
        ScoreManager::GetStatics().ComboChanged->Invoke(committed, multiplier, points);
    }
    static RunRecord* Run() { return RunStats::get_Instance()->run; }
    static PlayerController* Player() { return PlayerController::get_Instance(); }
    // Frames until the game time has advanced by the seconds.
    void RunFor(float seconds)
    {
        // Measured in game time, not real time. It may overshoot by up to a frame, and it would
        // not return if game time stood still.
        const float end = FenraEngine::Time::get_time() + seconds;
        while (FenraEngine::Time::get_time() < end)
            m_Game.RunFrames(1);
    }

    GoalManager* m_Manager = nullptr;
};
}
