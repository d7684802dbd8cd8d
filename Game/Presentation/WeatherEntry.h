#pragma once

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"

namespace Game
{
class WeatherEntry : public orrery::Object
{
public:
    orrery::String* name;
    float intensity;
    float timer;
};
}
