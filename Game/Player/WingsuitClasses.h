/*
 * Describes the wingsuit mode and the pressure-touch trigger to the orrery runtime through
 * constant tables of fields and methods. The macro at the end binds each pair of tables to its
 * class and parent, giving two entries for a class list. The tables are inline constexpr, so
 * several source files can include them and share one definition.
 */
#pragma once

// Registration tables of the wingsuit mode and the pressure-touch trigger,
// listed by the game's assembly.

#include "Game/Player/PressureTouchTrigger.h"
#include "Game/Player/WingsuitController.h"
#include "Platform/Orrery/Registration.h"

namespace Game::wingsuit_tables
{
using orrery::kFieldNotSerialized;
using orrery::kFieldPublic;
// The content fields come from the class itself; those added here are run-time state, flagged as
// not serialized because Awake, the input handlers and the frame updates fill them in.
inline constexpr auto kWingsuitFields = WithContentFields(WingsuitController::ContentFieldDefinitions(), {
    ORRERY_FIELD(WingsuitController, turnRate, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(WingsuitController, turnedVelocity, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(WingsuitController, nextScoreX, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(WingsuitController, suitSoundOpen, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(WingsuitController, rotationPhase, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(WingsuitController, ownTransform, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(WingsuitController, characterRoot, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(WingsuitController, body, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(WingsuitController, player, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(WingsuitController, pressed, kFieldPublic | kFieldNotSerialized)});
// Holds the constructor, the engine messages and the input handlers. Steps called directly from
// C++, such as PushOffGround or StretchSuit, have no entry.
inline constexpr orrery::MethodDefinition kWingsuitMethods[] = {
    ORRERY_CONSTRUCTOR(WingsuitController, Construct), ORRERY_METHOD(WingsuitController, Awake),
    ORRERY_METHOD(WingsuitController, OnEnable),       ORRERY_METHOD(WingsuitController, OnDisable),
    ORRERY_METHOD(WingsuitController, Update),         ORRERY_METHOD(WingsuitController, OnPress),
    ORRERY_METHOD(WingsuitController, OnRelease),      ORRERY_METHOD(WingsuitController, UpdateHold),
    ORRERY_METHOD(WingsuitController, OnTriggerEnter2D)};
// No run-time fields are added for this class, so its content definitions are the whole table.
inline constexpr auto kPressureFields = PressureTouchTrigger::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kPressureMethods[] = {
    ORRERY_CONSTRUCTOR(PressureTouchTrigger, Construct), ORRERY_METHOD(PressureTouchTrigger, RefreshOption),
    ORRERY_METHOD(PressureTouchTrigger, OnEnable),
    ORRERY_METHOD(PressureTouchTrigger, Update), ORRERY_METHOD(PressureTouchTrigger, OnPressureEvent)};
}

// Expands to two initialisers with a comma between them and none after, so the surrounding list
// supplies its own separators. The wingsuit_tables names are looked up where the macro is used,
// which must therefore be a place that sees into namespace Game. Both classes register with an
// empty namespace, so content refers to them by bare name.
#define GAME_WINGSUIT_CLASSES                                                                                        \
    {.namespaceName = "", .name = "WingsuitController", ORRERY_CLASS(WingsuitController),                            \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = wingsuit_tables::kWingsuitFields,            \
     .methods = wingsuit_tables::kWingsuitMethods},                                                                  \
    {                                                                                                                \
        .namespaceName = "", .name = "PressureTouchTrigger", ORRERY_CLASS(PressureTouchTrigger),                     \
        .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = wingsuit_tables::kPressureFields,         \
        .methods = wingsuit_tables::kPressureMethods                                                                 \
    }
