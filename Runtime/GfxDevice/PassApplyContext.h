#pragma once

// What every pass application is handed: the keywords under which programs
// are chosen, the context property values read after a material's own, and
// whether the pass's stencil state goes to the device. The engine's one
// global context (global keywords and shader globals) lives from graphics
// start to graphics shutdown; callers that change keywords or properties for
// their passes copy it into a local context first.

#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/ShaderKeywordSet.h"

struct PassApplyContext
{
    PassApplyContext() : properties(kMemShader) {}
    PassApplyContext(const PassApplyContext&) = delete;
    PassApplyContext& operator=(const PassApplyContext&) = delete;

    // Copies everything; the sheet keeps its own storage, grown when short.
    void CopyFrom(const PassApplyContext& source);

    // Copied with the record; nothing reads it yet.
    int32_t word = 0;
    ShaderKeywordSet keywords;
    ShaderPropertySheet properties;
    // Clear: pass application only stores the pass's stencil reference.
    bool applyStencil = true;
};

// Null before graphics start and after graphics shutdown.
extern PassApplyContext* gGlobalPassApplyContext;

void CreateGlobalPassApplyContext();
void DestroyGlobalPassApplyContext();
