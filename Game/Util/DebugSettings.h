/*
 * Debug switches that scenes or data assets can set and that code reads through static queries.
 * Each query fetches the singleton and tests it before reading its own flag, so the answer is
 * false when no live instance exists.
 */
#pragma once

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"

namespace Game
{
class DebugSettings : public Singleton<DebugSettings>
{
public:
#define GAME_DEBUG_SETTINGS_FIELDS(FIELD)         \
    FIELD(bool, loggingEnabled, false)            \
    FIELD(bool, noCrash, false)                   \
    /* The ambient emitters' parameter values. */ \
    FIELD(bool, soundParameterLogging, false)     \
    /* The volume settings' changes. */           \
    FIELD(bool, volumeLogging, false)
    GAME_CONTENT_FIELDS(DebugSettings, GAME_DEBUG_SETTINGS_FIELDS)
    void Construct() { SetContentDefaults(); Singleton::Construct(); }

    static bool IsLogging()
    {
        /* The && stops at a failed Live test, so the flag is never read through such an instance. */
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
