/*
 * Describes eight C++ classes to the Orrery runtime as constant tables. For each class the
 * namespace holds a field table and a method table, and the macro at the end ties the two to a
 * class name and a parent class. A field table starts from what the class's own
 * ContentFieldDefinitions() returns; plain members outside that set, and methods, are listed by
 * hand, so adding or renaming one in a class means editing its table here too. One class also
 * carries an attribute, which a function builds at run time because it is a runtime object.
 */
#pragma once

// Registration tables of the game's audio settings, sound-event components,
// ambient emitters and audio-source fades, listed by the game's assembly.

#include "Game/Presentation/AmbientSoundEmitter.h"
#include "Game/Presentation/AudioSourceFader.h"
#include "Game/Presentation/AudioVolumeSettings.h"
#include "Game/Presentation/SoundEventComponents.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/Attributes.h"

namespace Game::audio_tables
{
using orrery::kFieldPrivate;
// Set on the AudioSourceGroup entry alone, the one class here whose parent is plain
// orrery::Object; the other entries leave typeAttributes at its default.
inline constexpr uint32_t kSerializableClass = orrery::kTypePublic | orrery::kTypeSerializable;

// Kept as character arrays so that they can be constants; the runtime strings are made from them
// when the attribute is built.
inline constexpr char kAmbientMenu[] = "Sound", kAmbientFile[] = "New Ambient Sound";
// Allocates a new attribute on each call and fills it through its setters: the menu name becomes
// "Sound" and the file name "New Ambient Sound".
inline orrery::Object* AmbientSoundMenu()
{
    auto* attribute = orrery::New<FenraEngine::AssetMenuAttribute>();
    attribute->set_menuName(orrery::String::New(kAmbientMenu));
    attribute->set_fileName(orrery::String::New(kAmbientFile));
    return attribute;
}
// Pairs the attribute's class with the function that creates it. The table holds the function's
// address and not an object, which is what lets it be constexpr although the attribute has to be
// allocated.
inline constexpr orrery::AttributeDefinition kAmbientSoundAttributes[] = {
    {&orrery::ClassOf<FenraEngine::AssetMenuAttribute>, &AmbientSoundMenu}};

// The two slider memories are plain members of the class, declared outside its content field
// macro, so they are appended by hand and flagged private. The initialiser is constexpr, so
// ContentFieldDefinitions() and WithContentFields must both be usable in constant expressions.
inline constexpr auto kVolumeFields = WithContentFields(AudioVolumeSettings::ContentFieldDefinitions(), {
    ORRERY_FIELD(AudioVolumeSettings, lastPrimarySlider, kFieldPrivate),
    ORRERY_FIELD(AudioVolumeSettings, lastSecondarySlider, kFieldPrivate)});
// Start and the two getters have inline bodies in the class header, yet they need entries like the
// methods defined in the source file. Each volume has a setter and a slider handler, and both are
// listed because the handler also writes the preferences.
inline constexpr orrery::MethodDefinition kVolumeMethods[] = {
    ORRERY_CONSTRUCTOR(AudioVolumeSettings, Construct),     ORRERY_METHOD(AudioVolumeSettings, Start),
    ORRERY_METHOD(AudioVolumeSettings, get_PrimaryVolume),  ORRERY_METHOD(AudioVolumeSettings, get_SecondaryVolume),
    ORRERY_METHOD(AudioVolumeSettings, SetPrimaryVolume),   ORRERY_METHOD(AudioVolumeSettings, SetSecondaryVolume),
    ORRERY_METHOD(AudioVolumeSettings, Load),               ORRERY_METHOD(AudioVolumeSettings, OnPrimarySliderChanged),
    ORRERY_METHOD(AudioVolumeSettings, OnSecondarySliderChanged), ORRERY_METHOD(AudioVolumeSettings, PlayUiSound),
    ORRERY_METHOD(AudioVolumeSettings, PlaySound)};

// One private member, skipped, is added to the content fields.
inline constexpr auto kLifecycleFields = WithContentFields(LifecycleSoundEvents::ContentFieldDefinitions(), {
    ORRERY_FIELD(LifecycleSoundEvents, skipped, kFieldPrivate)});
// The four message handlers are registered under a name that differs from their C++ name:
// OnMessageA is entered as "OnEnable", OnMessageB as "OnApplicationFocus", OnMessageC as
// "OnDisable" and OnMessageD as "Start". The pairing exists in these strings alone, so swapping
// two pointers would still compile if their signatures match, but would run the wrong handler.
inline constexpr orrery::MethodDefinition kLifecycleMethods[] = {
    ORRERY_CONSTRUCTOR(LifecycleSoundEvents, Construct), ORRERY_METHOD(LifecycleSoundEvents, CanPost),
    ORRERY_METHOD_NAMED("OnEnable", &LifecycleSoundEvents::OnMessageA),
    ORRERY_METHOD_NAMED("OnApplicationFocus", &LifecycleSoundEvents::OnMessageB),
    ORRERY_METHOD_NAMED("OnDisable", &LifecycleSoundEvents::OnMessageC),
    ORRERY_METHOD_NAMED("Start", &LifecycleSoundEvents::OnMessageD)};

// Nothing is appended here, so the class's own definitions are used as they come, without
// WithContentFields.
inline constexpr auto kPlayerFields = SoundEventPlayer::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kPlayerMethods[] = {ORRERY_CONSTRUCTOR(SoundEventPlayer, Construct),
    ORRERY_METHOD(SoundEventPlayer, Post), ORRERY_METHOD(SoundEventPlayer, SetParameter),
    ORRERY_METHOD(SoundEventPlayer, OnGUI)};

inline constexpr auto kAmbientSoundFields = AmbientSound::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kAmbientSoundMethods[] = {ORRERY_CONSTRUCTOR(AmbientSound, Construct)};

// The eight appended members are flagged private, apart from the content fields that come first in
// the table.
inline constexpr auto kEmitterFields = WithContentFields(AmbientSoundEmitter::ContentFieldDefinitions(), {
    ORRERY_FIELD(AmbientSoundEmitter, frameCounter, kFieldPrivate),
    ORRERY_FIELD(AmbientSoundEmitter, screenPosition, kFieldPrivate),
    ORRERY_FIELD(AmbientSoundEmitter, initialised, kFieldPrivate),
    ORRERY_FIELD(AmbientSoundEmitter, target, kFieldPrivate),
    ORRERY_FIELD(AmbientSoundEmitter, cachedTransform, kFieldPrivate),
    ORRERY_FIELD(AmbientSoundEmitter, viewCamera, kFieldPrivate),
    ORRERY_FIELD(AmbientSoundEmitter, screenSpan, kFieldPrivate),
    ORRERY_FIELD(AmbientSoundEmitter, enabledBefore, kFieldPrivate)});
inline constexpr orrery::MethodDefinition kEmitterMethods[] = {
    ORRERY_CONSTRUCTOR(AmbientSoundEmitter, Construct), ORRERY_METHOD(AmbientSoundEmitter, Initialise),
    ORRERY_METHOD(AmbientSoundEmitter, GetScreenPosition), ORRERY_METHOD(AmbientSoundEmitter, Awake),
    ORRERY_METHOD(AmbientSoundEmitter, OnEnable),        ORRERY_METHOD(AmbientSoundEmitter, Update),
    ORRERY_METHOD(AmbientSoundEmitter, OnDisable),       ORRERY_METHOD(AmbientSoundEmitter, OnDrawGizmos)};

// The fading state of a group (currentVolume, targetVolume and pitch) is declared among its
// content fields, so it reaches this table without private entries.
inline constexpr auto kGroupFields = AudioSourceGroup::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kGroupMethods[] = {
    ORRERY_CONSTRUCTOR(AudioSourceGroup, Construct), ORRERY_METHOD(AudioSourceGroup, Apply),
    ORRERY_METHOD(AudioSourceGroup, StopAll)};
// Covers the blend inputs and the groups array as well as the switches, since the fader declares
// them all as content fields.
inline constexpr auto kFaderFields = AudioSourceFader::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kFaderMethods[] = {
    ORRERY_CONSTRUCTOR(AudioSourceFader, Construct), ORRERY_METHOD(AudioSourceFader, SetBlend),
    ORRERY_METHOD(AudioSourceFader, Update), ORRERY_METHOD(AudioSourceFader, StopAll)};
inline constexpr auto kLowPassFields = LowPassByTimeScale::ContentFieldDefinitions();
// IsFiltering is a static member function, unlike Update beside it, but goes through the same
// macro.
inline constexpr orrery::MethodDefinition kLowPassMethods[] = {ORRERY_CONSTRUCTOR(LowPassByTimeScale, Construct),
                                                               ORRERY_METHOD(LowPassByTimeScale, IsFiltering),
                                                               ORRERY_METHOD(LowPassByTimeScale, Update)};
}

