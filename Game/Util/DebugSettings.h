#pragma once

#include "Game/Util/Singleton.h"

namespace Game
{
class DebugSettings : public Singleton<DebugSettings>
{
public:
    bool loggingEnabled;
    bool noCrash;

    static bool IsLogging()
    {
        DebugSettings* settings = get_Instance();
        return Object::op_Implicit(settings) && settings->loggingEnabled;
    }
};
}
