#include <algorithm>
#include <set>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Platform/ProceduralKit/ProceduralLinkedProgram.h"
#include "Runtime/Utilities/JsonParse.h"

namespace prockit
{
namespace
{
enum LinkerStatus : int
{
    kLinkerOk = 0,
    kLinkerBadArgument = 1,
    kLinkerBadPackage = 2,
    kLinkerUnknownUID = 3,
    kLinkerNothingSelected = 4,
};
}

struct LinkerContext
{
    UIDCollisionCallback collision = nullptr;
    void* collisionUserData = nullptr;
};

struct LinkerHandle
{
    LinkerContext* context = nullptr;
    LinkedProgram program;
    std::set<uint32_t> usedUIDs;
    std::set<uint32_t> graphOutputUIDs;
    std::set<uint32_t> inputUIDs;
    std::set<uint32_t> selected;
    std::string linked;

    // The UID itself, or the next free one when it is taken (reported).
    uint32_t Claim(uint32_t uid, int kind)
    {
        if (usedUIDs.insert(uid).second)
            return uid;
        const uint32_t renumbered = *usedUIDs.rbegin() + 1;
        usedUIDs.insert(renumbered);
        if (context->collision != nullptr)
            context->collision(context->collisionUserData, kind, uid, renumbered);
        return renumbered;
    }
};

int LinkerCreateContext(LinkerContext** context, uint32_t version, uint32_t format)
{
    if (context == nullptr || version != kLinkerVersion || format != kLinkerFormat)
        return kLinkerBadArgument;
    *context = new LinkerContext;
    return kLinkerOk;
}

void LinkerReleaseContext(LinkerContext* context)
{
    delete context;
}

int LinkerSetContextCallback(LinkerContext* context, int kind, UIDCollisionCallback callback, void* userData)
{
    if (context == nullptr || kind != kLinkerCallbackUIDCollision)
        return kLinkerBadArgument;
    context->collision = callback;
    context->collisionUserData = userData;
    return kLinkerOk;
}

int LinkerCreateHandle(LinkerHandle** handle, LinkerContext* context)
{
    if (handle == nullptr || context == nullptr)
        return kLinkerBadArgument;
    *handle = new LinkerHandle;
    (*handle)->context = context;
    return kLinkerOk;
}

void LinkerReleaseHandle(LinkerHandle* handle)
{
    delete handle;
}

int LinkerPushAssembly(LinkerHandle* handle, const void* bytes, size_t size)
{
    if (handle == nullptr || bytes == nullptr)
        return kLinkerBadArgument;
    LinkedInstance instance;
    instance.packageText.assign(static_cast<const char*>(bytes), size);
    std::string error;
    if (!ParsePackage(instance.packageText.data(), instance.packageText.size(), instance.package, error))
        return kLinkerBadPackage;
    for (const Graph& graph : instance.package.graphs)
    {
        std::vector<uint32_t>& inputs = instance.inputUIDs.emplace_back();
        for (const GraphInput& input : graph.inputs)
        {
            inputs.push_back(handle->Claim(input.uid, kCollisionInput));
            handle->inputUIDs.insert(inputs.back());
        }
        std::vector<uint32_t>& outputs = instance.outputUIDs.emplace_back();
        for (const GraphOutput& output : graph.outputs)
        {
            outputs.push_back(handle->Claim(output.uid, kCollisionOutput));
            handle->graphOutputUIDs.insert(outputs.back());
        }
    }
    handle->program.instances.push_back(std::move(instance));
    return kLinkerOk;
}

int LinkerAddShuffledOutput(LinkerHandle* handle, uint32_t* newUID, int kitFormat, int mipCount, int /*mode*/,
                            const ShuffleDescription& description)
{
    if (handle == nullptr || newUID == nullptr)
        return kLinkerBadArgument;
    for (const ShuffleChannel& channel : description.channels)
    {
        if (handle->graphOutputUIDs.count(channel.sourceUID) == 0 || channel.sourceChannel < 0 ||
            channel.sourceChannel > 3)
            return kLinkerUnknownUID;
    }
    ShuffledOutput output;
    output.uid = *handle->usedUIDs.rbegin() + 1;
    handle->usedUIDs.insert(output.uid);
    output.kitFormat = kitFormat;
    output.mipCount = mipCount;
    output.description = description;
    handle->program.outputs.push_back(output);
    *newUID = output.uid;
    return kLinkerOk;
}

int LinkerFixInput(LinkerHandle* handle, uint32_t inputUID, const int32_t values[4])
{
    if (handle == nullptr || handle->inputUIDs.count(inputUID) == 0)
        return kLinkerUnknownUID;
    handle->program.fixedInputs[inputUID] = {values[0], values[1], values[2], values[3]};
    return kLinkerOk;
}

int LinkerSelectOutputs(LinkerHandle* handle, int mode, uint32_t uid)
{
    if (handle == nullptr)
        return kLinkerBadArgument;
    if (mode == kSelectClear)
    {
        handle->selected.clear();
        return kLinkerOk;
    }
    const auto& outputs = handle->program.outputs;
    const bool known = std::any_of(outputs.begin(), outputs.end(), [&](const ShuffledOutput& o) { return o.uid == uid; });
    if (mode != kSelectOne || !known)
        return kLinkerUnknownUID;
    handle->selected.insert(uid);
    return kLinkerOk;
}

int LinkerLink(LinkerHandle* handle, const uint8_t** bytes, size_t* size)
{
    if (handle == nullptr || bytes == nullptr || size == nullptr)
        return kLinkerBadArgument;
    if (handle->selected.empty())
        return kLinkerNothingSelected;
    LinkedProgram program = handle->program;
    std::erase_if(program.outputs, [&](const ShuffledOutput& o) { return handle->selected.count(o.uid) == 0; });
    handle->linked = WriteLinkedProgram(program);
    *bytes = reinterpret_cast<const uint8_t*>(handle->linked.data());
    *size = handle->linked.size();
    return kLinkerOk;
}

// The linked binary's text ---------------------------------------------------------------------

namespace
{
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void WriteUIDTable(Writer& writer, const char* key, const std::vector<std::vector<uint32_t>>& table)
{
    writer.Key(key);
    writer.StartArray();
    for (const std::vector<uint32_t>& row : table)
    {
        writer.StartArray();
        for (uint32_t uid : row)
            writer.Uint(uid);
        writer.EndArray();
    }
    writer.EndArray();
}

bool ReadUIDTable(const rapidjson::Value& object, const char* key, std::vector<std::vector<uint32_t>>& table)
{
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsArray())
        return false;
    for (const rapidjson::Value& row : member->value.GetArray())
    {
        if (!row.IsArray())
            return false;
        std::vector<uint32_t>& uids = table.emplace_back();
        for (const rapidjson::Value& uid : row.GetArray())
        {
            if (!uid.IsUint())
                return false;
            uids.push_back(uid.GetUint());
        }
    }
    return true;
}

const rapidjson::Value* FindArray(const rapidjson::Value& object, const char* key)
{
    const auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsArray() ? &member->value : nullptr;
}

bool ReadShuffledOutput(const rapidjson::Value& value, ShuffledOutput& output)
{
    if (!value.IsArray() || value.Size() != 5 + 4 * 4 || !value[0].IsUint() || !value[1].IsInt() ||
        !value[2].IsInt() || !value[3].IsInt() || !value[20].IsInt() || value[20].GetInt() != 0)
        return false;
    output.uid = value[0].GetUint();
    output.kitFormat = value[1].GetInt();
    output.mipCount = value[2].GetInt();
    output.description.remap = value[3].GetInt();
    for (rapidjson::SizeType c = 0; c < 4; ++c)
    {
        const rapidjson::Value* fields = &value[4 + c * 4];
        if (!fields[0].IsUint() || !fields[1].IsInt() || !fields[2].IsNumber() || !fields[3].IsNumber())
            return false;
        ShuffleChannel& channel = output.description.channels[c];
        channel.sourceUID = fields[0].GetUint();
        channel.sourceChannel = std::clamp(fields[1].GetInt(), 0, 3);
        channel.low = fields[2].GetFloat();
        channel.high = fields[3].GetFloat();
    }
    return true;
}
}

