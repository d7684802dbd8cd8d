/*
 * Turns values into bits and back for network messages, and lets one serialize routine serve both
 * ends. The free functions fix the wire form of ids, integers, floats and addresses; the member
 * functions decide whether a value is sent in that form. In delta mode the typed values go through
 * the previous and the new state with two separate cursors, so sender and receiver must make the
 * same calls in the same order and hold the same previous state. Read failures collect in one flag
 * that is never set back, so a caller can check it once at the end.
 */
#include "Runtime/Network/BitstreamPacker.h"

#include <cmath>
#include <cstring>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

namespace
{
void AppendField(BitStream& stream, uint32_t value, uint32_t bitCount)
{
    // The value's little-endian bytes, as the stream's right-aligned fields take them.
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    stream.AppendBits(bytes, bitCount);
}

// The bytes start at zero because a field shorter than 32 bits does not fill them all: 14 bits
// reach only the first two. On failure value is left as it was.
bool TakeField(BitStream& stream, uint32_t& value, uint32_t bitCount)
{
    uint8_t bytes[4] = {};
    if (!stream.TakeBits(bytes, bitCount))
        return false;
    value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}

// Drops the result of the read, so UnpackViewID checks the unread bit count before it relies on a
// flag.
bool TakeFlag(BitStream& stream)
{
    bool bit = false;
    stream.ReadBit(bit);
    return bit;
}
}

void PackViewID(const NetworkViewID& viewID, BitStream& stream)
{
    if (viewID.kind != NetworkViewID::kAllocatedKind)
    {
        // Small scene ids take 2 flags + 4 + 10 = 16 bits; an id of 1024 or a prefix of 16 moves
        // to 3 flags + 15 + 14 = 32 bits.
        if (viewID.id <= 1023 && viewID.levelPrefix <= 15)
        {
            stream.WriteBit(false);
            stream.WriteBit(false);
            AppendField(stream, viewID.levelPrefix, 4);
            AppendField(stream, viewID.id, 10);
        }
        else if (viewID.id <= 16383 && viewID.levelPrefix <= 32767)
        {
            stream.WriteBit(true);
            stream.WriteBit(false);
            stream.WriteBit(false);
            AppendField(stream, viewID.levelPrefix, 15);
            AppendField(stream, viewID.id, 14);
        }
    }
    else if (viewID.id <= 16383)
    {
        // Allocated ids carry no prefix: up to 16383 they take 2 + 14 = 16 bits, beyond that 3 +
        // 29 = 32.
        stream.WriteBit(false);
        stream.WriteBit(true);
        AppendField(stream, viewID.id, 14);
    }
    else if (viewID.id <= 536870911)
    {
        stream.WriteBit(true);
        stream.WriteBit(false);
        stream.WriteBit(true);
        AppendField(stream, viewID.id, 29);
    }
}

bool UnpackViewID(NetworkViewID& viewID, BitStream& stream)
{
    // Reset first, so a field the chosen form does not carry, such as the prefix of an allocated
    // id, holds its default.
    viewID = NetworkViewID();
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    const bool longForm = TakeFlag(stream);
    bool widestForm = false;
    if (longForm)
    {
        widestForm = TakeFlag(stream);
        // Counted after two flags: the 32-bit form still has the allocated flag and 29 bits, which
        // are one id or a 15-bit prefix and a 14-bit id.
        if (stream.GetNumberOfUnreadBits() < (widestForm ? 62u : 30u))
            return false;
    }
    const bool allocated = TakeFlag(stream);
    // The 64-bit form carries nothing further that is read.
    if (widestForm)
        return true;
    if (allocated)
    {
        viewID.kind = NetworkViewID::kAllocatedKind;
        return TakeField(stream, viewID.id, longForm ? 29 : 14);
    }
    viewID.kind = NetworkViewID::kSceneKind;
    return TakeField(stream, viewID.levelPrefix, longForm ? 15 : 4) && TakeField(stream, viewID.id, longForm ? 14 : 10);
}

void PackInt32(int32_t value, BitStream& stream)
{
    const uint32_t bits = uint32_t(value);
    const uint8_t bigEndian[4] = {uint8_t(bits >> 24), uint8_t(bits >> 16), uint8_t(bits >> 8), uint8_t(bits)};
    stream.AppendBits(bigEndian, 32);
}

