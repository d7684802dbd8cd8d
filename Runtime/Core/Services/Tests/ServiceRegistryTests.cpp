/*
 * Exercises the registry with an interface whose Next answers 0 and an implementation that counts
 * from 1, so the result tells which object was called. Installed pointers and the flag that limits
 * the missing-service report to one are kept per service type and live as long as the process. The
 * first test therefore has to reach the missing CounterService before the last one does.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Services/ServiceRegistry.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class CounterService
{
public:
    static constexpr const char* kServiceName = "CounterService";
    virtual ~CounterService() = default;
    virtual int Next() { return 0; }
};

class OptionalCounterService
{
public:
    static constexpr const char* kServiceName = "OptionalCounterService";
    static constexpr bool kMayBeAbsent = true;
    virtual ~OptionalCounterService() = default;
    virtual int Next() { return 0; }
};

template<typename Service>
class CountingImplementation final : public Service
{
public:
    int Next() override { return ++m_Count; }

private:
    int m_Count = 0;
};

TEST(ServiceRegistry, AMissingServiceAnswersItsDoNothingMethodsAndIsLoggedOnceByName)
{
    LogCapture log("CounterService");
    EXPECT_FALSE(ServiceRegistry::IsInstalled<CounterService>());
    EXPECT_EQ(ServiceRegistry::Get<CounterService>().Next(), 0);
    EXPECT_EQ(ServiceRegistry::Get<CounterService>().Next(), 0);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_TRUE(log.HasMessage("CounterService is not installed"));
}

TEST(ServiceRegistry, AServiceThatMayBeAbsentIsNotLogged)
{
    // The filter text is also part of "OptionalCounterService", so a report about that service
    // would match it.
    LogCapture log("CounterService");
    EXPECT_EQ(ServiceRegistry::Get<OptionalCounterService>().Next(), 0);
    EXPECT_TRUE(log.GetEntries().empty());
}

TEST(ServiceRegistry, CallsReachTheInstalledImplementationUntilItIsUninstalled)
{
    CountingImplementation<CounterService> counter;
    CountingImplementation<CounterService> other;
    ServiceRegistry::Install<CounterService>(counter);
    EXPECT_EQ(ServiceRegistry::Get<CounterService>().Next(), 1);
    EXPECT_EQ(ServiceRegistry::Get<CounterService>().Next(), 2);
    // Only the installed implementation uninstalls itself.
    ServiceRegistry::Uninstall<CounterService>(other);
    EXPECT_EQ(ServiceRegistry::Get<CounterService>().Next(), 3);
    // The registry holds just the address of this local object, so it has to be removed before the
    // test returns.
    ServiceRegistry::Uninstall<CounterService>(counter);
    EXPECT_FALSE(ServiceRegistry::IsInstalled<CounterService>());
    EXPECT_EQ(ServiceRegistry::Get<CounterService>().Next(), 0);
}
} // namespace
