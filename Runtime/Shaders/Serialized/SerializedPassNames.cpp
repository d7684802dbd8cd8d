// The pass-level translation between the name table "m_NameIndices" and the
// parameter names and keyword sets of the pass's sub-programs.

#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/Shaders/Serialized/SerializedShader.h"

namespace
{
// Calls visit(name, nameIndex) for every parameter of a sub-program, in the
// order the name table is numbered in.
template<typename Visit>
void ForEachParameterName(SerializedSubProgram& program, Visit&& visit)
{
    for (VectorParameter& parameter : program.m_VectorParams)
        visit(parameter.m_Name, parameter.m_NameIndex);
    for (MatrixParameter& parameter : program.m_MatrixParams)
        visit(parameter.m_Name, parameter.m_NameIndex);
    for (TextureParameter& parameter : program.m_TextureParams)
        visit(parameter.m_Name, parameter.m_NameIndex);
    for (UAVParameter& parameter : program.m_UAVParams)
        visit(parameter.m_Name, parameter.m_NameIndex);
    for (ConstantBuffer& buffer : program.m_ConstantBuffers)
        visit(buffer.m_Name, buffer.m_NameIndex);
    for (ConstantBuffer& buffer : program.m_ConstantBuffers)
    {
        for (VectorParameter& parameter : buffer.m_VectorParams)
            visit(parameter.m_Name, parameter.m_NameIndex);
        for (MatrixParameter& parameter : buffer.m_MatrixParams)
            visit(parameter.m_Name, parameter.m_NameIndex);
        for (StructParameter& structParameter : buffer.m_StructParams)
            visit(structParameter.m_Name, structParameter.m_NameIndex);
        for (StructParameter& structParameter : buffer.m_StructParams)
        {
            for (VectorParameter& parameter : structParameter.m_VectorMembers)
                visit(parameter.m_Name, parameter.m_NameIndex);
            for (MatrixParameter& parameter : structParameter.m_MatrixMembers)
                visit(parameter.m_Name, parameter.m_NameIndex);
        }
    }
    for (BufferBinding& binding : program.m_ConstantBufferBindings)
        visit(binding.m_Name, binding.m_NameIndex);
    for (BufferBinding& binding : program.m_BufferParams)
        visit(binding.m_Name, binding.m_NameIndex);
}

// Calls visit(subProgram) for every sub-program of the slots the program mask names.
template<typename Visit>
void ForEachMaskedSubProgram(SerializedPass& pass, Visit&& visit)
{
    for (int slot = 0; slot < SerializedPass::kProgramSlotCount; ++slot)
    {
        if ((pass.m_ProgramMask & (1u << slot)) == 0)
            continue;
        for (SerializedSubProgram& program : pass.m_Programs[slot].m_SubPrograms)
            visit(program);
    }
}
}

void SerializedPass::ResolveNamesAndKeywords()
{
    static const core::string kEmptyName;
    IntHashMap<const core::string*> names(kMemTempAlloc);
    names.insert(-1, &kEmptyName);
    // Insert keeps the first name of an index met twice.
    for (const auto& [name, index] : m_NameIndices)
        names.insert(index, &name);

    ForEachMaskedSubProgram(*this, [&names](SerializedSubProgram& program) {
        ForEachParameterName(program, [&names](core::string& name, int32_t& nameIndex) {
            if (nameIndex == -1)
                return;
            auto found = names.find(nameIndex);
            if (found != names.end())
                name = *found->value;
        });
        program.m_KeywordSet.Reset();
        for (uint16_t keywordIndex : program.m_KeywordIndices)
        {
            auto found = names.find(keywordIndex);
            if (found != names.end())
                program.m_KeywordSet.Enable(ShaderKeywordRegistry::Register(found->value->c_str()));
        }
    });
}

void SerializedPass::CollectNamesAndKeywords()
{
    m_NameIndices.clear();
    auto indexOf = [this](const core::string& name) {
        const int32_t next = static_cast<int32_t>(m_NameIndices.size());
        return m_NameIndices.emplace(name, next).first->second;
    };
    ForEachMaskedSubProgram(*this, [&indexOf](SerializedSubProgram& program) {
        ForEachParameterName(program, [&indexOf](core::string& name, int32_t& nameIndex) { nameIndex = indexOf(name); });
        program.m_KeywordIndices.clear();
        for (int bit = 0; bit < ShaderKeywordSet::kMaxKeywords; ++bit)
        {
            if (program.m_KeywordSet.IsEnabled(bit))
                program.m_KeywordIndices.push_back(static_cast<uint16_t>(indexOf(core::string(ShaderKeywordRegistry::GetName(bit)))));
        }
    });
}
