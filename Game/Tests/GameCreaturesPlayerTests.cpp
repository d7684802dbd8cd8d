// The built game's creatures and effects met on a run, through the real start-up and the player's frame: birds sit
// on the perch posts and the ground ahead, take off as the rider passes, follow and fly off; the lemur waits in its
// own stretch of terrain, is found, runs after the rider, jumps on and throws coins; the coins turn with the effect
// table's spin.
#include <gtest/gtest.h>

#include <set>

#include "Classes/InputScript.h"
#include "Game/Creatures/BirdFlight.h"
#include "Game/Creatures/Lemur.h"
#include "Game/Creatures/LemurSpawner.h"
#include "Game/Creatures/Perches.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/PlayerController.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/World/EffectTable.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
namespace
{
using FenraEngine::Object;
using State = GameController::GameState;

class GameCreaturesPlayerTest : public PlayedGameTest
{
protected:
    InputScript RunScript() { return ScriptFromTheNextFrame("1 touch began 0 640 510\n2 touch ended 0 640 510\n"); }
};

TEST_F(GameCreaturesPlayerTest, Diagnose)
{
    ASSERT_TRUE(StartToTheMenu());
    m_Game.RunFrames(30);
    GameModeList::get_Instance()->ResetAll();
    InputScript script = RunScript();
    PerchRegistry* registry = PerchRegistry::get_Instance();
    ASSERT_NE(registry, nullptr);
    EffectTable* table = EffectTable::get_Instance();
    ASSERT_NE(table, nullptr);
    for (int frame = 0; frame < 1000 && GameState() != State::kCrashed; ++frame)
    {
        RunFrame(&script);
        if (frame % 100 == 0)
        {
            std::string birds;
            for (BirdFlight* bird : *registry->birds)
            {
                if (!bird->get_gameObject()->get_activeInHierarchy()) continue;
                FenraEngine::Transform* pic = bird->get_transform()->GetChild(0)->GetChild(0);
                char line[256];
                snprintf(line, sizeof line, "[%d (%.2f,%.2f,%.2f) perch %d eul (%.0f,%.0f,%.0f) pic (%.0f,%.0f,%.0f) vis %d] ", (int)bird->state,
                         bird->get_transform()->get_position().x, bird->get_transform()->get_position().y, bird->get_transform()->get_position().z,
                         bird->perch != nullptr, bird->get_transform()->get_eulerAngles().x, bird->get_transform()->get_eulerAngles().y,
                         bird->get_transform()->get_eulerAngles().z, pic->get_eulerAngles().x, pic->get_eulerAngles().y, pic->get_eulerAngles().z,
                         (int)pic->GetComponent<FenraEngine::Renderer>()->get_isVisible());
                birds += line;
            }
            for (BirdPerch* perch : *registry->perches)
                printf("perch at (%.2f, %.2f)\n", perch->get_transform()->get_position().x, perch->get_transform()->get_position().y);
            LemurSpawner* spawner = LemurSpawner::get_Instance();
            Lemur* lemur = Object::op_Implicit(spawner) ? spawner->currentLemur : nullptr;
            for (RandomTriggerEntry* entry : *EffectTable::GetStatics().registry)
                if (entry->trigger->kind == 0 && entry->gameObject->get_activeInHierarchy() && Object::op_Implicit(entry->trigger->spinTarget))
                {
                    printf("coin at %.1f visible %d rot %.2f\n", entry->transform->get_position().x,
                           (int)entry->trigger->spinRenderer->get_isVisible(), entry->trigger->spinTarget->get_localRotation().y);
                    break;
                }
            printf("frame %d state %d player x %.1f perches %d birds %s lemur %d spin %.1f\n", frame, GameState(),
                   PlayerController::get_Instance()->get_transform()->get_position().x, registry->perches->get_Count(),
                   birds.c_str(), Object::op_Implicit(lemur) ? static_cast<int>(lemur->state) : -1,
                   table->get_transform()->get_eulerAngles().y);
        }
    }
}
}
}
