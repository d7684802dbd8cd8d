#pragma once

// "FenraEngine.Advertisements": the scripting API's advertisements facade.
// No advertising service is linked into this player, so the facade never
// initialises, never has an advertisement ready and answers every show
// request with a failure; its settings are only stored.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Runtime/Export/Core/Events/FenraAction.h"
#include "Runtime/Export/JSON/MiniJson.h"

namespace FenraEngine::Advertisements
{
enum class ShowResult : int32_t
{
    Failed = 0,
    Skipped = 1,
    Finished = 2,
};

using ShowResultCallback = Events::FenraAction<ShowResult>;

class ShowOptions : public orrery::Object
{
public:
    bool get_pause() const { return m_Pause; }
    void set_pause(bool pause) { m_Pause = pause; }
    ShowResultCallback* get_resultCallback() const { return m_ResultCallback; }
    void set_resultCallback(ShowResultCallback* callback) { m_ResultCallback = callback; }
    orrery::String* get_gamerSid() const { return m_GamerSid; }
    void set_gamerSid(orrery::String* sid) { m_GamerSid = sid; }

    bool m_Pause;
    ShowResultCallback* m_ResultCallback;
    orrery::String* m_GamerSid;
};

// A category of metadata a script may hand over; nothing reads it.
class MetaData : public orrery::Object
{
public:
    void Construct(orrery::String* category) { m_Category = category; }

    orrery::String* m_Category;
};

// A placement's state as a service would report it; nothing reads it.
class PlacementStatus : public orrery::Object
{
public:
    void Construct(int32_t state) { m_State = state; }

    int32_t m_State;
};

class Advertisement : public orrery::Object
{
public:
    // Debug-level bits: errors, warnings, information and (in a debug build) debug messages.
    static constexpr int32_t kReleaseDebugLevel = 7;
    static constexpr int32_t kDebugBuildDebugLevel = 15;

    static orrery::String* get_version();
    // In the editor, or on the platforms 8 and 11.
    static bool get_isSupported();
    static bool get_isInitialized();
    static bool get_isShowing();
    static bool IsReady();
    static bool IsReady(orrery::String* zoneId);
    // None: no game is registered with a service.
    static orrery::String* get_gameId();
    static void Initialize(orrery::String* gameId, bool testMode);
    static void SetMetaData(MetaData* metaData);
    // Answers the options' callback at once with the failure result; the zone is not used.
    static void Show(orrery::String* zoneId, ShowOptions* options);

    static int32_t get_debugLevel();
    static void set_debugLevel(int32_t level);
    // Obsolete: "Advertisement.allowPrecache is no longer supported and does nothing".
    static bool get_allowPrecache();
    static void set_allowPrecache(bool allow);

    struct Statics
    {
        orrery::String* s_Version;
        int32_t s_DebugLevel;
        bool s_AllowPrecache;
        // The class's static initialisation ran (its values are set on first use).
        bool s_Initialized;
    };
    static Statics& GetStatics();
};

// Reading: objects, arrays, strings, 64-bit integers, doubles, booleans and
// nulls; a broken structure, or a text that ends inside one, reads as none.
extern const JsonDialect kAdvertisementsJsonDialect;
using Json = JsonFacade<kAdvertisementsJsonDialect>;
}

void RegisterEngineAdvertisementsModule();
