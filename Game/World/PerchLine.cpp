#include "Game/World/PerchLine.h"

#include "Game/Player/PlayerController.h"
#include "Game/Presentation/LightingManager.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
using FenraEngine::Mathf;

FenraEngine::Vector3 PerchLine::GetPointAt(FenraEngine::Vector3 p, float slow, float fast)
{
    constexpr float kSlowWavelength = 0.2f, kSlowX = 10.0f, kSlowY = 5.0f, kSlowTime = 3.3333f;
    constexpr float kFastWavelength = 8.0f, kFastX = 40.0f, kFastY = 5.0f, kFastTime = 70.0f;
    constexpr float kBumpRange = 20.0f, kBumpAmount = 0.6f, kBumpOffset = 5.0f;
    PlayerController* player = PlayerController::get_Instance();
    const float playerX = Object::op_Implicit(player) ? player->get_transform()->get_position().x : 0.0f;
    const float shaderTime = FenraEngine::Time::get_time() / 20.0f;
    const float wind = LightingManager::GetStatics().windStrength * 0.01f;
    const float bump = Mathf::Sin(Mathf::Clamp01((p.x - playerX + kBumpOffset + kBumpRange) / kBumpRange) * 3.14f);
    const float x = p.x + fast * bump * kBumpAmount + slow * kSlowX * Mathf::Sin(p.x / kSlowWavelength + shaderTime * kSlowTime) * wind +
                    fast * kFastX * Mathf::Sin(p.x / kFastWavelength + shaderTime * kFastTime) * wind;
    const float y = p.y + slow * kSlowY * Mathf::Sin(p.y / kSlowWavelength + shaderTime * kSlowTime) * wind +
                    fast * kFastY * Mathf::Sin(p.y / kFastWavelength + shaderTime * kFastTime) * wind;
    return FenraEngine::Vector3(x, y, p.z);
}
}
