#include "Runtime/Shaders/Runtime/GloamtexShader.h"

#include "Runtime/Core/Allocator/Memory.h"

void GloamtexPass::Release()
{
    if (--m_RefCount == 0)
        FENRA_DELETE(this, kMemShader);
}

GloamtexSubShader::~GloamtexSubShader()
{
    for (GloamtexPass* pass : m_Passes)
        pass->Release();
}

bool GloamtexSubShader::RemoveUnsupportedPasses()
{
    // Use passes are the only passes known unsupported before the device checks come.
    size_t kept = 0;
    for (GloamtexPass* pass : m_Passes)
    {
        if (pass->m_Kind == kGloamtexPassUse)
            pass->Release();
        else
            m_Passes[kept++] = pass;
    }
    m_Passes.resize_uninitialized(kept);
    return kept != 0;
}

GloamtexShader::~GloamtexShader()
{
    PruneSubShaders();
    for (GloamtexSubShader* subShader : m_SubShaders)
        FENRA_DELETE(subShader, kMemShader);
}

void GloamtexShader::PostBuild(Shader*)
{
    // The choice among the sub-shaders (level of detail, render paths, queues) comes with the full runtime model.
    m_ActiveSubShader = 0;
}

void GloamtexShader::RemoveUnsupportedSubShaders()
{
    for (size_t i = m_SubShaders.size(); i-- > 0;)
    {
        if (m_SubShaders[i]->RemoveUnsupportedPasses())
            continue;
        m_UnsupportedSubShaders.push_back(m_SubShaders[i]);
        m_SubShaders.erase(m_SubShaders.begin() + i);
    }
}

void GloamtexShader::PruneSubShaders()
{
    for (GloamtexSubShader* subShader : m_UnsupportedSubShaders)
        FENRA_DELETE(subShader, kMemShader);
    m_UnsupportedSubShaders.clear();
}
