#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game
{
class QualityProfile : public orrery::Object
{
public:
    int32_t terrainPointSpacing;
    bool simpleTerrainLook;
    bool allowSilhouettes;
};

class QualityTier : public Singleton<QualityTier>
{
public:
    int32_t tier;
    QualityProfile* activeProfile;
    orrery::List<FenraEngine::Behaviour*>* optionalBehaviours;
    int32_t screenUpdates;

    void Construct();
    void UpdateForScreen() { ++screenUpdates; }
    void SetOptionalBehavioursEnabled(bool on);
};
}
