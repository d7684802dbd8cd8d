/*
 * Describes six classes to the runtime as compile-time tables. Each class has a field table and a
 * method table in character_tables, and the macro at the end joins them with the class's name and
 * parent into one entry. Field tables start from the class's own ContentFieldDefinitions(), so
 * only runtime fields and methods are named by hand. Adding such a member means extending its
 * table; adding a class means two tables and a macro entry.
 */
#pragma once

// Registration tables of the characters, the character set and the player's
// visuals, listed by the game's assembly.

#include "Game/Player/CharacterAttachPoints.h"
#include "Game/Player/CharacterSelectButton.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Player/CharacterStats.h"
#include "Game/Player/PlayerVisuals.h"
#include "Platform/Orrery/Registration.h"

namespace Game::character_tables
{
using orrery::kFieldNotSerialized;
using orrery::kFieldPublic;
// Both flags are combined for state that belongs to a running object: the field is described as
// public but kept out of the serialized content.
inline constexpr uint32_t kRuntime = kFieldPublic | kFieldNotSerialized;
// Joins the content fields with one runtime field, tuningPair. Being inline, each table is a
// single object however many source files include this header, so the class entries refer to the
// same data everywhere.
inline constexpr auto kCharacterFields = WithContentFields(Character::ContentFieldDefinitions(), {
    ORRERY_FIELD(Character, tuningPair, kRuntime)});
// As in the other method tables, Construct is entered through ORRERY_CONSTRUCTOR and the remaining
// methods through ORRERY_METHOD.
inline constexpr orrery::MethodDefinition kCharacterMethods[] = {ORRERY_CONSTRUCTOR(Character, Construct),
    ORRERY_METHOD(Character, GetAttachPoint), ORRERY_METHOD(Character, Setup), ORRERY_METHOD(Character, SetRenderersEnabled)};
// No runtime fields are added for this class, so its content definitions are used as they stand.
inline constexpr auto kAttachPointsFields = CharacterAttachPoints::ContentFieldDefinitions();
// The midpoint methods have no entry, so they can't be found through this table; C++ code calls
// them directly.
inline constexpr orrery::MethodDefinition kAttachPointsMethods[] = {
    ORRERY_CONSTRUCTOR(CharacterAttachPoints, Construct), ORRERY_METHOD(CharacterAttachPoints, GetAttachPoint)};
// The animator parameter hashes are the one runtime field added here, so they aren't stored with
// the set's content.
inline constexpr auto kSetFields = WithContentFields(CharacterSet::ContentFieldDefinitions(), {
    ORRERY_FIELD(CharacterSet, animatorParameterHashes, kRuntime)});
// Property accessors such as get_Pose and set_Pose are entered as two separate methods, and
// callbacks such as Awake and LateUpdate sit beside ordinary methods with no special mark.
inline constexpr orrery::MethodDefinition kSetMethods[] = {
    ORRERY_CONSTRUCTOR(CharacterSet, Construct),
    ORRERY_METHOD(CharacterSet, Awake),
    ORRERY_METHOD(CharacterSet, Start),
    ORRERY_METHOD(CharacterSet, LateUpdate),
    ORRERY_METHOD(CharacterSet, GetCurrentIndex),
    ORRERY_METHOD(CharacterSet, GetCurrent),
    ORRERY_METHOD(CharacterSet, GetCurrentStats),
    ORRERY_METHOD(CharacterSet, GetCurrentAnimator),
    ORRERY_METHOD(CharacterSet, get_Pose),
    ORRERY_METHOD(CharacterSet, set_Pose),
    ORRERY_METHOD(CharacterSet, get_PoseVariant),
    ORRERY_METHOD(CharacterSet, set_PoseVariant),
    ORRERY_METHOD(CharacterSet, SelectCharacter),
    ORRERY_METHOD(CharacterSet, Reselect),
    ORRERY_METHOD(CharacterSet, ResetToDefault),
    ORRERY_METHOD(CharacterSet, AlignBodyAnchor),
    ORRERY_METHOD(CharacterSet, AlignBoardAnchor),
    ORRERY_METHOD(CharacterSet, RestoreSelection),
    ORRERY_METHOD(CharacterSet, Initialise),
    ORRERY_METHOD(CharacterSet, UpdateAnimation),
    ORRERY_METHOD(CharacterSet, ApplyAnimatorParameters),
    ORRERY_METHOD(CharacterSet, IdleVariantRoutine)};
// Content fields only, as with the attach points.
inline constexpr auto kSelectButtonFields = CharacterSelectButton::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kSelectButtonMethods[] = {
    ORRERY_CONSTRUCTOR(CharacterSelectButton, Construct), ORRERY_METHOD(CharacterSelectButton, OnEnable),
    ORRERY_METHOD(CharacterSelectButton, RefreshUnlocked), ORRERY_METHOD(CharacterSelectButton, OnClick)};
// Sound state and restart delay belong to a running effect, so they carry the runtime flags and
// stay out of the effect's saved settings.
inline constexpr auto kEffectFields = WithContentFields(PlayerEffect::ContentFieldDefinitions(), {
    ORRERY_FIELD(PlayerEffect, soundPlaying, kRuntime),
    ORRERY_FIELD(PlayerEffect, restartDelay, kRuntime)});
inline constexpr orrery::MethodDefinition kEffectMethods[] = {
    ORRERY_CONSTRUCTOR(PlayerEffect, Construct), ORRERY_METHOD(PlayerEffect, RequirementsMet)};
// The nine added fields hold working state such as timers, blends and player references. A new
// field of that sort belongs in this list, not in the content fields, if it must not be
// serialized.
inline constexpr auto kVisualsFields = WithContentFields(PlayerVisuals::ContentFieldDefinitions(), {
    ORRERY_FIELD(PlayerVisuals, trails, kRuntime),
    ORRERY_FIELD(PlayerVisuals, areaMarkerScale, kRuntime),
    ORRERY_FIELD(PlayerVisuals, areaBlend, kRuntime),
    ORRERY_FIELD(PlayerVisuals, exitTimer, kRuntime),
    ORRERY_FIELD(PlayerVisuals, wasInsideArea, kRuntime),
    ORRERY_FIELD(PlayerVisuals, player, kRuntime),
    ORRERY_FIELD(PlayerVisuals, playerTransform, kRuntime),
    ORRERY_FIELD(PlayerVisuals, landingFlag, kRuntime),
    ORRERY_FIELD(PlayerVisuals, effectRootMoved, kRuntime)});
inline constexpr orrery::MethodDefinition kVisualsMethods[] = {
    ORRERY_CONSTRUCTOR(PlayerVisuals, Construct),
    ORRERY_METHOD(PlayerVisuals, Start),
    ORRERY_METHOD(PlayerVisuals, OnEnable),
    ORRERY_METHOD(PlayerVisuals, OnDisable),
    ORRERY_METHOD(PlayerVisuals, Update),
    ORRERY_METHOD(PlayerVisuals, Initialise),
    ORRERY_METHOD(PlayerVisuals, SubscribeEvents),
    ORRERY_METHOD(PlayerVisuals, UnsubscribeEvents),
    ORRERY_METHOD(PlayerVisuals, PostSoundPair),
    ORRERY_METHOD(PlayerVisuals, PlaceEffect),
    ORRERY_METHOD(PlayerVisuals, OnRideResumed),
    ORRERY_METHOD(PlayerVisuals, OnLandingEvaluated),
    ORRERY_METHOD(PlayerVisuals, OnTricksEvaluated),
    ORRERY_METHOD(PlayerVisuals, OnTimedActionEnded),
    ORRERY_METHOD(PlayerVisuals, OnMovementEvent),
    ORRERY_METHOD(PlayerVisuals, OnReleaseVector)};
}

