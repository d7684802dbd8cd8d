/*
 * Connects a script's network serialization callback to the packer of the state being sent or
 * received. InstallNetworkScriptSerializer registers SerializeScript, which wraps the packer it is
 * given in a new BitStream, invokes the script's method with that stream and detaches it
 * afterwards. During the call the script's Serialize calls pass through the stream to the packer.
 * Values travel by pointer, so one script method can serve both directions.
 */
#include "Runtime/Export/Network/BitStream.h"

#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Export/Network/NetworkClasses.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptClassCache.h"

namespace FenraEngine
{
namespace
{
// A detached stream's calls do nothing.
BitstreamPacker* PackerOf(BitStream& stream)
{
    return stream.m_Packer;
}
}

// A detached stream answers false both here and in get_isWriting, so "not reading" does not imply
// "writing".
bool BitStream::get_isReading()
{
    return m_Packer != nullptr && m_Packer->IsReading();
}

bool BitStream::get_isWriting()
{
    return m_Packer != nullptr && !m_Packer->IsReading();
}

void BitStream::SerializeBool(bool* value)
{
    if (BitstreamPacker* packer = PackerOf(*this); packer != nullptr && value != nullptr)
        packer->SerializeBool(*value);
}

void BitStream::SerializeInt(int32_t* value)
{
    if (BitstreamPacker* packer = PackerOf(*this); packer != nullptr && value != nullptr)
        packer->SerializeInt(*value);
}

void BitStream::SerializeFloat(float* value, float maxDelta)
{
    if (BitstreamPacker* packer = PackerOf(*this); packer != nullptr && value != nullptr)
        packer->SerializeFloat(*value, maxDelta);
}

void BitStream::SerializeVector3(Vector3* value, float maxDelta)
{
    BitstreamPacker* packer = PackerOf(*this);
    if (packer == nullptr || value == nullptr)
        return;
    // The packer works on the native vector type. Copying the result back afterwards is what hands
    // a value that was read to the script.
    Vector3f native(value->x, value->y, value->z);
    packer->SerializeVector(native, maxDelta);
    *value = Vector3(native.x, native.y, native.z);
}

void BitStream::SerializeQuaternion(Quaternion* value, float maxDelta)
{
    BitstreamPacker* packer = PackerOf(*this);
    if (packer == nullptr || value == nullptr)
        return;
    Quaternionf native(value->x, value->y, value->z, value->w);
    packer->SerializeQuaternion(native, maxDelta);
    *value = Quaternion(native.x, native.y, native.z, native.w);
}
}

namespace
{
void SerializeScript(Component& component, BitstreamPacker& packer, double timestamp, int32_t sender,
                     const NetworkViewID& viewID)
{
    auto& script = static_cast<ScriptBehaviour&>(component);
    ScriptingMethodPtr method = script.GetMethod(kOnSerializeNetworkViewMethod);
    ScriptingObjectPtr instance = script.GetInstance();
    // A script without the callback or without a managed instance is skipped before a stream is
    // created.
    if (method == nullptr || instance == nullptr)
        return;
    auto* stream = orrery::New<FenraEngine::BitStream>();
    stream->m_Packer = &packer;
    FenraEngine::NetworkMessageInfo info{timestamp, {sender}, {viewID.levelPrefix, viewID.id, viewID.kind}};
    ScriptingInvocation invocation(instance, method);
    invocation.AddObject(reinterpret_cast<ScriptingObjectPtr>(stream));
    // Only a callback declared with two parameters gets the message info; otherwise the stream is
    // the sole argument.
    if (ScriptingMethodGetParameterCount(method) == 2)
        invocation.AddValuePointer(&info);
    invocation.Invoke();
    // The packer is borrowed for this call, while a script may keep the stream longer.
    stream->m_Packer = nullptr;
}
}

void InstallNetworkScriptSerializer()
{
    SetNetworkScriptSerializer(&SerializeScript);
}
