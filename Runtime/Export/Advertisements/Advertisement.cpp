/*
 * Answers scripts' advertisement calls with no service behind them: state queries return false or
 * null, and a show request does no more than invoke the caller's callback before returning. The
 * version, debug level and precache flag share one block of class static data, which the accessors
 * here reach through GetStatics so that defaults are in place first. The JSON reader and writer
 * are instantiated at the end for this namespace's own dialect.
 */
#include "Runtime/Export/Advertisements/Advertisement.h"

#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/JSON/MiniJsonDefinitions.h"

namespace FenraEngine::Advertisements
{
namespace
{
constexpr const char* kVersion = "1.0.0";
// The platforms the service was made for.
constexpr int32_t kSupportedPlatforms[] = {8, 11};
}

// The extern declaration in the header gives this const object external linkage, so every file
// that names it as a template argument means the same dialect.
const JsonDialect kAdvertisementsJsonDialect{"Json", IsJsonLineWhitespace,
                                             [](char16_t c) { return IsJsonLineWhitespace(c) || IsJsonStructural(c); },
                                             false, false};

Advertisement::Statics& Advertisement::GetStatics()
{
    auto& statics = *static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<Advertisement>()));
    // The flag is read before anything here writes it, so the block has to start out zeroed for
    // the defaults to be filled in.
    if (!statics.s_Initialized)
    {
        // Raised before the values are filled, so a nested call would return the partly filled
        // block instead of recursing.
        statics.s_Initialized = true;
        statics.s_Version = orrery::String::New(kVersion);
        statics.s_DebugLevel = Debug::get_isDebugBuild() ? kDebugBuildDebugLevel : kReleaseDebugLevel;
        statics.s_AllowPrecache = false;
    }
    return statics;
}

orrery::String* Advertisement::get_version()
{
    return GetStatics().s_Version;
}

bool Advertisement::get_isSupported()
{
    if (Application::get_isEditor())
        return true;
    const int32_t platform = static_cast<int32_t>(Application::get_platform());
    for (int32_t supported : kSupportedPlatforms)
        if (platform == supported)
            return true;
    return false;
}

bool Advertisement::get_isInitialized()
{
    return false;
}

bool Advertisement::get_isShowing()
{
    return false;
}

bool Advertisement::IsReady()
{
    return false;
}

bool Advertisement::IsReady(orrery::String*)
{
    return false;
}

orrery::String* Advertisement::get_gameId()
{
    return nullptr;
}

void Advertisement::Initialize(orrery::String*, bool) {}

void Advertisement::SetMetaData(MetaData*) {}

void Advertisement::Show(orrery::String*, ShowOptions* options)
{
    // Options may be null or carry no callback; in either case the request ends without an answer.
    if (options != nullptr && options->m_ResultCallback != nullptr)
        options->m_ResultCallback->Invoke(ShowResult::Failed);
}

int32_t Advertisement::get_debugLevel()
{
    return GetStatics().s_DebugLevel;
}

void Advertisement::set_debugLevel(int32_t level)
{
    // Fetching the block first runs the default fill, which therefore cannot overwrite this level
    // later.
    GetStatics().s_DebugLevel = level;
}

bool Advertisement::get_allowPrecache()
{
    return GetStatics().s_AllowPrecache;
}

void Advertisement::set_allowPrecache(bool allow)
{
    GetStatics().s_AllowPrecache = allow;
}
}

template class FenraEngine::JsonParser<FenraEngine::Advertisements::kAdvertisementsJsonDialect>;
template class FenraEngine::JsonSerializer<FenraEngine::Advertisements::kAdvertisementsJsonDialect>;
