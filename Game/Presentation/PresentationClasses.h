#pragma once

// Registration tables of the game presentation's classes, listed by the game's assembly.

#include "Game/Presentation/MeshEffectPool.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/QualityTier.h"
#include "Game/Presentation/VertexGradient.h"
#include "Platform/Orrery/Registration.h"

namespace Game::presentation_tables
{
inline constexpr orrery::FieldDefinition kQualityProfileFields[] = {
    ORRERY_FIELD(QualityProfile, terrainPointSpacing), ORRERY_FIELD(QualityProfile, simpleTerrainLook),
    ORRERY_FIELD(QualityProfile, allowSilhouettes)};
inline constexpr orrery::FieldDefinition kQualityTierFields[] = {ORRERY_FIELD(QualityTier, tier),
                                                                 ORRERY_FIELD(QualityTier, activeProfile)};
inline constexpr orrery::FieldDefinition kMeshEffectPoolStatics[] = {
    ORRERY_STATIC_FIELD(MeshEffectPool::Statics, speedFactor)};
inline constexpr orrery::MethodDefinition kMeshEffectPoolMethods[] = {ORRERY_METHOD(MeshEffectPool, GetTimeScale)};
inline constexpr orrery::FieldDefinition kVertexGradientFields[] = {ORRERY_FIELD(VertexGradient, colors)};
inline constexpr orrery::MethodDefinition kVertexGradientMethods[] = {ORRERY_METHOD(VertexGradient, Apply)};
inline constexpr orrery::FieldDefinition kCameraControllerFields[] = {ORRERY_FIELD(CameraController, viewWidth),
                                                                      ORRERY_FIELD(CameraController, viewHeight)};
inline constexpr orrery::MethodDefinition kCameraControllerMethods[] = {ORRERY_METHOD(CameraController, GetViewBounds)};
}

#define GAME_PRESENTATION_CLASSES                                                                                    \
    {.namespaceName = "", .name = "QualityProfile", ORRERY_CLASS(QualityProfile),                                    \
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable,  \
     .fields = presentation_tables::kQualityProfileFields},                                                          \
        {.namespaceName = "", .name = "QualityTier", ORRERY_CLASS(QualityTier),                                      \
         .parent = &orrery::ClassOf<Singleton<QualityTier>>, .fields = presentation_tables::kQualityTierFields},     \
        {.namespaceName = "", .name = "MeshEffectPool", ORRERY_CLASS(MeshEffectPool),                                \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,                                                   \
         .methods = presentation_tables::kMeshEffectPoolMethods, .staticSize = sizeof(MeshEffectPool::Statics),      \
         .staticFields = presentation_tables::kMeshEffectPoolStatics},                                               \
    {.namespaceName = "", .name = "CameraController", ORRERY_CLASS(CameraController),                               \
     .parent = &orrery::ClassOf<Singleton<CameraController>>, .fields = presentation_tables::kCameraControllerFields, \
     .methods = presentation_tables::kCameraControllerMethods},                                                      \
    {                                                                                                                \
        .namespaceName = "", .name = "VertexGradient", ORRERY_CLASS(VertexGradient),                                 \
        .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = presentation_tables::kVertexGradientFields, \
        .methods = presentation_tables::kVertexGradientMethods                                                       \
    }
