/*
 * Starts a managed runtime with the engine's assemblies in a script domain and takes both down
 * again, once for each test that uses the fixture. The scope object does the work in its
 * constructor and destructor, and the fixture merely holds one between SetUp and TearDown. Modules
 * and classes are registered first, then the runtime starts, then the domain loads its assemblies
 * and builds its class tables. A separate helper turns a raised managed exception into text that
 * tests can compare.
 */
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/CoreModule.h"
#include "Runtime/Export/JSON/JsonUtility.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace export_test
{
namespace
{
const char* const kArguments[] = {"FenraPlayer"};
}

ScopedManagedApi::ScopedManagedApi(const std::vector<const char*>& extraAssemblies)
{
    RegisterEngineCoreModule();
    RegisterEngineJsonModule();
    RegisterAllClasses();
    // Runs after RegisterAllClasses, so that the indices cover the classes just registered.
    GetClassTypeRegistry().AssignRuntimeTypeIndices();
    ScriptingRuntimeInitialize("Data/Managed", "Data/Managed", 1, kArguments);
    std::vector<const char*> assemblies{"FenraEngine.dll", "FenraEngine.CoreModule.dll", "FenraEngine.JSONSerializeModule.dll"};
    // Extra assemblies go last, behind the engine assemblies.
    assemblies.insert(assemblies.end(), extraAssemblies.begin(), extraAssemblies.end());
    m_Domain = std::make_unique<ScopedScriptDomain>(std::span<const char* const>(assemblies));
    // As the player's domain starts: the managed class tables (their misses
    // logged now, before a test listens to the log), then engine objects'
    // wrappers take the managed classes of their engine classes.
    m_Domain->Get().SetupCommonClasses();
    m_Domain->Get().BuildScriptingClassTables();
}

ScopedManagedApi::~ScopedManagedApi()
{
    // The domain lives inside the runtime, so it has to end before the runtime is cleaned up.
    m_Domain.reset();
    ScriptingRuntimeCleanup();
}

void ManagedApiTest::SetUp()
{
    m_Api = std::make_unique<ScopedManagedApi>(ExtraAssemblies());
}

void ManagedApiTest::TearDown()
{
    m_Api.reset();
}

std::string RaisedMessage(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const orrery::ManagedException& raised)
    {
        // An exception may carry no message; the result is then the class name followed by a colon
        // and a space.
        orrery::String* message = raised.Get()->m_Message;
        return std::string(orrery_api_class_name(raised.Get()->GetClass())) + ": " +
               (message != nullptr ? message->ToUtf8() : "");
    }
    return "none";
}
}
