// Internal calls of FenraEngine.RenderTexture: script-made render textures,
// their description setters, the active target and the temporary pool.

#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

// Lets scripts create and describe render textures, choose the active one and borrow temporary
// ones from a pool. A script-made texture is first produced and bound to its wrapper, and the
// description setters then work on the bound object. Temporary ones come from the pool by
// descriptor and go back to it through the release call. The descriptor crosses from managed code
// by pointer with no conversion, so its size is checked at compile time.
static_assert(sizeof(RenderTextureDescriptor) == 48, "the managed descriptor's twelve 32-bit fields");

namespace
{
void RenderTexture_set_active(ScriptingObjectPtr texture)
{
    RenderTexture::SetActive(ScriptingObjectArgument<RenderTexture>(texture), 0, -1, 0, 0);
}

// An already bound managed object keeps its texture.
void RenderTexture_Internal_CreateRenderTexture(ScriptingObjectPtr self)
{
    // ScriptingNullCheck deals with a null wrapper before its cached pointer is read.
    if (ScriptingObjectGetCachedPtr(ScriptingNullCheck(self)) != nullptr)
        return;
    auto* texture = static_cast<RenderTexture*>(Object::ProduceObject(
        RenderTexture::s_ClassTypeRecord, &RenderTexture::s_ClassTypeRecord, 0, kMemTexture, kCreateObjectDefault));
    // When no object could be produced the wrapper stays unbound, so a later call can try again.
    if (texture == nullptr)
        return;
    // The flag and the binding are in place before the object is awakened, so code run by
    // AwakeAfterLoad already sees a script-made texture with its wrapper.
    texture->SetFlagBits(kRTFlagCreatedByScript, true);
    BindScriptingObjectToNative(self, *texture);
    texture->AwakeAfterLoad(kAwakeAfterScriptCreation);
}

void RenderTexture_Internal_SetWidth(ScriptingObjectPtr self, int width)
{
    ScriptingGetSelf<RenderTexture>(self)->SetWidth(width);
}

void RenderTexture_Internal_SetHeight(ScriptingObjectPtr self, int height)
{
    ScriptingGetSelf<RenderTexture>(self)->SetHeight(height);
}

void RenderTexture_set_format(ScriptingObjectPtr self, int format)
{
    ScriptingGetSelf<RenderTexture>(self)->SetColorFormat(format);
}

// Depth bits to depth format: none, 16 bits, or more.
void RenderTexture_set_depth(ScriptingObjectPtr self, int depthBits)
{
    // 0 or less gives format 0, 1 to 16 give 1, and more gives 2: a request for 24 bits ends as 2,
    // and so does 32.
    ScriptingGetSelf<RenderTexture>(self)->SetDepthFormat(depthBits <= 0 ? 0 : depthBits <= 16 ? 1 : 2);
}

int RenderTexture_get_format(ScriptingObjectPtr self)
{
    // Read from the texture's descriptor, as are the width and height below.
    return ScriptingGetSelf<RenderTexture>(self)->GetDescriptor().colorFormat;
}

int RenderTexture_Internal_GetWidth(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<RenderTexture>(self)->GetDescriptor().width;
}

int RenderTexture_Internal_GetHeight(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<RenderTexture>(self)->GetDescriptor().height;
}

void RenderTexture_Internal_SetSRGBReadWrite(ScriptingObjectPtr self, ScriptingBool sRGB)
{
    ScriptingGetSelf<RenderTexture>(self)->SetSRGB(sRGB != 0);
}

// The caller's descriptor is left as it was: the pool adjusts a copy.
ScriptingObjectPtr RenderTexture_INTERNAL_CALL_GetTemporary_Internal(const RenderTextureDescriptor* descriptor)
{
    RenderBufferManager* pool = GetRenderBufferManager();
    if (pool == nullptr || descriptor == nullptr)
        return nullptr;
    // GetTempBuffer may change what it is given, while the script's descriptor is const, hence the
    // local copy.
    RenderTextureDescriptor request = *descriptor;
    return GetOrCreateScriptingObject(pool->GetTempBuffer(request));
}

void RenderTexture_ReleaseTemporary(ScriptingObjectPtr texture)
{
    // Without a pool there is nothing to give the texture back to, and the call does nothing.
    if (RenderBufferManager* pool = GetRenderBufferManager())
        pool->ReleaseTempBuffer(ScriptingObjectArgument<RenderTexture>(texture));
}
}

// Each entry pairs a class with a method, and joined by an underscore they must match a function
// above.
FENRA_INTERNAL_CALL(RenderTexture, set_active)
FENRA_INTERNAL_CALL(RenderTexture, Internal_CreateRenderTexture)
FENRA_INTERNAL_CALL(RenderTexture, Internal_SetWidth)
FENRA_INTERNAL_CALL(RenderTexture, Internal_SetHeight)
FENRA_INTERNAL_CALL(RenderTexture, set_format)
FENRA_INTERNAL_CALL(RenderTexture, set_depth)
FENRA_INTERNAL_CALL(RenderTexture, get_format)
FENRA_INTERNAL_CALL(RenderTexture, Internal_GetWidth)
FENRA_INTERNAL_CALL(RenderTexture, Internal_GetHeight)
FENRA_INTERNAL_CALL(RenderTexture, Internal_SetSRGBReadWrite)
FENRA_INTERNAL_CALL(RenderTexture, INTERNAL_CALL_GetTemporary_Internal)
FENRA_INTERNAL_CALL(RenderTexture, ReleaseTemporary)
