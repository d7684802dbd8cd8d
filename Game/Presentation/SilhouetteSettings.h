#pragma once

#include "Game/Util/Singleton.h"
#include "Runtime/Export/Core/Vector.h"
#include "Runtime/Export/Graphics/Material.h"

namespace Game
{
class SilhouetteSettings : public Singleton<SilhouetteSettings>
{
public:
    FenraEngine::Material* material;
    float lengthFactor;
    float skew;
    // The texture coordinate of the silhouette shade in the lighting's texture.
    FenraEngine::Vector2 uv;
};
}
