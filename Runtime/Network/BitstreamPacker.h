#pragma once

// The value encodings of legacy networking's packets and BitstreamPacker, the
// serializer one routine runs in both directions: plainly, or as a delta
// against the state sent last time (one 0 bit for a value that did not
// change). In delta mode every value also goes into the new state buffer:
// bool and char 1 byte, int32 and float 4, a view id 12 (prefix, id, kind),
// a vector 3 floats, a quaternion 4, native little-endian, in call order.
// Reads never stop the caller: a missing bit clears IsOk.

#include <cstdint>

#include "Platform/PeerTransport/BitStream.h"
#include "Platform/PeerTransport/SystemAddress.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Network/NetworkViewID.h"

struct Quaternionf;
struct Vector3f;

// 16 or 32 bits by kind and range (scene ids: prefix up to 32767, id up to
// 16383; allocated ids up to 2^29 - 1); an id outside them writes nothing.
void PackViewID(const NetworkViewID& viewID, BitStream& stream);
bool UnpackViewID(NetworkViewID& viewID, BitStream& stream);
// 32 bits, most significant byte first; a failed read leaves the value.
void PackInt32(int32_t value, BitStream& stream);
bool UnpackInt32(int32_t& value, BitStream& stream);
// The same for unsigned words.
inline void PackUInt32(uint32_t value, BitStream& stream)
{
    PackInt32(int32_t(value), stream);
}
inline bool UnpackUInt32(uint32_t& value, BitStream& stream)
{
    int32_t read = 0;
    if (!UnpackInt32(read, stream))
        return false;
    value = uint32_t(read);
    return true;
}
// An address in the manager's messages: the bitwise NOT of the IPv4 address (32 bits), then the port (16 bits).
void PackAddress(const SystemAddress& address, BitStream& stream);
bool UnpackAddress(SystemAddress& address, BitStream& stream);
// The IEEE 754 bits as PackInt32 writes them.
void PackFloat(float value, BitStream& stream);
bool UnpackFloat(float& value, BitStream& stream);

class BitstreamPacker
{
public:
    // Without a new state the packer runs plainly; the previous state may be null.
    BitstreamPacker(BitStream& stream, dynamic_array<uint8_t>* newState, const uint8_t* previousState,
                    int32_t previousStateSize, bool reading);

    void SerializeBool(bool& value);
    void SerializeChar(char& value);
    void SerializeInt(int32_t& value);
    // A value within maxDelta of the previous one counts as unchanged (the previous one is kept).
    void SerializeFloat(float& value, float maxDelta);
    void SerializeVector(Vector3f& value, float maxDelta);
    void SerializeQuaternion(Quaternionf& value, float maxDelta);
    void SerializeViewID(NetworkViewID& value);
    // Exactly length bytes, no length on the wire, plain in both modes.
    void SerializeBytes(void* buffer, uint32_t length);

    bool IsReading() const { return m_Reading; }
    // Something was written plainly or differed from the previous state.
    bool HasChanged() const { return m_Changed; }
    bool IsOk() const { return m_Ok; }

private:
    bool IsDelta() const { return m_NewState != nullptr; }
    // The entry of the previous state at the read position, zero past its end.
    template<typename T>
    T TakePrevious();
    template<typename T>
    void StoreState(const T& value);
    // Reads one bit into value; a stream that has run out leaves value and marks the read failed.
    void ReadBit(bool& value);
    template<typename T, typename Unchanged, typename WritePlain, typename ReadPlain>
    void Serialize(T& value, Unchanged unchanged, WritePlain writePlain, ReadPlain readPlain);

    BitStream& m_Stream;
    int32_t m_StateReadPosition = 0;
    const uint8_t* m_PreviousState;
    int32_t m_PreviousStateSize;
    dynamic_array<uint8_t>* m_NewState;
    int32_t m_StateWritePosition = 0;
    bool m_Changed = false;
    bool m_Reading;
    bool m_Ok = true;
};