std::string WriteLinkedProgram(const LinkedProgram& program)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("instances");
    writer.StartArray();
    for (const LinkedInstance& instance : program.instances)
    {
        writer.StartObject();
        writer.Key("package");
        writer.String(instance.packageText.data(), rapidjson::SizeType(instance.packageText.size()));
        WriteUIDTable(writer, "inputs", instance.inputUIDs);
        WriteUIDTable(writer, "outputs", instance.outputUIDs);
        writer.EndObject();
    }
    writer.EndArray();
    writer.Key("fixed");
    writer.StartArray();
    for (const auto& [uid, values] : program.fixedInputs)
    {
        writer.StartArray();
        writer.Uint(uid);
        for (int32_t value : values)
            writer.Int(value);
        writer.EndArray();
    }
    writer.EndArray();
    // Each output: uid, kit format, mip count, remap, then four channels of
    // (source UID, source channel, low, high), then a closing 0.
    writer.Key("outputs");
    writer.StartArray();
    for (const ShuffledOutput& output : program.outputs)
    {
        writer.StartArray();
        writer.Uint(output.uid);
        writer.Int(output.kitFormat);
        writer.Int(output.mipCount);
        writer.Int(output.description.remap);
        for (const ShuffleChannel& channel : output.description.channels)
        {
            writer.Uint(channel.sourceUID);
            writer.Int(channel.sourceChannel);
            writer.Double(channel.low);
            writer.Double(channel.high);
        }
        writer.Int(0);
        writer.EndArray();
    }
    writer.EndArray();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool ReadLinkedProgram(const uint8_t* bytes, size_t size, LinkedProgram& program)
{
    if (bytes == nullptr)
        return false;
    rapidjson::Document document;
    if (ParseJson(document, reinterpret_cast<const char*>(bytes), size).Failed() || !document.IsObject())
        return false;
    const rapidjson::Value* instances = FindArray(document, "instances");
    const rapidjson::Value* fixed = FindArray(document, "fixed");
    const rapidjson::Value* outputs = FindArray(document, "outputs");
    if (instances == nullptr || fixed == nullptr || outputs == nullptr)
        return false;
    LinkedProgram read;
    for (const rapidjson::Value& item : instances->GetArray())
    {
        if (!item.IsObject())
            return false;
        const auto package = item.FindMember("package");
        if (package == item.MemberEnd() || !package->value.IsString())
            return false;
        LinkedInstance& instance = read.instances.emplace_back();
        instance.packageText.assign(package->value.GetString(), package->value.GetStringLength());
        std::string error;
        if (!ParsePackage(instance.packageText.data(), instance.packageText.size(), instance.package, error) ||
            !ReadUIDTable(item, "inputs", instance.inputUIDs) || !ReadUIDTable(item, "outputs", instance.outputUIDs) ||
            instance.inputUIDs.size() != instance.package.graphs.size() ||
            instance.outputUIDs.size() != instance.package.graphs.size())
            return false;
        for (size_t g = 0; g < instance.package.graphs.size(); ++g)
        {
            if (instance.inputUIDs[g].size() != instance.package.graphs[g].inputs.size() ||
                instance.outputUIDs[g].size() != instance.package.graphs[g].outputs.size())
                return false;
        }
    }
    for (const rapidjson::Value& item : fixed->GetArray())
    {
        if (!item.IsArray() || item.Size() != 5 || !item[0].IsUint())
            return false;
        std::array<int32_t, 4> values{};
        for (int i = 0; i < 4; ++i)
        {
            if (!item[i + 1].IsInt())
                return false;
            values[size_t(i)] = item[i + 1].GetInt();
        }
        read.fixedInputs[item[0].GetUint()] = values;
    }
    for (const rapidjson::Value& item : outputs->GetArray())
    {
        if (!ReadShuffledOutput(item, read.outputs.emplace_back()))
            return false;
    }
    program = std::move(read);
    return true;
}
}
