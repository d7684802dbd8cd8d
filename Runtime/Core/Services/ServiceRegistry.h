#pragma once

#include <atomic>
#include <concepts>
#include <type_traits>

// The one registry of the services that a lower layer declares and a higher
// layer implements, so that a lower library calls a higher one without
// including it. A service is an interface class that names itself and whose
// virtual methods do nothing in the interface itself:
//
//   class EngineGraphicsService
//   {
//   public:
//       static constexpr const char* kServiceName = "EngineGraphicsService";
//       virtual ~EngineGraphicsService() = default;
//       virtual void AfterClassesInitialized() {}
//   };
//
// The higher layer derives its implementation from it and installs one
// instance at start-up (ServiceRegistry::Install); call sites read
// ServiceRegistry::Get<EngineGraphicsService>().AfterClassesInitialized().
// While none is installed, Get answers the interface's do-nothing instance and
// logs once, naming the service, that it is missing; a service whose absence
// is normal (tools and tests run without it) says so with
// `static constexpr bool kMayBeAbsent = true;` and is not logged.
template<typename Service>
concept RegisteredService = std::is_default_constructible_v<Service> && requires {
    { Service::kServiceName } -> std::convertible_to<const char*>;
};

namespace ServiceRegistry
{
namespace Detail
{
template<RegisteredService Service>
inline Service* g_Installed = nullptr;

// Logs that a service was called before its implementation was installed.
void ReportMissingService(const char* serviceName);

template<RegisteredService Service>
constexpr bool MayBeAbsent()
{
    if constexpr (requires { Service::kMayBeAbsent; })
        return Service::kMayBeAbsent;
    else
        return false;
}

template<RegisteredService Service>
Service& DoNothingInstance()
{
    static Service s_DoNothing;
    // A missing service may be called from the loading thread and the main thread at once.
    static std::atomic<bool> s_Reported = false;
    if (!MayBeAbsent<Service>() && !s_Reported.exchange(true, std::memory_order_relaxed))
        ReportMissingService(Service::kServiceName);
    return s_DoNothing;
}
} // namespace Detail

template<RegisteredService Service>
void Install(Service& implementation)
{
    Detail::g_Installed<Service> = &implementation;
}

// Removes the implementation if it is the installed one.
template<RegisteredService Service>
void Uninstall(Service& implementation)
{
    if (Detail::g_Installed<Service> == &implementation)
        Detail::g_Installed<Service> = nullptr;
}

template<RegisteredService Service>
bool IsInstalled()
{
    return Detail::g_Installed<Service> != nullptr;
}

template<RegisteredService Service>
Service& Get()
{
    if (Service* installed = Detail::g_Installed<Service>) [[likely]]
        return *installed;
    return Detail::DoNothingInstance<Service>();
}
} // namespace ServiceRegistry
