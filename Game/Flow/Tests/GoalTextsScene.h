#pragma once

// A played scene with what the goals' texts, the achievements and the goal
// list name: the goal manager with one level of three goals ("Rider",
// "Tricks", "Finish"), the run statistics, the lighting with the weather
// entries "Rain" and "HeavyFog", the character set with two characters
// (stats "Sandy" and "Dune", textures "sandy" and "dune"), the effect table
// with the effect "Sparks", the birds, the player and its board, the biome
// list (disabled) with its area "Desert" over the biome "Dunes", the item
// zone "Oasis", the dialog box, the menu pages, the window stack, the
// leaderboards and the analytics. Further objects join by `extraObjects`
// (each a function adding to the document before it is built).

#include <functional>
#include <string>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/Tests/ManualMixingPlayerTest.h"
#include "Game/Player/PlayerController.h"
#include "Runtime/Export/Core/Time.h"
#include "Game/Creatures/Perches.h"
#include "Tests/Support/GameTestScene.h"

namespace Game
{
class GoalTextsFixture : public ManualMixingPlayerTest
{
protected:
    struct SceneIds
    {
        int64_t zone = 0;
        std::vector<int64_t> stats;
        std::vector<int64_t> goals;
    };
    using Extra = std::function<void(SceneDocument&, const SceneIds&)>;

    // goalFields: the fields of the level's three goals; managerFields: further GoalManager fields.
    bool Play(const std::vector<std::string>& goalFields = {"", "", ""}, const std::string& managerFields = "",
              const Extra& extra = nullptr)
    {
        SceneDocument scene;
        SceneIds ids;
        ids.zone = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "ItemZone", "m_Name": "Oasis"}})");
        const std::vector<std::string> goalNames = {"Rider", "Tricks", "Finish"};
        std::string goalList;
        for (size_t g = 0; g < goalFields.size(); ++g)
        {
            ids.goals.push_back(scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "Goal", "m_Name": ")" +
                                                goalNames[g % goalNames.size()] + "\"" +
                                                (goalFields[g].empty() ? "" : ", " + goalFields[g]) + "}}"));
            goalList += (g == 0 ? "" : ", ") + SceneDocument::Reference(ids.goals.back());
        }
        const int64_t level =
            scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "GoalLevel", "goals": [)" + goalList + "]}}");
        const std::vector<std::pair<std::string, std::string>> characters = {{"Sandy", "sandy"}, {"Dune", "dune"}};
        std::string characterList;
        for (const auto& [name, texture] : characters)
        {
            ids.stats.push_back(scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "CharacterStats", "m_Name": ")" +
                                                name + R"(", "textureName": ")" + texture + R"("}})"));
            const auto character =
                scene.AddGameObject(name, {SceneDocument::Script("Character", R"("stats": )" + SceneDocument::Reference(ids.stats.back()))});
            characterList += (characterList.empty() ? "" : ", ") + SceneDocument::Reference(character.components[0]);
        }
        const auto sparks = scene.AddGameObject("Sparks", {SceneDocument::Script("EffectPlayer")});
        scene.AddGameObject(
            "Goals", {SceneDocument::Script("GoalManager", R"("levels": [)" + SceneDocument::Reference(level) + "]" +
                                                               (managerFields.empty() ? "" : ", " + managerFields)),
                      SceneDocument::Script("RunStats"),
                      SceneDocument::Script("LightingManager",
                                            R"("weathers": [{"name": "Rain", "weight": 0, "timer": 0},
                                                           {"name": "HeavyFog", "weight": 0, "timer": 0}])"),
                      SceneDocument::Script("CharacterSet", R"("characters": [)" + characterList + "]"),
                      SceneDocument::Script("EffectTable", R"("effects": [)" + SceneDocument::Reference(sparks.components[0]) + "]"),
                      SceneDocument::Script("PerchRegistry"), SceneDocument::Script("DialogBox"),
                      SceneDocument::Script("MenuPages"), SceneDocument::Script("LeaderboardManager")});
        scene.AddGameObject("Player", {SceneDocument::Script("PlayerController"), SceneDocument::Script("BoardController")});
        const int64_t biome = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "Biome", "m_Name": "Dunes"}})");
        const int64_t tile = scene.AddGameObject("Tile", {SceneDocument::Script("ScenerySection")}).components[0];
        const auto area = scene.AddGameObject(
            "Desert", {SceneDocument::Script("BiomeArea", R"("biome": )" + SceneDocument::Reference(biome) +
                                                              R"(, "mainTile": )" + SceneDocument::Reference(tile))});
        scene.AddGameObject("Biomes", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 0, "m_Script": "BiomeList", "areas": [)" +
                                       SceneDocument::Reference(area.components[0]) + "]}}"});
        if (extra)
            extra(scene, ids);
        if (!m_Game.Build(scene.Text()) || !m_Game.Start())
            return false;
        m_Game.RunFrames(1);
        PerchRegistry::GetStatics().flyingCount = 2;
        m_Manager = GoalManager::get_Instance();
        return m_Manager != nullptr;
    }

    Goal* GoalAt(int goal) { return (*(*m_Manager->levels)[0]->goals)[goal]; }
    // Frames until the game time has advanced by the seconds.
    void RunFor(float seconds)
    {
        const float end = FenraEngine::Time::get_time() + seconds;
        while (FenraEngine::Time::get_time() < end)
            m_Game.RunFrames(1);
    }

    GoalManager* m_Manager = nullptr;
};
}
