/*
 * Describes fourteen presentation classes to the Orrery runtime as constant data: each has a
 * method table and, except for GeometryUtil, a field table, and one class entry ties them to a
 * name, a parent and type attributes. Most field tables come from the class's own
 * ContentFieldDefinitions(), and WithContentFields adds the fields that are not content. Method
 * tables are written by hand, so a new method is unknown to the runtime until it gets a line here.
 * GAME_PRESENTATION_CLASSES only names the tables; they are looked up where the macro is expanded,
 * which must therefore come after this header.
 */
#pragma once

// Registration tables of the game presentation's classes, listed by the game's assembly.

#include "Game/Presentation/AnimatedLine.h"
#include "Game/Presentation/EffectPlayer.h"
#include "Game/Presentation/WeatherType.h"
#include "Game/Presentation/GeometryUtil.h"
#include "Game/Presentation/QualityTier.h"
#include "Game/Presentation/ScreenTransition.h"
#include "Game/Presentation/SilhouetteSettings.h"
#include "Game/Presentation/SurfaceSplash.h"
#include "Game/Presentation/TransformParticlePair.h"
#include "Game/Presentation/TrailEffect.h"
#include "Game/Presentation/VertexGradient.h"
#include "Platform/Orrery/Registration.h"

namespace Game::presentation_tables
{
// The three joined fields are public but flagged as not serialized, so they are visible to the
// runtime while their values stay out of stored content. They are listed by hand because the
// content definitions do not carry them.
inline constexpr auto kAnimatedLineFields = WithContentFields(AnimatedLine::ContentFieldDefinitions(), {
    ORRERY_FIELD(AnimatedLine, baseWidth, orrery::kFieldPublic | orrery::kFieldNotSerialized),
    ORRERY_FIELD(AnimatedLine, points, orrery::kFieldPublic | orrery::kFieldNotSerialized),
    ORRERY_FIELD(AnimatedLine, cachedTransform, orrery::kFieldPublic | orrery::kFieldNotSerialized)});
// ORRERY_CONSTRUCTOR registers the ordinary member function Construct in the role of the
// constructor, which is why it is not listed with ORRERY_METHOD. Where a table has a constructor,
// it stands first. The array takes its length from the entries, so adding one needs no count to be
// changed.
inline constexpr orrery::MethodDefinition kAnimatedLineMethods[] = {
    ORRERY_CONSTRUCTOR(AnimatedLine, Construct), ORRERY_METHOD(AnimatedLine, SetWidthScale),
    ORRERY_METHOD(AnimatedLine, SetColorGradient), ORRERY_METHOD(AnimatedLine, SetColors),
    ORRERY_METHOD(AnimatedLine, Awake), ORRERY_METHOD(AnimatedLine, Start), ORRERY_METHOD(AnimatedLine, Update)};
// A field added to the profile's own field list reaches this table without a change here.
// QualityProfile::Clone copies field by field, though, so a new field also needs a line there or
// the applied copy keeps its default value.
inline constexpr auto kQualityProfileFields = QualityProfile::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kQualityProfileMethods[] = {ORRERY_CONSTRUCTOR(QualityProfile, Construct),
                                                                      ORRERY_METHOD(QualityProfile, Clone)};
// These fields mix set-up data, such as the profiles and the screen width threshold, with results
// written while running: deviceName, screenTier and activeProfile. All of them are content fields,
// so there is nothing to join by hand.
inline constexpr auto kQualityTierFields = QualityTier::ContentFieldDefinitions();
// Covers all ten methods the class declares, including the steps that Setup runs itself. A method
// renamed in the class has to be renamed here too, because the macro takes the member's name.
inline constexpr orrery::MethodDefinition kQualityTierMethods[] = {
    ORRERY_CONSTRUCTOR(QualityTier, Construct),       ORRERY_METHOD(QualityTier, Awake),
    ORRERY_METHOD(QualityTier, Setup),                ORRERY_METHOD(QualityTier, UpdateForScreen),
    ORRERY_METHOD(QualityTier, SelectProfile),        ORRERY_METHOD(QualityTier, UseProfile),
    ORRERY_METHOD(QualityTier, ApplyProfile),         ORRERY_METHOD(QualityTier, ApplyScreenTier),
    ORRERY_METHOD(QualityTier, SetOptionalObjectsActive), ORRERY_METHOD(QualityTier, SetOptionalBehavioursEnabled)};
// With no extra fields to join, the definitions are used just as the class returns them, and auto
// takes over whatever type that is.
inline constexpr auto kSilhouetteSettingsFields = SilhouetteSettings::ContentFieldDefinitions();
// Nothing but the constructor is registered, so through this entry the runtime can create the
// object and reach its fields but finds no other method of its own.
inline constexpr orrery::MethodDefinition kSilhouetteSettingsMethods[] = {
    ORRERY_CONSTRUCTOR(SilhouetteSettings, Construct)};
using orrery::kFieldPrivate;
// Shared by the entries of WeatherType, ScreenTransitionPart and VertexColorOverride.
// QualityProfile's entry spells out the same two flags, so a change to this constant does not
// reach it.
inline constexpr uint32_t kSerializableClass = orrery::kTypePublic | orrery::kTypeSerializable;
inline constexpr auto kWeatherFields = WeatherType::ContentFieldDefinitions();
// The class entry gives WeatherType the plain Object as parent, not ScriptBehaviour, so it is no
// component. ApplyEvent is its one registered method besides the constructor.
inline constexpr orrery::MethodDefinition kWeatherMethods[] = {ORRERY_CONSTRUCTOR(WeatherType, Construct),
                                                               ORRERY_METHOD(WeatherType, ApplyEvent)};
inline constexpr auto kTransitionPartFields = ScreenTransitionPart::ContentFieldDefinitions();
// Start is an ordinary method here: the parent is the plain Object, so this is not the start
// callback of a behaviour. get_Duration follows the naming of a property getter, and no matching
// setter is registered.
inline constexpr orrery::MethodDefinition kTransitionPartMethods[] = {
    ORRERY_CONSTRUCTOR(ScreenTransitionPart, Construct), ORRERY_METHOD(ScreenTransitionPart, get_Duration),
    ORRERY_METHOD(ScreenTransitionPart, Begin), ORRERY_METHOD(ScreenTransitionPart, Start),
    ORRERY_METHOD(ScreenTransitionPart, End)};
// finished is joined as a private field, so the way to it from outside is the add_finished and
// remove_finished pair in the method table below.
inline constexpr auto kTransitionFields = WithContentFields(ScreenTransition::ContentFieldDefinitions(), {
    ORRERY_FIELD(ScreenTransition, finished, kFieldPrivate)});
// The two accessors at the end follow the naming of an event's add and remove methods. Both must
// stay listed, since a handler added through one is taken off through the other.
inline constexpr orrery::MethodDefinition kTransitionMethods[] = {ORRERY_CONSTRUCTOR(ScreenTransition, Construct),
    ORRERY_METHOD(ScreenTransition, Begin),      ORRERY_METHOD(ScreenTransition, Restart),
    ORRERY_METHOD(ScreenTransition, Update),     ORRERY_METHOD(ScreenTransition, StepFrame),
    ORRERY_METHOD(ScreenTransition, End),        ORRERY_METHOD(ScreenTransition, ApplyEnd),
    ORRERY_METHOD(ScreenTransition, Apply),      ORRERY_METHOD(ScreenTransition, SetProgress),
    ORRERY_METHOD(ScreenTransition, add_finished), ORRERY_METHOD(ScreenTransition, remove_finished)};
// playing and progress are the player's own running state. They are registered so that the runtime
// knows of them, but marked private, unlike the extra fields of AnimatedLine.
inline constexpr auto kEffectPlayerFields = WithContentFields(EffectPlayer::ContentFieldDefinitions(), {
    ORRERY_FIELD(EffectPlayer, playing, kFieldPrivate),
    ORRERY_FIELD(EffectPlayer, progress, kFieldPrivate)});
// TrailEffect's class entry names EffectPlayer as its parent, so these methods belong to it by
// inheritance and its own table does not repeat them.
inline constexpr orrery::MethodDefinition kEffectPlayerMethods[] = {
    ORRERY_CONSTRUCTOR(EffectPlayer, Construct),    ORRERY_METHOD(EffectPlayer, Start),
    ORRERY_METHOD(EffectPlayer, Init),              ORRERY_METHOD(EffectPlayer, Play),
    ORRERY_METHOD(EffectPlayer, PlayWith),          ORRERY_METHOD(EffectPlayer, PlayScaled),
    ORRERY_METHOD(EffectPlayer, ApplyValue),        ORRERY_METHOD(EffectPlayer, SetGradientColor),
    ORRERY_METHOD(EffectPlayer, SetEmissionRate),   ORRERY_METHOD(EffectPlayer, SetTrailTime),
    ORRERY_METHOD(EffectPlayer, Update),            ORRERY_METHOD(EffectPlayer, RefreshSprite),
    ORRERY_METHOD(EffectPlayer, Stop),              ORRERY_METHOD(EffectPlayer, PlayOnce)};
// This table and kVertexColorOverrideMethods serve the same class although their names differ in
// form. Only the class entry in the macro pairs them, so a wrong table name there would still
// compile.
inline constexpr auto kColorOverrideFields = VertexColorOverride::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kVertexColorOverrideMethods[] = {
    ORRERY_CONSTRUCTOR(VertexColorOverride, Construct)};
inline constexpr auto kVertexGradientFields = VertexGradient::ContentFieldDefinitions();
// get_Blend, get_Color and get_AlphaMultiplier have the form of property getters, while the
// writing side consists of plain methods such as SetBlend. Looking for a set_Blend would find
// nothing in this table.
inline constexpr orrery::MethodDefinition kVertexGradientMethods[] = {
    ORRERY_CONSTRUCTOR(VertexGradient, Construct),   ORRERY_METHOD(VertexGradient, Awake),
    ORRERY_METHOD(VertexGradient, Start),            ORRERY_METHOD(VertexGradient, Update),
    ORRERY_METHOD(VertexGradient, Apply),            ORRERY_METHOD(VertexGradient, CopySharedMesh),
    ORRERY_METHOD(VertexGradient, RebuildColorList), ORRERY_METHOD(VertexGradient, SetColors),
    ORRERY_METHOD(VertexGradient, SetBlend),         ORRERY_METHOD(VertexGradient, get_Blend),
    ORRERY_METHOD(VertexGradient, get_Color),        ORRERY_METHOD(VertexGradient, SetAlphaMultiplier),
    ORRERY_METHOD(VertexGradient, get_AlphaMultiplier)};
// The one field table written as a plain array: its three private fields are all listed by hand,
// with no content definitions to start from. Inherited fields are in EffectPlayer's table.
inline constexpr orrery::FieldDefinition kTrailEffectFields[] = {ORRERY_FIELD(TrailEffect, time, kFieldPrivate),
                                                                 ORRERY_FIELD(TrailEffect, width, kFieldPrivate),
                                                                 ORRERY_FIELD(TrailEffect, emission, kFieldPrivate)};
// The joined four are private working state next to the content fields. A field that already
// stands in the class's content list must not be listed here again, or it would appear twice in
// the table.
inline constexpr auto kSurfaceSplashFields = WithContentFields(SurfaceSplash::ContentFieldDefinitions(), {
    ORRERY_FIELD(SurfaceSplash, inside, kFieldPrivate),
    ORRERY_FIELD(SurfaceSplash, wasInside, kFieldPrivate),
    ORRERY_FIELD(SurfaceSplash, cachedTransform, kFieldPrivate),
    ORRERY_FIELD(SurfaceSplash, lastPosition, kFieldPrivate)});
inline constexpr orrery::MethodDefinition kSurfaceSplashMethods[] = {
    ORRERY_CONSTRUCTOR(SurfaceSplash, Construct), ORRERY_METHOD(SurfaceSplash, Awake), ORRERY_METHOD(SurfaceSplash, Start),
    ORRERY_METHOD(SurfaceSplash, Update),         ORRERY_METHOD(SurfaceSplash, PlaySplash)};
// There is no constructor entry because the class is registered as both abstract and sealed, the
// metadata form of a static class: it can be neither created nor derived from. Its entry leaves
// out the field table as well.
inline constexpr orrery::MethodDefinition kGeometryMethods[] = {
    ORRERY_METHOD(GeometryUtil, PointInBox),     ORRERY_METHOD(GeometryUtil, PointInSquare),
    ORRERY_METHOD(GeometryUtil, WithinDistance), ORRERY_METHOD(GeometryUtil, WithinDistanceAndAngle),
    ORRERY_METHOD(GeometryUtil, GetDirectionAngle), ORRERY_METHOD(GeometryUtil, IsLess)};
// No constructor is listed here, unlike in the other tables of classes that can be created. The
// three setters correspond by name to the three private fields above.
inline constexpr orrery::MethodDefinition kTrailEffectMethods[] = {ORRERY_METHOD(TrailEffect, SetTime),
                                                                   ORRERY_METHOD(TrailEffect, SetWidth),
                                                                   ORRERY_METHOD(TrailEffect, SetEmission)};
}

