/*
 * Describes the camera effect classes and the blur data types to the orrery runtime through
 * compile-time tables, without running any code of its own. A class gets a field table and, except
 * for BlurLevel, a method table, and GAME_IMAGE_EFFECT_CLASSES joins these to a name, a C++ type
 * and a parent class. Field tables start from the content definitions that the class itself
 * supplies, and runtime-only members are added by hand where there are some. A member that is
 * renamed or removed in a class must therefore be changed here too, or the table no longer
 * compiles.
 */
#pragma once

// Registration tables of the camera image effects, listed by the game's assembly.

#include "Game/Presentation/BlurEffect.h"
#include "Game/Presentation/DownsampledBlur.h"
#include "Game/Presentation/ScreenEffectBase.h"
#include "Platform/Orrery/Registration.h"

namespace Game::image_effect_tables
{
using orrery::kFieldNotSerialized;
using orrery::kFieldPublic;
// Flags for members that are public to the runtime but left out of serialization, because they
// hold working state such as materials, cached results and saved camera settings rather than
// content.
constexpr uint32_t kRuntimeState = kFieldPublic | kFieldNotSerialized;
// Used for CheckResources alone in these tables; the other entries leave the attribute argument
// out and take the macro's default.
constexpr uint32_t kVirtualMethod = orrery::kMethodPublic | orrery::kMethodVirtual;
// Adds the sealed flag that value types carry. BlurRequest is a serializable class, not a value
// type, so its entry spells out public and serializable without it.
constexpr uint32_t kSerializableValue = orrery::kTypePublic | orrery::kTypeSealed | orrery::kTypeSerializable;

// This class has no runtime-only members to add, so the content definitions are used as they are,
// without WithContentFields.
inline constexpr auto kScreenEffectFields = ScreenEffectBase::ContentFieldDefinitions();
// CheckSupport has two overloads, so a plain member pointer to it would be ambiguous. The casts
// pick one overload each, and both are registered under the same name, to be told apart by their
// parameters.
inline constexpr orrery::MethodDefinition kScreenEffectMethods[] = {
    ORRERY_CONSTRUCTOR(ScreenEffectBase, Construct),
    ORRERY_METHOD(ScreenEffectBase, OnEnable),
    ORRERY_METHOD(ScreenEffectBase, Start),
    ORRERY_METHOD(ScreenEffectBase, CreateMaterialForShader),
    ORRERY_METHOD(ScreenEffectBase, CreateMaterial),
    ORRERY_METHOD(ScreenEffectBase, NotSupported),
    ORRERY_METHOD_NAMED("CheckSupport", static_cast<bool (ScreenEffectBase::*)()>(&ScreenEffectBase::CheckSupport)),
    ORRERY_METHOD_NAMED("CheckSupport", static_cast<bool (ScreenEffectBase::*)(bool)>(&ScreenEffectBase::CheckSupport)),
    ORRERY_METHOD(ScreenEffectBase, CheckSupportHdr),
    ORRERY_METHOD(ScreenEffectBase, CheckResources, kVirtualMethod),
    ORRERY_METHOD(ScreenEffectBase, LogNotSupported),
    ORRERY_METHOD(ScreenEffectBase, CheckShader),
    ORRERY_METHOD(ScreenEffectBase, HasComputeSupport),
    ORRERY_METHOD(ScreenEffectBase, DrawBorder)};

// WithContentFields joins the class's content fields with the extra entries in braces, so the
// material is described to the runtime but marked as not serialized.
inline constexpr auto kSimpleEffectFields = WithContentFields(SimpleImageEffect::ContentFieldDefinitions(), {
    ORRERY_FIELD(SimpleImageEffect, material, kRuntimeState)});
inline constexpr orrery::MethodDefinition kSimpleEffectMethods[] = {
    ORRERY_CONSTRUCTOR(SimpleImageEffect, Construct), ORRERY_METHOD(SimpleImageEffect, Start),
    ORRERY_METHOD(SimpleImageEffect, OnDisable), ORRERY_METHOD(SimpleImageEffect, get_Material)};

// Lists only what DownsampledBlur adds. The fields of its base stay in kScreenEffectFields, and
// the .parent link in the class entry connects the two.
inline constexpr auto kDownsampledBlurFields = WithContentFields(DownsampledBlur::ContentFieldDefinitions(), {
    ORRERY_FIELD(DownsampledBlur, blurMaterial, kRuntimeState)});
inline constexpr orrery::MethodDefinition kDownsampledBlurMethods[] = {
    ORRERY_CONSTRUCTOR(DownsampledBlur, Construct), ORRERY_METHOD(DownsampledBlur, OnDisable),
    ORRERY_METHOD(DownsampledBlur, OnRenderImage)};

inline constexpr auto kBlurRequestFields = BlurRequest::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kBlurRequestMethods[] = {ORRERY_CONSTRUCTOR(BlurRequest, Construct),
                                                                  ORRERY_METHOD(BlurRequest, IsActive)};
// A plain value record with no method table; its class entry below leaves .methods out for the
// same reason.
inline constexpr auto kBlurLevelFields = BlurLevel::ContentFieldDefinitions();
inline constexpr auto kBlurProfileFields = BlurProfile::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kBlurProfileMethods[] = {ORRERY_CONSTRUCTOR(BlurProfile, Construct),
                                                                   ORRERY_METHOD(BlurProfile, Evaluate)};
// Apart from the content fields, these entries are working state of the running effect. Giving one
// of them a flag set without kFieldNotSerialized would turn it into saved content.
inline constexpr auto kBlurEffectFields = WithContentFields(BlurEffect::ContentFieldDefinitions(), {
    ORRERY_FIELD(BlurEffect, blurMaterial, kRuntimeState),
    ORRERY_FIELD(BlurEffect, blurSize, kRuntimeState),
    ORRERY_FIELD(BlurEffect, downsample, kRuntimeState),
    ORRERY_FIELD(BlurEffect, iterations, kRuntimeState),
    ORRERY_FIELD(BlurEffect, spread, kRuntimeState),
    ORRERY_FIELD(BlurEffect, refreshAccumulator, kRuntimeState),
    ORRERY_FIELD(BlurEffect, cachedBlur, kRuntimeState),
    ORRERY_FIELD(BlurEffect, savedCullingMask, kRuntimeState),
    ORRERY_FIELD(BlurEffect, targetCamera, kRuntimeState),
    ORRERY_FIELD(BlurEffect, requests, kRuntimeState)});
// Lists the methods that BlurEffect declares for the runtime; those of ScreenEffectBase are
// registered once, in kScreenEffectMethods, and are not repeated here.
inline constexpr orrery::MethodDefinition kBlurEffectMethods[] = {
    ORRERY_CONSTRUCTOR(BlurEffect, Construct), ORRERY_METHOD(BlurEffect, Awake),
    ORRERY_METHOD(BlurEffect, OnEnable),       ORRERY_METHOD(BlurEffect, OnDisable),
    ORRERY_METHOD(BlurEffect, Update),         ORRERY_METHOD(BlurEffect, OnRenderImage),
    ORRERY_METHOD(BlurEffect, GetRequest),     ORRERY_METHOD(BlurEffect, GetStrength)};
}

