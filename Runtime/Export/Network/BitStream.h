#pragma once

// The managed BitStream a script's "OnSerializeNetworkView" receives: its
// Serialize calls write the script's values into the view's state or read
// them back, through the packer of the state being sent or received. The
// stream is detached when the call returns; a kept stream does nothing.

#include <cstdint>

#include "Platform/Orrery/Object.h"
#include "Runtime/Export/Core/Vector.h"
#include "Runtime/Export/Core/Quaternion.h"

class BitstreamPacker;

namespace FenraEngine
{
class BitStream : public orrery::Object
{
public:
    bool get_isReading();
    bool get_isWriting();
    void SerializeBool(bool* value);
    void SerializeInt(int32_t* value);
    void SerializeFloat(float* value, float maxDelta);
    void SerializeVector3(Vector3* value, float maxDelta);
    void SerializeQuaternion(Quaternion* value, float maxDelta);

    BitstreamPacker* m_Packer = nullptr;
};
}

// Lets views run their observed scripts through the managed stream.
void InstallNetworkScriptSerializer();