// Expands to six brace-enclosed entries separated by commas, with none after the last, so the list
// that uses it supplies any further comma. The class names are unqualified and resolve where the
// macro is expanded, so that place must see the names of namespace Game. PlayerEffect differs from
// the rest: its parent is the plain object class instead of a behaviour or singleton, and it sets
// its type attributes explicitly to public and serializable. Keep block comments, not line
// comments, inside, as the continued lines form one.
#define GAME_CHARACTER_CLASSES                                                                                       \
    {.namespaceName = "", .name = "Character", ORRERY_CLASS(Character),                                              \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = character_tables::kCharacterFields,          \
     .methods = character_tables::kCharacterMethods},                                                                \
        {.namespaceName = "", .name = "CharacterAttachPoints", ORRERY_CLASS(CharacterAttachPoints),                  \
         .parent = &orrery::ClassOf<Singleton<CharacterAttachPoints>>, .fields = character_tables::kAttachPointsFields, \
         .methods = character_tables::kAttachPointsMethods},                                                         \
        {.namespaceName = "", .name = "CharacterSet", ORRERY_CLASS(CharacterSet),                                    \
         .parent = &orrery::ClassOf<Singleton<CharacterSet>>, .fields = character_tables::kSetFields,                \
         .methods = character_tables::kSetMethods},                                                                  \
        {.namespaceName = "", .name = "CharacterSelectButton", ORRERY_CLASS(CharacterSelectButton),                  \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = character_tables::kSelectButtonFields,  \
         .methods = character_tables::kSelectButtonMethods},                                                         \
        {.namespaceName = "", .name = "PlayerEffect", ORRERY_CLASS(PlayerEffect), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = character_tables::kEffectFields, \
         .methods = character_tables::kEffectMethods},                                                               \
    {                                                                                                                \
        .namespaceName = "", .name = "PlayerVisuals", ORRERY_CLASS(PlayerVisuals),                                   \
        .parent = &orrery::ClassOf<Singleton<PlayerVisuals>>, .fields = character_tables::kVisualsFields,            \
        .methods = character_tables::kVisualsMethods                                                                 \
    }
