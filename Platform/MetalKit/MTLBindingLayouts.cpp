/*
 * Turns the binding masks of a vertex and a fragment stage into Vulkan layout objects, cached at
 * two levels: whole pipeline layouts by both stages' masks, and below them the set layouts they
 * are built from. A request is checked first, then looked up, and only a miss creates anything.
 * Requests touch both tables under one lock; the destructor takes none, so no thread may still be
 * asking when it runs.
 */
#include "Platform/MetalKit/MTLBindingLayouts.h"

#include <vector>

#include "Platform/MetalKit/MTLDevice.h"

MTLBindingLayouts::~MTLBindingLayouts()
{
    for (const auto& [key, layout] : m_Layouts)
        vkDestroyPipelineLayout(m_Device, layout->pipelineLayout, nullptr);
    // Several pipeline layouts can share one set layout, so these are destroyed from their own
    // table and not through each layout's sets, which would destroy some twice.
    for (const auto& [key, setLayout] : m_SetLayouts)
        vkDestroyDescriptorSetLayout(m_Device, setLayout, nullptr);
}

VkDescriptorType MTLBindingLayouts::DescriptorType(int set)
{
    constexpr VkDescriptorType kTypes[MTLBindingLayout::kSetCount] = {
        VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,
        VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,
        VK_DESCRIPTOR_TYPE_STORAGE_IMAGE};
    return kTypes[set];
}

uint32_t MTLBindingLayouts::BindingLimit(int set)
{
    constexpr uint32_t kLimits[MTLBindingLayout::kSetCount] = {
        kMTLMaxConstantBufferBindings, kMTLMaxConstantBufferBindings, kMTLMaxTextureBindings,
        kMTLMaxRandomWriteBindings, kMTLMaxRandomWriteBindings};
    // Nothing checks the index: set must be 0 to kSetCount - 1.
    return kLimits[set];
}

VkDescriptorSetLayout MTLBindingLayouts::SetLayoutFor(int set, uint32_t vertexBindings, uint32_t fragmentBindings)
{
    const std::array<uint32_t, 3> key = {static_cast<uint32_t>(set), vertexBindings, fragmentBindings};
    const auto found = m_SetLayouts.find(key);
    if (found != m_SetLayouts.end())
        return found->second;
    std::vector<VkDescriptorSetLayoutBinding> bindings;
    for (uint32_t binding = 0; binding < BindingLimit(set); ++binding)
    {
        VkShaderStageFlags stages = 0;
        if ((vertexBindings >> binding & 1u) != 0)
            stages |= VK_SHADER_STAGE_VERTEX_BIT;
        if ((fragmentBindings >> binding & 1u) != 0)
            stages |= VK_SHADER_STAGE_FRAGMENT_BIT;
        // Bindings keep their numbers across gaps: masks 0b001 for vertex and 0b101 for fragment
        // give binding 0 to both stages and binding 2 to the fragment stage alone.
        if (stages != 0)
            bindings.push_back({binding, DescriptorType(set), 1, stages, nullptr});
    }
    VkDescriptorSetLayoutCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
    info.bindingCount = static_cast<uint32_t>(bindings.size());
    info.pBindings = bindings.data();
    VkDescriptorSetLayout layout;
    if (vkCreateDescriptorSetLayout(m_Device, &info, nullptr, &layout) != VK_SUCCESS)
        return VK_NULL_HANDLE;
    m_SetLayouts.emplace(key, layout);
    return layout;
}

const MTLBindingLayout* MTLBindingLayouts::LayoutFor(const MTLStageBindings& vertex,
                                                     const MTLStageBindings& fragment, std::string& error)
{
    std::array<uint32_t, 2 * MTLBindingLayout::kSetCount> key;
    for (int set = 0; set < MTLBindingLayout::kSetCount; ++set)
    {
        key[set] = vertex.declared[set];
        key[MTLBindingLayout::kSetCount + set] = fragment.declared[set];
        // With a limit of 4, mask 0x10 leaves 1 after the shift and is refused. A limit must stay
        // below 32 for the shift to be defined.
        if (vertex.outsideTheSets || fragment.outsideTheSets ||
            ((vertex.declared[set] | fragment.declared[set]) >> BindingLimit(set)) != 0)
        {
            error = "a stage declares a resource past the bindings of its descriptor set";
            return nullptr;
        }
    }
    // Held through creation, so two threads with the same masks cannot both build a layout.
    // SetLayoutFor relies on this lock and must not take it again.
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto found = m_Layouts.find(key);
    if (found != m_Layouts.end())
        return found->second.get();
    auto layout = std::make_unique<MTLBindingLayout>();
    for (int set = 0; set < MTLBindingLayout::kSetCount; ++set)
    {
        layout->bindings[set] = vertex.declared[set] | fragment.declared[set];
        layout->sets[set] = SetLayoutFor(set, vertex.declared[set], fragment.declared[set]);
        // Set layouts made before the refusal stay in m_SetLayouts, where a later request finds
        // them and the destructor frees them.
        if (layout->sets[set] == VK_NULL_HANDLE)
        {
            error = "the driver refused a descriptor set layout";
            return nullptr;
        }
    }
    VkPipelineLayoutCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
    info.setLayoutCount = MTLBindingLayout::kSetCount;
    info.pSetLayouts = layout->sets;
    if (vkCreatePipelineLayout(m_Device, &info, nullptr, &layout->pipelineLayout) != VK_SUCCESS)
    {
        error = "the driver refused the pipeline layout";
        return nullptr;
    }
    return m_Layouts.emplace(key, std::move(layout)).first->second.get();
}
