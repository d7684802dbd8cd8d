/*
 * Records a transform's world pose and writes it back on reset, with the stored rotation itself
 * telling whether there is a pose.
 */
#include "Game/Util/ResettableBehaviour.h"

#include "Runtime/Export/Core/Transform.h"

namespace Game
{
void ResettableBehaviour::StoreInitialPose()
{
    poseStored = true;
    FenraEngine::Transform* transform = get_transform();
    initialPosition = transform->get_position();
    initialRotation = transform->get_rotation();
}

void ResettableBehaviour::ResetToInitialPose()
{
    const FenraEngine::Quaternion& rotation = initialRotation;
    // Identity has w = 1, so a cleared pose counts as stored; poseStored is not consulted.
    const bool neverStored = rotation.x == 0.0f && rotation.y == 0.0f && rotation.z == 0.0f && rotation.w == 0.0f;
    if (resetEnabled && !neverStored)
    {
        FenraEngine::Transform* transform = get_transform();
        transform->set_position(initialPosition);
        transform->set_rotation(initialRotation);
    }
    // Runs even when the pose was left alone, and comes last so that enable handlers see the final
    // transform.
    set_enabled(false);
    set_enabled(true);
}

void ResettableBehaviour::ClearInitialPose()
{
    poseStored = false;
    initialPosition = FenraEngine::Vector3(0.0f, 0.0f, 0.0f);
    initialRotation = FenraEngine::Quaternion::get_identity();
}
}
