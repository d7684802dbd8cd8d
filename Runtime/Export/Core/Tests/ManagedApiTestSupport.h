#pragma once

// The managed runtime started around each test with the engine's own
// assemblies loaded in a script domain, as the player has them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Tests/Support/ScopedScriptDomain.h"

namespace export_test
{
// The runtime and the domain while the scope lives, for fixtures with another base.
class ScopedManagedApi
{
public:
    // Assembly file names the domain lists after the engine's own.
    explicit ScopedManagedApi(const std::vector<const char*>& extraAssemblies = {});
    ~ScopedManagedApi();
    ScopedManagedApi(const ScopedManagedApi&) = delete;
    ScopedManagedApi& operator=(const ScopedManagedApi&) = delete;
    ScriptDomainManager& GetDomain() const { return m_Domain->Get(); }

private:
    std::unique_ptr<ScopedScriptDomain> m_Domain;
};

class ManagedApiTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Assembly file names the domain lists after the engine's own.
    virtual std::vector<const char*> ExtraAssemblies() const { return {}; }
    ScriptDomainManager& GetDomain() const { return m_Api->GetDomain(); }

private:
    std::unique_ptr<ScopedManagedApi> m_Api;
};

// "ExceptionClass: message" of the managed exception the call raises, "none" when it raises nothing.
std::string RaisedMessage(const std::function<void()>& call);
}
