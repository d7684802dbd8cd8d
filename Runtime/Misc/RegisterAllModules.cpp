#include "Runtime/Misc/RegisterAllModules.h"

// Each engine module of the build registers with one line below, in this
// order, which is the order of their initialize and clean-up functions: a
// function RegisterModule_<Name>(), defined with the module, that adds its
// initialize, bindings and clean-up functions to GetModuleCallbacks().
#define FENRA_BUILD_MODULES(X) X(Animation) X(Rendering) X(SkinnedMesh) X(GI) X(Physics2D) X(JSONSerialize) X(GameCenter) X(WebRequest) X(CloudWebServices) X(FenraConnect) X(ParticleSystem) X(Wind) X(Physics) X(Audio) X(Director) X(TextRendering) X(UI) X(IMGUI)

#define FENRA_DECLARE_MODULE_REGISTRATION(Name) void RegisterModule_##Name();
FENRA_BUILD_MODULES(FENRA_DECLARE_MODULE_REGISTRATION)
#undef FENRA_DECLARE_MODULE_REGISTRATION

void RegisterAllModules()
{
#define FENRA_CALL_MODULE_REGISTRATION(Name) RegisterModule_##Name();
    FENRA_BUILD_MODULES(FENRA_CALL_MODULE_REGISTRATION)
#undef FENRA_CALL_MODULE_REGISTRATION
}
