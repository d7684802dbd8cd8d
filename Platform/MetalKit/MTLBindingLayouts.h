#pragma once

// The descriptor set and pipeline layouts of render pipelines, made from what
// their stages declare. Of the five sets (buffers of the vertex stage, buffers
// of the fragment stage, textures with their samplers, the fragment stage's
// storage buffers, storage images; binding n for index n) each holds only the
// bindings a stage declares, seen only by the stages that declare them, so a
// draw writes, and the driver reads, no more descriptors than its shaders use.
// The same declarations give the same layout objects, so pipelines whose
// shaders declare the same resources keep each other's bound sets. Any thread.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <vulkan/vulkan.h>

#include "Platform/MetalKit/MTLResources.h"

struct MTLBindingLayout
{
    static constexpr int kSetCount = MTLStageBindings::kSetCount;
    VkPipelineLayout pipelineLayout = VK_NULL_HANDLE;
    // Every set has a layout; a set whose mask is 0 has no bindings and is never bound.
    VkDescriptorSetLayout sets[kSetCount] = {};
    // Bit n: binding n is in the set.
    uint32_t bindings[kSetCount] = {};
};

class MTLBindingLayouts
{
public:
    explicit MTLBindingLayouts(VkDevice device) : m_Device(device) {}
    ~MTLBindingLayouts();
    MTLBindingLayouts(const MTLBindingLayouts&) = delete;
    MTLBindingLayouts& operator=(const MTLBindingLayouts&) = delete;

    // The descriptor type of a set's bindings and how many its bindings may number.
    static VkDescriptorType DescriptorType(int set);
    static uint32_t BindingLimit(int set);

    // Lives as long as this object; null with the reason when a stage declares a
    // binding past the ones its set offers, or the driver refuses the layout.
    const MTLBindingLayout* LayoutFor(const MTLStageBindings& vertex, const MTLStageBindings& fragment,
                                      std::string& error);

private:
    VkDescriptorSetLayout SetLayoutFor(int set, uint32_t vertexBindings, uint32_t fragmentBindings);

    VkDevice m_Device;
    std::mutex m_Mutex;
    // By the vertex stage's masks, then the fragment stage's.
    std::map<std::array<uint32_t, 2 * MTLBindingLayout::kSetCount>, std::unique_ptr<MTLBindingLayout>> m_Layouts;
    // By set, vertex mask and fragment mask.
    std::map<std::array<uint32_t, 3>, VkDescriptorSetLayout> m_SetLayouts;
};
