/*
 * Does the whole engine start-up inside the initializer of one function-local static, so the first
 * call does the work and later calls return at once. Modules and classes are registered first,
 * then the type indices are assigned, then the scripting runtime starts, and last the script
 * domain is made and its class tables are built.
 */
#include "Runtime/Export/Benchmarks/BenchmarkScene.h"

#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Runtime/Export/Core/CoreModule.h"
#include "Runtime/Export/Physics2D/Physics2D.h"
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
        RegisterEnginePhysics2DModule();
        RegisterAllClasses();
        RegisterModule_Physics2D();
        export_test::RegisterComponentTestClasses();
        // Follows all the class registrations above, so that the test components are in the
        // registry too when indices are given out.
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        ScriptingRuntimeInitialize("Data/Managed", "Data/Managed", 1, kArguments);
        // Kept past the process's exit handlers, which would tear it down after the runtime.
        auto* domain = new ScopedScriptDomain{"FenraEngine.dll", "FenraEngine.CoreModule.dll", "FenraEngine.Physics2DModule.dll",
                                              export_test::kTestModuleFileName};
        domain->Get().SetupCommonClasses();
        domain->Get().BuildScriptingClassTables();
        export_test::StartSceneClasses();
        return true;
    }();
    (void)s_Started;
}