namespace Game::presentation_tables
{
// The namespace is the same one reopened, so these tables are reached through presentation_tables
// like those above. The names shorten TransformParticlePair to ParticlePair.
inline constexpr auto kParticlePairFields = TransformParticlePair::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kParticlePairMethods[] = {
    ORRERY_CONSTRUCTOR(TransformParticlePair, Construct), ORRERY_METHOD(TransformParticlePair, Place)};
}

// Expands to a comma-separated list of class entries without a comma at the end, so whoever places
// it in a larger list adds the separator. Singleton and presentation_tables are written without
// Game::, so the expansion must stand where names of namespace Game are visible. Parents are given
// by address, which needs no value from them yet. Designated initializers must follow the member
// order of the definition type, so keep the order when adding one. Each line but the last ends in
// a backslash; a // comment inside the body would swallow the lines joined after it.
#define GAME_PRESENTATION_CLASSES                                                                                    \
    {.namespaceName = "", .name = "TransformParticlePair", ORRERY_CLASS(TransformParticlePair),                      \
     .parent = &orrery::ClassOf<Singleton<TransformParticlePair>>, .fields = presentation_tables::kParticlePairFields, \
     .methods = presentation_tables::kParticlePairMethods},                                                          \
    {.namespaceName = "", .name = "QualityProfile", ORRERY_CLASS(QualityProfile),                                    \
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable,  \
     .fields = presentation_tables::kQualityProfileFields, .methods = presentation_tables::kQualityProfileMethods},                                                          \
        {.namespaceName = "", .name = "QualityTier", ORRERY_CLASS(QualityTier),                                      \
         .parent = &orrery::ClassOf<Singleton<QualityTier>>, .fields = presentation_tables::kQualityTierFields,      \
         .methods = presentation_tables::kQualityTierMethods},                                                        \
        {.namespaceName = "", .name = "SilhouetteSettings", ORRERY_CLASS(SilhouetteSettings),                        \
         .parent = &orrery::ClassOf<Singleton<SilhouetteSettings>>,                                                  \
         .fields = presentation_tables::kSilhouetteSettingsFields,                                                      \
         .methods = presentation_tables::kSilhouetteSettingsMethods},                                                   \
        {.namespaceName = "", .name = "WeatherType", ORRERY_CLASS(WeatherType), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = presentation_tables::kSerializableClass, .fields = presentation_tables::kWeatherFields,      \
         .methods = presentation_tables::kWeatherMethods},  \
        {.namespaceName = "", .name = "ScreenTransitionPart", ORRERY_CLASS(ScreenTransitionPart),                    \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = presentation_tables::kSerializableClass,      \
         .fields = presentation_tables::kTransitionPartFields, .methods = presentation_tables::kTransitionPartMethods},                                                      \
        {.namespaceName = "", .name = "ScreenTransition", ORRERY_CLASS(ScreenTransition),                            \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = presentation_tables::kTransitionFields, \
         .methods = presentation_tables::kTransitionMethods},                                                        \
        {.namespaceName = "", .name = "EffectPlayer", ORRERY_CLASS(EffectPlayer),                                    \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = presentation_tables::kEffectPlayerFields, \
         .methods = presentation_tables::kEffectPlayerMethods},                                                      \
    {.namespaceName = "", .name = "VertexColorOverride", ORRERY_CLASS(VertexColorOverride),                          \
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = presentation_tables::kSerializableClass,          \
     .fields = presentation_tables::kColorOverrideFields,                                                            \
     .methods = presentation_tables::kVertexColorOverrideMethods},                                                   \
        {.namespaceName = "", .name = "SurfaceSplash", ORRERY_CLASS(SurfaceSplash),                                  \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = presentation_tables::kSurfaceSplashFields, \
         .methods = presentation_tables::kSurfaceSplashMethods},                                                     \
        {.namespaceName = "", .name = "GeometryUtil", ORRERY_CLASS(GeometryUtil), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed,                        \
         .methods = presentation_tables::kGeometryMethods},                                                          \
        {.namespaceName = "", .name = "TrailEffect", ORRERY_CLASS(TrailEffect),                                      \
         .parent = &orrery::ClassOf<EffectPlayer>, .fields = presentation_tables::kTrailEffectFields,                 \
         .methods = presentation_tables::kTrailEffectMethods},                                                       \
    {                                                                                                                \
        .namespaceName = "", .name = "VertexGradient", ORRERY_CLASS(VertexGradient),                                 \
        .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = presentation_tables::kVertexGradientFields, \
        .methods = presentation_tables::kVertexGradientMethods                                                       \
    },                                                                                                               \
    {.namespaceName = "", .name = "AnimatedLine", ORRERY_CLASS(AnimatedLine),                                        \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = presentation_tables::kAnimatedLineFields,   \
     .methods = presentation_tables::kAnimatedLineMethods}
