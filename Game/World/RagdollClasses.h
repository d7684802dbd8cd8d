/*
 * Describes the stored bone pose, the ragdoll blend and the motion-driven force component to the
 * runtime. The two components join their content settings with runtime state and list their
 * methods, while the pose is plain data with fields alone. The macro at the end turns the tables
 * into three class entries for the assembly's list.
 */
#pragma once

// Registration tables of the ragdoll blend and the motion-driven forces, listed by the game's assembly.

#include "Game/World/KinematicProp.h"
#include "Game/World/MotionForceDriver.h"
#include "Platform/Orrery/Registration.h"

namespace Game::ragdoll_tables
{
using orrery::kFieldPublic;
// State that changes during play: visible as public fields but not saved with the content.
inline constexpr uint32_t kRuntime = kFieldPublic | orrery::kFieldNotSerialized;

// No flags are passed for these fields, so they take the default of ORRERY_FIELD, unlike the
// runtime state below.
inline constexpr orrery::FieldDefinition kBonePoseFields[] = {
    ORRERY_FIELD(BonePose, bone), ORRERY_FIELD(BonePose, storedPosition), ORRERY_FIELD(BonePose, storedRotation)};
// The blend's progress, state and blendElapsed, is listed together with the poses and kept out of
// serialization, so none of it is stored with the prop's settings.
inline constexpr auto kKinematicPropFields = WithContentFields(KinematicProp::ContentFieldDefinitions(), {
    ORRERY_FIELD(KinematicProp, state, kRuntime),
    ORRERY_FIELD(KinematicProp, blendElapsed, kRuntime),
    ORRERY_FIELD(KinematicProp, poses, kRuntime)});
// The frame callbacks Awake and LateUpdate share the table with the methods that switch and blend
// the prop.
inline constexpr orrery::MethodDefinition kKinematicPropMethods[] = {
    ORRERY_CONSTRUCTOR(KinematicProp, Construct),    ORRERY_METHOD(KinematicProp, Awake),
    ORRERY_METHOD(KinematicProp, LateUpdate),        ORRERY_METHOD(KinematicProp, IsActive),
    ORRERY_METHOD(KinematicProp, SetKinematic),      ORRERY_METHOD(KinematicProp, SetBodiesKinematic),
    ORRERY_METHOD(KinematicProp, UpdateBlend)};
// The last velocity and position are values carried from one update to the next, so they are
// runtime state and not settings.
inline constexpr auto kMotionForceDriverFields = WithContentFields(MotionForceDriver::ContentFieldDefinitions(), {
    ORRERY_FIELD(MotionForceDriver, body, kRuntime),
    ORRERY_FIELD(MotionForceDriver, lastVelocity, kRuntime),
    ORRERY_FIELD(MotionForceDriver, lastPosition, kRuntime),
    ORRERY_FIELD(MotionForceDriver, primed, kRuntime)});
inline constexpr orrery::MethodDefinition kMotionForceDriverMethods[] = {
    ORRERY_CONSTRUCTOR(MotionForceDriver, Construct), ORRERY_METHOD(MotionForceDriver, Awake),
    ORRERY_METHOD(MotionForceDriver, LateUpdate),     ORRERY_METHOD(MotionForceDriver, Step)};
}

// BonePose derives from the plain object class and has no method table, not even a constructor
// entry; the two components derive from ScriptBehaviour. The entries are separated by commas with
// none at the end, so the macro can stand as one item in a longer list. Its table names have to
// resolve from where it is expanded.
#define GAME_WORLD_RAGDOLL_CLASSES                                                                                    \
    {.namespaceName = "", .name = "BonePose", ORRERY_CLASS(BonePose), .parent = &orrery::ClassOf<orrery::Object>,    \
     .fields = ragdoll_tables::kBonePoseFields},                                                                      \
        {.namespaceName = "", .name = "KinematicProp", ORRERY_CLASS(KinematicProp),                                   \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = ragdoll_tables::kKinematicPropFields,   \
         .methods = ragdoll_tables::kKinematicPropMethods},                                                           \
        {.namespaceName = "", .name = "MotionForceDriver", ORRERY_CLASS(MotionForceDriver),                           \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = ragdoll_tables::kMotionForceDriverFields, \
         .methods = ragdoll_tables::kMotionForceDriverMethods}
