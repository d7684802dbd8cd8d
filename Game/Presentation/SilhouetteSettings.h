#pragma once

#include "Game/Util/Singleton.h"
#include "Runtime/Export/Graphics/Material.h"

namespace Game
{
class SilhouetteSettings : public Singleton<SilhouetteSettings>
{
public:
    FenraEngine::Material* material;
    float lengthFactor;
    float skew;
};
}
