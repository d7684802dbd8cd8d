#include "Runtime/Export/Benchmarks/BenchmarkScene.h"

#include "Runtime/Export/Core/CoreModule.h"
#include "Runtime/Export/Core/Tests/ComponentTestClasses.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/ScopedScriptDomain.h"
#include "Runtime/Export/Core/Tests/SceneClasses.h"

void StartBenchmarkScene()
{
    static const bool s_Started = [] {
        static const char* const kArguments[] = {"FenraPlayer"};
        InitializeRuntime();
        RegisterEngineCoreModule();
        RegisterAllClasses();
        export_test::RegisterComponentTestClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        ScriptingRuntimeInitialize("Data/Managed", "Data/Managed", 1, kArguments);
        // Kept past the process's exit handlers, which would tear it down after the runtime.
        auto* domain = new ScopedScriptDomain{"FenraEngine.dll", "FenraEngine.CoreModule.dll", export_test::kTestModuleFileName};
        domain->Get().SetupCommonClasses();
        domain->Get().BuildScriptingClassTables();
        export_test::StartSceneClasses();
        return true;
    }();
    (void)s_Started;
}
