#pragma once

// A rigged model that goes limp: SetKinematic(true) hands every 3D body of
// the hierarchy to physics and switches its animation off; SetKinematic(false)
// stores the pose physics left, switches the animation back on and, after
// each animation update, blends every bone from that pose to the animated
// one over blendTime.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
// One transform of the hierarchy with the local pose stored when physics ended.
class BonePose : public orrery::Object
{
public:
    FenraEngine::Transform* bone;
    FenraEngine::Vector3 storedPosition;
    FenraEngine::Quaternion storedRotation;
};

class KinematicProp : public FenraEngine::ScriptBehaviour
{
public:
    enum State : int32_t
    {
        kAnimated = 0,
        kPhysics = 1,
        kBlending = 2,
    };

    int32_t state;
#define GAME_KINEMATIC_PROP_FIELDS(FIELD)                          \
    /* Seconds. */                                                 \
    FIELD(float, blendTime, 1.0f)                                  \
    /* The model's animation; the object's Animator when unset. */ \
    FIELD(FenraEngine::Behaviour*, animator, nullptr)
    GAME_CONTENT_FIELDS(KinematicProp, GAME_KINEMATIC_PROP_FIELDS)
    float blendElapsed;
    // Every transform of the hierarchy, its own first, in hierarchy order.
    orrery::List<BonePose*>* poses;

    void Construct();
    void Awake();
    // The blend runs after the animation has written the bones.
    void LateUpdate();
    bool IsActive() { return state != kAnimated; }
    // True from animated: limp under physics. False from physics: blend back.
    void SetKinematic(bool ragdoll);
    void SetBodiesKinematic(bool kinematic);
    void UpdateBlend();

private:
    void SetAnimationEnabled(bool enabled);
};
}
