/*
 * Describes the two IK classes to the runtime by their fields and methods, and GAME_IK_CLASSES
 * combines these tables into class entries. Content fields come from each class's own field list,
 * while other fields and the methods are listed by hand.
 */
#pragma once

// Registration tables of the IK chain and its hinge joints, listed by the game's assembly.

#include "Game/Presentation/IkChain.h"
#include "Game/World/IkJoint.h"
#include "Platform/Orrery/Registration.h"

namespace Game::ik_tables
{
// For state set at run time, such as the owner that IkChain::Start assigns; it is public but not
// serialized.
inline constexpr uint32_t kRuntime = orrery::kFieldPublic | orrery::kFieldNotSerialized;
inline constexpr auto kJointFields = WithContentFields(IkJoint::ContentFieldDefinitions(), {
    ORRERY_FIELD(IkJoint, startOffset, kRuntime),
    ORRERY_FIELD(IkJoint, localAngles, kRuntime),
    ORRERY_FIELD(IkJoint, owner, kRuntime)});
inline constexpr orrery::MethodDefinition kJointMethods[] = {
    ORRERY_CONSTRUCTOR(IkJoint, Construct), ORRERY_METHOD(IkJoint, Awake), ORRERY_METHOD(IkJoint, Update),
    ORRERY_METHOD(IkJoint, SetAngle)};
// Start allocates the angles to match the joint count, so they are not content.
inline constexpr auto kChainFields = WithContentFields(IkChain::ContentFieldDefinitions(), {
    ORRERY_FIELD(IkChain, angles, kRuntime)});
inline constexpr orrery::MethodDefinition kChainMethods[] = {
    ORRERY_CONSTRUCTOR(IkChain, Construct),   ORRERY_METHOD(IkChain, Start),
    ORRERY_METHOD(IkChain, Update),           ORRERY_METHOD(IkChain, ForwardKinematics),
    ORRERY_METHOD(IkChain, DistanceFromTarget), ORRERY_METHOD(IkChain, PartialGradient),
    ORRERY_METHOD(IkChain, Solve)};
}

// Expands to two entries with no trailing comma, for use inside an initializer list where the name
// ik_tables resolves. The classes register with an empty namespace name although their C++ types
// live in Game.
#define GAME_IK_CLASSES                                                                                               \
    {.namespaceName = "", .name = "IkJoint", ORRERY_CLASS(IkJoint), .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, \
     .fields = ik_tables::kJointFields, .methods = ik_tables::kJointMethods},                                         \
        {.namespaceName = "", .name = "IkChain", ORRERY_CLASS(IkChain),                                               \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = ik_tables::kChainFields,                  \
         .methods = ik_tables::kChainMethods}