bool UnpackInt32(int32_t& value, BitStream& stream)
{
    uint8_t bigEndian[4];
    if (!stream.TakeBits(bigEndian, 32))
        return false;
    value = int32_t(uint32_t(bigEndian[0]) << 24 | uint32_t(bigEndian[1]) << 16 | uint32_t(bigEndian[2]) << 8 |
                    uint32_t(bigEndian[3]));
    return true;
}

void PackFloat(float value, BitStream& stream)
{
    int32_t bits;
    // Copies the bit pattern, so negative zero and NaN go through the integer encoding like any
    // other value.
    std::memcpy(&bits, &value, sizeof(bits));
    PackInt32(bits, stream);
}

bool UnpackFloat(float& value, BitStream& stream)
{
    int32_t bits;
    if (!UnpackInt32(bits, stream))
        return false;
    std::memcpy(&value, &bits, sizeof(value));
    return true;
}

// A null previous state gets size 0, so each value is then compared with a zero entry and a
// sender's 0 still costs a single bit.
BitstreamPacker::BitstreamPacker(BitStream& stream, dynamic_array<uint8_t>* newState, const uint8_t* previousState,
                                 int32_t previousStateSize, bool reading)
    : m_Stream(stream)
    , m_PreviousState(previousState)
    , m_PreviousStateSize(previousState != nullptr ? previousStateSize : 0)
    , m_NewState(newState)
    , m_Reading(reading)
{
}

// The cursor advances even past the end, which keeps later entries at their offsets. An entry that
// is only partly there counts as missing: with 6 bytes of state, an int32 at offset 4 needs 8 and
// comes back as 0.
template<typename T>
T BitstreamPacker::TakePrevious()
{
    T value{};
    if (m_StateReadPosition >= 0 && int64_t(m_StateReadPosition) + int64_t(sizeof(T)) <= m_PreviousStateSize)
        std::memcpy(&value, m_PreviousState + m_StateReadPosition, sizeof(T));
    m_StateReadPosition += int32_t(sizeof(T));
    return value;
}

// Writes at the cursor and grows the buffer only when the entry does not fit; bytes already there
// beyond the last entry stay.
template<typename T>
void BitstreamPacker::StoreState(const T& value)
{
    const size_t end = size_t(m_StateWritePosition) + sizeof(T);
    if (m_NewState->size() < end)
        m_NewState->resize_fill(end, 0);
    std::memcpy(m_NewState->data() + m_StateWritePosition, &value, sizeof(T));
    m_StateWritePosition += int32_t(sizeof(T));
}

// The common path of all typed values but bool. In delta mode a flag bit comes first: an int32
// still at 7 costs 1 bit, a change to 8 costs 33. Both directions take one previous entry and
// store one new entry per call, whatever the outcome, or the state offsets of the two ends would
// part.
template<typename T, typename Unchanged, typename WritePlain, typename ReadPlain>
void BitstreamPacker::Serialize(T& value, Unchanged unchanged, WritePlain writePlain, ReadPlain readPlain)
{
    if (!IsDelta())
    {
        // The &= keeps an earlier failure and still runs the read.
        if (m_Reading)
            m_Ok &= readPlain(value);
        else
        {
            writePlain(value);
            m_Changed = true;
        }
        return;
    }
    const T previous = TakePrevious<T>();
    if (m_Reading)
    {
        bool sent = false;
        if (!m_Stream.ReadBit(sent))
        {
            m_Ok = false;
            value = previous;
        }
        else if (!sent)
            value = previous;
        else
            m_Ok &= readPlain(value);
        // Stored after a failed read too, so the entries that follow keep their offsets.
        StoreState(value);
        return;
    }
    if (unchanged(value, previous))
    {
        // The receiver holds the previous value: the sent state keeps it, so it never drifts.
        m_Stream.WriteBit(false);
        StoreState(previous);
        return;
    }
    m_Stream.WriteBit(true);
    writePlain(value);
    StoreState(value);
    m_Changed = true;
}

void BitstreamPacker::ReadBit(bool& value)
{
    bool bit = false;
    if (m_Stream.ReadBit(bit))
        value = bit;
    else
        m_Ok = false;
}

