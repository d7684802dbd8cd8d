/*
 * Copies pass contexts and manages the lifetime of the global one, whose pointer is null whenever
 * no context exists.
 */
#include "Runtime/GfxDevice/PassApplyContext.h"

#include "Runtime/Core/Allocator/Memory.h"

PassApplyContext* gGlobalPassApplyContext = nullptr;

void PassApplyContext::CopyFrom(const PassApplyContext& source)
{
    word = source.word;
    keywords = source.keywords;
    properties.CopyFrom(source.properties);
    applyStencil = source.applyStencil;
}

void CreateGlobalPassApplyContext()
{
    // A repeated call keeps the existing context and its contents.
    if (gGlobalPassApplyContext == nullptr)
        gGlobalPassApplyContext = FENRA_NEW_ALIGNED(PassApplyContext, kMemShader, 16)();
}

void DestroyGlobalPassApplyContext()
{
    if (gGlobalPassApplyContext == nullptr)
        return;
    gGlobalPassApplyContext->properties.Clear(false);
    FENRA_DELETE(gGlobalPassApplyContext, kMemShader);
    // Resetting the pointer lets a later create allocate anew and makes a second destroy do
    // nothing.
    gGlobalPassApplyContext = nullptr;
}
