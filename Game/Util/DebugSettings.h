#pragma once

#include "Game/Util/Singleton.h"

namespace Game
{
class DebugSettings : public Singleton<DebugSettings>
{
public:
    bool loggingEnabled;
    bool noCrash;
    // The ambient emitters' parameter values.
    bool soundParameterLogging;
    // The volume settings' changes.
    bool volumeLogging;

    static bool IsLogging()
    {
        DebugSettings* settings = get_Instance();
        return Live(settings) && settings->loggingEnabled;
    }
    static bool IsLoggingSoundParameters()
    {
        DebugSettings* settings = get_Instance();
        return Live(settings) && settings->soundParameterLogging;
    }
    static bool IsLoggingVolumes()
    {
        DebugSettings* settings = get_Instance();
        return Live(settings) && settings->volumeLogging;
    }
};
}