// Sends the bit itself in both modes, since a change flag would cost as much as the value. The
// previous entry only decides whether the write counts as a change, but it must be taken when
// reading as well to move the cursor.
void BitstreamPacker::SerializeBool(bool& value)
{
    if (IsDelta())
    {
        const uint8_t previous = TakePrevious<uint8_t>();
        if (m_Reading)
            ReadBit(value);
        else
        {
            m_Stream.WriteBit(value);
            if (uint8_t(value) != previous)
                m_Changed = true;
        }
        StoreState(uint8_t(value ? 1 : 0));
        return;
    }
    if (m_Reading)
    {
        ReadBit(value);
        return;
    }
    m_Stream.WriteBit(value);
    m_Changed = true;
}

void BitstreamPacker::SerializeChar(char& value)
{
    Serialize(
        value, [](char a, char b) { return a == b; }, [this](char c) { m_Stream.AppendBits(&c, 8); },
        [this](char& c) { return m_Stream.TakeBits(&c, 8); });
}

void BitstreamPacker::SerializeInt(int32_t& value)
{
    Serialize(
        value, [](int32_t a, int32_t b) { return a == b; }, [this](int32_t v) { PackInt32(v, m_Stream); },
        [this](int32_t& v) { return UnpackInt32(v, m_Stream); });
}

// The comparison is with the value last sent, so slow drift adds up until it goes out: with
// maxDelta 0.1 and 1.0 sent, 1.06 is held back and 1.12 is sent.
void BitstreamPacker::SerializeFloat(float& value, float maxDelta)
{
    // A NaN difference fails the comparison and counts as changed.
    Serialize(
        value, [maxDelta](float a, float b) { return std::fabs(a - b) <= maxDelta; },
        [this](float v) { PackFloat(v, m_Stream); }, [this](float& v) { return UnpackFloat(v, m_Stream); });
}

// Each component has its own flag and maxDelta applies per axis, not to the length: in delta mode
// a move along x alone costs 33 + 1 + 1 = 35 bits.
void BitstreamPacker::SerializeVector(Vector3f& value, float maxDelta)
{
    SerializeFloat(value.x, maxDelta);
    SerializeFloat(value.y, maxDelta);
    SerializeFloat(value.z, maxDelta);
}

void BitstreamPacker::SerializeQuaternion(Quaternionf& value, float maxDelta)
{
    SerializeFloat(value.x, maxDelta);
    SerializeFloat(value.y, maxDelta);
    SerializeFloat(value.z, maxDelta);
    SerializeFloat(value.w, maxDelta);
}

// Compared exactly; in delta mode an unchanged id costs 1 bit instead of 17 or 33.
void BitstreamPacker::SerializeViewID(NetworkViewID& value)
{
    Serialize(
        value, [](const NetworkViewID& a, const NetworkViewID& b) { return a == b; },
        [this](const NetworkViewID& v) { PackViewID(v, m_Stream); },
        [this](NetworkViewID& v) { return UnpackViewID(v, m_Stream); });
}

// Leaves both state cursors alone, so it can stand between delta values. Both ends must pass the
// same length, and each write counts as a change.
void BitstreamPacker::SerializeBytes(void* buffer, uint32_t length)
{
    if (m_Reading)
        m_Ok &= m_Stream.ReadBytes(buffer, length);
    else
    {
        m_Stream.WriteBytes(buffer, length);
        m_Changed = true;
    }
}

// The port goes out high byte first whatever the platform: 8080 is sent as 0x1F, 0x90.
void PackAddress(const SystemAddress& address, BitStream& stream)
{
    PackInt32(int32_t(~address.binaryAddress), stream);
    const uint8_t port[2] = {uint8_t(address.port >> 8), uint8_t(address.port)};
    stream.WriteBytes(port, 2);
}

// Fills address only once both reads have succeeded, so a short stream never leaves it half
// written.
bool UnpackAddress(SystemAddress& address, BitStream& stream)
{
    int32_t inverted = 0;
    uint8_t port[2];
    if (!UnpackInt32(inverted, stream) || !stream.ReadBytes(port, 2))
        return false;
    address.binaryAddress = ~uint32_t(inverted);
    address.port = uint16_t((port[0] << 8) | port[1]);
    return true;
}
