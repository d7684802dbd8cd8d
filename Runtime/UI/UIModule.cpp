// The "UI" engine module: its classes (Canvas, CanvasGroup, CanvasRenderer)
// do the module's work from their class initialisation; the module's own
// callbacks look up the canvas draws' property ids.

#include "Runtime/Core/Callbacks/ModuleCallbacks.h"
#include "Runtime/UI/CanvasBatchBuilder.h"

namespace
{
void InitializeUIModule()
{
    UI::InitCanvasShaderPropertyIDs();
}

void NoUIBindings() {}

void CleanupUIModule() {}
}

void RegisterModule_UI()
{
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    callbacks.initialize.Register(&InitializeUIModule);
    callbacks.bindings.Register(&NoUIBindings);
    callbacks.cleanup.Register(&CleanupUIModule);
}