// Expands to eight class entries separated by commas with none after the last, so it fits inside a
// braced list whose author adds any further comma. The entries use unqualified names such as
// AudioVolumeSettings and audio_tables::kVolumeFields, so the macro has to be expanded where the
// names of namespace Game are visible. Designated initialisers must follow the order in which the
// members are declared: typeAttributes stands between parent and fields, attributes after methods.
// Each parent has to agree with the C++ base class, as Singleton<AudioVolumeSettings> does for the
// settings. A line comment inside the macro would swallow the rest of it through the trailing
// backslashes.
#define GAME_AUDIO_CLASSES                                                                                           \
    {.namespaceName = "", .name = "AudioVolumeSettings", ORRERY_CLASS(AudioVolumeSettings),                          \
     .parent = &orrery::ClassOf<Singleton<AudioVolumeSettings>>, .fields = audio_tables::kVolumeFields,              \
     .methods = audio_tables::kVolumeMethods},                                                                       \
    {.namespaceName = "", .name = "LifecycleSoundEvents", ORRERY_CLASS(LifecycleSoundEvents),                        \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = audio_tables::kLifecycleFields,             \
     .methods = audio_tables::kLifecycleMethods},                                                                    \
    {.namespaceName = "", .name = "SoundEventPlayer", ORRERY_CLASS(SoundEventPlayer),                                \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = audio_tables::kPlayerFields,                \
     .methods = audio_tables::kPlayerMethods},                                                                       \
    {.namespaceName = "", .name = "AmbientSound", ORRERY_CLASS(AmbientSound),                                        \
     .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>, .fields = audio_tables::kAmbientSoundFields,         \
     .methods = audio_tables::kAmbientSoundMethods, .attributes = audio_tables::kAmbientSoundAttributes},            \
    {.namespaceName = "", .name = "AmbientSoundEmitter", ORRERY_CLASS(AmbientSoundEmitter),                          \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = audio_tables::kEmitterFields,               \
     .methods = audio_tables::kEmitterMethods},                                                                      \
    {.namespaceName = "", .name = "AudioSourceGroup", ORRERY_CLASS(AudioSourceGroup),                                \
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = audio_tables::kSerializableClass,                 \
     .fields = audio_tables::kGroupFields, .methods = audio_tables::kGroupMethods},                                  \
    {.namespaceName = "", .name = "AudioSourceFader", ORRERY_CLASS(AudioSourceFader),                                \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = audio_tables::kFaderFields,                 \
     .methods = audio_tables::kFaderMethods},                                                                        \
    {.namespaceName = "", .name = "LowPassByTimeScale", ORRERY_CLASS(LowPassByTimeScale),                            \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = audio_tables::kLowPassFields,               \
     .methods = audio_tables::kLowPassMethods}
