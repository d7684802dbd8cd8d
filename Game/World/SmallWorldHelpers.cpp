/*
 * Stores a chain joint's local pose, measures the ground height under an object in one of two
 * ways, and fills a keyword asset with its defaults. A joint's angles reach its transform when
 * ApplyAngles runs, not when SetAngle stores them. The probe needs Awake before Update, which
 * reads the transform cached there.
 */
#include "Game/World/SmallWorldHelpers.h"

#include <limits>

#include "Game/Flow/FlowTexts.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/TerrainManager.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
void ChainJoint::Construct()
{
    SetContentDefaults();
}

void ChainJoint::StoreRestPose()
{
    FenraEngine::Transform* own = get_transform();
    angles = own->get_localEulerAngles();
    restPosition = own->get_localPosition();
}

void ChainJoint::ApplyAngles() { get_transform()->set_localEulerAngles(angles); }

void GroundHeightProbe::Awake() { ownTransform = get_transform(); }

void GroundHeightProbe::Update()
{
    if (!Live(ownTransform))
        return;
    const FenraEngine::Vector3 position = ownTransform->get_position();
    for (int32_t i = 0; i < kRepeats; ++i)
    {
        if (mode == kRayCast)
        {
            // The ray starts 100 units above the object and points straight down, so ground a
            // little above the object is still found: at y = 5 it starts at 105.
            const FenraEngine::RaycastHit2D hit = FenraEngine::Physics2D::Raycast(
                FenraEngine::Vector2(position.x, position.y + kRayLift), FenraEngine::Vector2(0.0f, -1.0f),
                std::numeric_limits<float>::infinity(), groundLayers);
            height = FenraEngine::RaycastHit2D::op_Implicit(hit) ? hit.get_point().y
                                                                 : std::numeric_limits<float>::quiet_NaN();
        }
        else
        {
            height = TerrainManager::GetHeightAt(position.x);
            height = TerrainManager::GetHeightAt(position.x);
        }
    }
}

void ShaderKeywordSet::Construct()
{
    SetContentDefaults();
    ScriptableObject::Construct();
}
}