// Expands to a comma-separated run of class initializers with no comma at the end, so whoever
// lists it must add the separator before further entries. The table names are qualified from
// image_effect_tables, so it has to be expanded where that namespace and the class names resolve,
// such as inside Game. Designated initializers must follow the order in which the members are
// declared, so .typeAttributes has to stay between .parent and .fields.
#define GAME_IMAGE_EFFECT_CLASSES                                                                                     \
    {.namespaceName = "", .name = "ScreenEffectBase", ORRERY_CLASS(ScreenEffectBase),                                \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = image_effect_tables::kScreenEffectFields,  \
     .methods = image_effect_tables::kScreenEffectMethods},                                                          \
        {.namespaceName = "", .name = "SimpleImageEffect", ORRERY_CLASS(SimpleImageEffect),                          \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = image_effect_tables::kSimpleEffectFields, \
         .methods = image_effect_tables::kSimpleEffectMethods},                                                      \
        {.namespaceName = "", .name = "DownsampledBlur", ORRERY_CLASS(DownsampledBlur),                              \
         .parent = &orrery::ClassOf<ScreenEffectBase>, .fields = image_effect_tables::kDownsampledBlurFields,        \
         .methods = image_effect_tables::kDownsampledBlurMethods},                                                   \
        {.namespaceName = "", .name = "BlurRequest", ORRERY_CLASS(BlurRequest),                                      \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, \
         .fields = image_effect_tables::kBlurRequestFields,                                                          \
         .methods = image_effect_tables::kBlurRequestMethods},                                                       \
        {.namespaceName = "", .name = "BlurLevel", ORRERY_CLASS(BlurLevel), .parent = &orrery::ClassOf<orrery::ValueType>, \
         .typeAttributes = image_effect_tables::kSerializableValue, .fields = image_effect_tables::kBlurLevelFields}, \
        {.namespaceName = "", .name = "BlurProfile", ORRERY_CLASS(BlurProfile),                                      \
         .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>, .fields = image_effect_tables::kBlurProfileFields, \
         .methods = image_effect_tables::kBlurProfileMethods},                                                       \
        {.namespaceName = "", .name = "BlurEffect", ORRERY_CLASS(BlurEffect),                                        \
         .parent = &orrery::ClassOf<ScreenEffectBase>, .fields = image_effect_tables::kBlurEffectFields,            \
         .methods = image_effect_tables::kBlurEffectMethods}
