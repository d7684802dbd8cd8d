// Internal calls of FenraEngine.SkinnedMeshRenderer: its shared mesh.

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

// Sets a skinned renderer's mesh by instance id: the managed mesh is turned into its native
// object, whose id goes to the renderer, or 0 when there is none.
void SkinnedMeshRenderer_set_sharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    const Mesh* native = ScriptingObjectArgument<Mesh>(mesh);
    ScriptingGetSelf<SkinnedMeshRenderer>(self)->SetMesh(native != nullptr ? native->GetInstanceID() : 0);
}
FENRA_INTERNAL_CALL(SkinnedMeshRenderer, set_sharedMesh)
