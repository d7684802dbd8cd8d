/*
 * Keeps one shared set of silhouette values, a material, two shape numbers and a texture
 * coordinate, that other code reads through the singleton.
 */
#pragma once

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Runtime/Export/Core/Vector.h"
#include "Runtime/Export/Graphics/Material.h"

namespace Game
{
class SilhouetteSettings : public Singleton<SilhouetteSettings>
{
public:
/* The defaults are a null material and zeros, so the values have to come from content before they
   describe a silhouette. */
#define GAME_SILHOUETTE_SETTINGS_FIELDS(FIELD)                                      \
    FIELD(FenraEngine::Material*, material, nullptr)                                \
    FIELD(float, lengthFactor, 0.0f)                                                \
    FIELD(float, skew, 0.0f)                                                        \
    /* The texture coordinate of the silhouette shade in the lighting's texture. */ \
    FIELD(FenraEngine::Vector2, uv, {})
    GAME_CONTENT_FIELDS(SilhouetteSettings, GAME_SILHOUETTE_SETTINGS_FIELDS)
    void Construct() { SetContentDefaults(); Singleton::Construct(); }
};
}
