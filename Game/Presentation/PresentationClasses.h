#pragma once

// Registration tables of the game's presentation classes, listed by the game's assembly.

#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/QualityTier.h"
#include "Platform/Orrery/Registration.h"

namespace Game::presentation_tables
{
inline constexpr orrery::FieldDefinition kQualityProfileFields[] = {
    ORRERY_FIELD(QualityProfile, terrainPointSpacing), ORRERY_FIELD(QualityProfile, simpleTerrainLook),
    ORRERY_FIELD(QualityProfile, allowSilhouettes)};
inline constexpr orrery::FieldDefinition kQualityTierFields[] = {ORRERY_FIELD(QualityTier, tier),
                                                                 ORRERY_FIELD(QualityTier, activeProfile)};
inline constexpr orrery::FieldDefinition kCameraControllerFields[] = {ORRERY_FIELD(CameraController, viewWidth),
                                                                      ORRERY_FIELD(CameraController, viewHeight)};
inline constexpr orrery::MethodDefinition kCameraControllerMethods[] = {ORRERY_METHOD(CameraController, GetViewBounds)};
}

#define GAME_PRESENTATION_CLASSES                                                                                    \
    {.namespaceName = "", .name = "QualityProfile", ORRERY_CLASS(QualityProfile),                                    \
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable,  \
     .fields = presentation_tables::kQualityProfileFields},                                                          \
    {.namespaceName = "", .name = "CameraController", ORRERY_CLASS(CameraController),                               \
     .parent = &orrery::ClassOf<Singleton<CameraController>>, .fields = presentation_tables::kCameraControllerFields, \
     .methods = presentation_tables::kCameraControllerMethods},                                                      \
    {                                                                                                                \
        .namespaceName = "", .name = "QualityTier", ORRERY_CLASS(QualityTier),                                       \
        .parent = &orrery::ClassOf<Singleton<QualityTier>>, .fields = presentation_tables::kQualityTierFields        \
    }
