/*
 * Combines one statistic of a record with those of its direct children, and turns a whole tree of
 * records into protocol-buffer wire form and back. A member number from 1 to 71 ties the tables
 * together: kOwnFields gives its field, kAggregations how it is combined and kContract its number
 * on the wire. ToWire recurses through the children, and FromWire rebuilds them through
 * ReadRecord, which gives null for a malformed message.
 */
#include "Game/Flow/StatsRecord.h"

#include <algorithm>
#include <array>

namespace Game
{
namespace
{
using Selector = int32_t StatsRecord::*;

// One selector per statistic, made once for the program.
#define GAME_STATS_SELECTOR(NN) &StatsRecord::count##NN,
// Position carries the meaning: entry 0 is count01, so the entries must stay in order without
// gaps.
constexpr Selector kOwnFields[] = {
    GAME_STATS_SELECTOR(01) GAME_STATS_SELECTOR(02) GAME_STATS_SELECTOR(03) GAME_STATS_SELECTOR(04)
    GAME_STATS_SELECTOR(05) GAME_STATS_SELECTOR(06) GAME_STATS_SELECTOR(07) GAME_STATS_SELECTOR(08)
    GAME_STATS_SELECTOR(09) GAME_STATS_SELECTOR(10) GAME_STATS_SELECTOR(11) GAME_STATS_SELECTOR(12)
    GAME_STATS_SELECTOR(13) GAME_STATS_SELECTOR(14) GAME_STATS_SELECTOR(15) GAME_STATS_SELECTOR(16)
    GAME_STATS_SELECTOR(17) GAME_STATS_SELECTOR(18) GAME_STATS_SELECTOR(19) GAME_STATS_SELECTOR(20)
    GAME_STATS_SELECTOR(21) GAME_STATS_SELECTOR(22) GAME_STATS_SELECTOR(23) GAME_STATS_SELECTOR(24)
    GAME_STATS_SELECTOR(25) GAME_STATS_SELECTOR(26) GAME_STATS_SELECTOR(27) GAME_STATS_SELECTOR(28)
    GAME_STATS_SELECTOR(29) GAME_STATS_SELECTOR(30) GAME_STATS_SELECTOR(31) GAME_STATS_SELECTOR(32)
    GAME_STATS_SELECTOR(33) GAME_STATS_SELECTOR(34) GAME_STATS_SELECTOR(35) GAME_STATS_SELECTOR(36)
    GAME_STATS_SELECTOR(37) GAME_STATS_SELECTOR(38) GAME_STATS_SELECTOR(39) GAME_STATS_SELECTOR(40)
    GAME_STATS_SELECTOR(41) GAME_STATS_SELECTOR(42) GAME_STATS_SELECTOR(43) GAME_STATS_SELECTOR(44)
    GAME_STATS_SELECTOR(45) GAME_STATS_SELECTOR(46) GAME_STATS_SELECTOR(47) GAME_STATS_SELECTOR(48)
    GAME_STATS_SELECTOR(49) GAME_STATS_SELECTOR(50) GAME_STATS_SELECTOR(51) GAME_STATS_SELECTOR(52)
    GAME_STATS_SELECTOR(53) GAME_STATS_SELECTOR(54) GAME_STATS_SELECTOR(55) GAME_STATS_SELECTOR(56)
    GAME_STATS_SELECTOR(57) GAME_STATS_SELECTOR(58) GAME_STATS_SELECTOR(59) GAME_STATS_SELECTOR(60)
    GAME_STATS_SELECTOR(61) GAME_STATS_SELECTOR(62) GAME_STATS_SELECTOR(63) GAME_STATS_SELECTOR(64)
    GAME_STATS_SELECTOR(65) GAME_STATS_SELECTOR(66) GAME_STATS_SELECTOR(67) GAME_STATS_SELECTOR(68)
    GAME_STATS_SELECTOR(69) GAME_STATS_SELECTOR(70) GAME_STATS_SELECTOR(71)};
#undef GAME_STATS_SELECTOR

Selector SelectorOf(int32_t member)
{
    // Member numbers start at 1 and are not range-checked. Callers must deal with the children and
    // created markers before coming here.
    return kOwnFields[member - 1];
}

int32_t KeyedBest(int32_t best, int32_t value)
{
    // The two negative values outrank any ordinary one, -2 before -1: 4 and 7 give 7, -1 and 7
    // give -1, -1 and -2 give -2. A plain maximum would lose them.
    if (best == -2 || value == -2)
        return -2;
    if (best == -1 || value == -1)
        return -1;
    return std::max(value, best);
}

// Protocol-buffer wire form: varints and length-delimited fields.
constexpr uint32_t kVarintWire = 0;
constexpr uint32_t kLengthDelimitedWire = 2;

void WriteVarint(std::string& out, uint64_t value)
{
    // Seven bits go out per byte, lowest first, and the high bit says that more follow. 300
    // becomes 0xAC 0x02: its low seven bits 0x2C with the high bit set, then 300 >> 7 = 2.
    while (value >= 0x80)
    {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

bool ReadVarint(std::span<const uint8_t>& in, uint64_t& value)
{
    value = 0;
    // Takes at most ten bytes, with shifts 0 to 63. It fails when the input ends early or the
    // tenth byte still asks for more; the bytes read by then are already taken from the span.
    for (int shift = 0; shift < 64 && !in.empty(); shift += 7)
    {
        const uint8_t byte = in.front();
        in = in.subspan(1);
        value |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            return true;
    }
    return false;
}

const StatsRecord::ContractMember* FindContractMember(int32_t fieldNumber)
{
    for (const StatsRecord::ContractMember& member : StatsRecord::kContract)
        if (member.fieldNumber == fieldNumber)
            return &member;
    return nullptr;
}

// A message nested this deep is refused, so that a hostile message cannot exhaust the stack.
constexpr int kDeepestNesting = 64;

StatsRecord* ReadRecord(std::span<const uint8_t> in, int depth)
{
    // The outermost record has depth 0, so depth 64 is still read and depth 65 makes the whole
    // message fail.
    if (depth > kDeepestNesting)
        return nullptr;
    auto* record = orrery::New<StatsRecord>();
    // Creates the children list that Add needs below; fields absent from the message keep their
    // starting values.
    record->Construct();
    while (!in.empty())
    {
        uint64_t tag = 0;
        if (!ReadVarint(in, tag))
            return nullptr;
        // The low three bits of the tag are the wire type and the rest is the field number: tag 18
        // is field 2 with type 2, a child record.
        const uint32_t wireType = static_cast<uint32_t>(tag & 7);
        const StatsRecord::ContractMember* member = FindContractMember(static_cast<int32_t>(tag >> 3));
        uint64_t value = 0;
        if (wireType == kVarintWire)
        {
            if (!ReadVarint(in, value))
                return nullptr;
        }
        else if (wireType == kLengthDelimitedWire)
        {
            // A length beyond the remaining bytes is refused here, because first() and subspan()
            // below require it to fit.
            if (!ReadVarint(in, value) || value > in.size())
                return nullptr;
        }
        else
            return nullptr;
        if (wireType == kLengthDelimitedWire)
        {
            // The bytes are stepped over even when the field is unknown or is not the children, so
            // the next tag is read from the right place.
            const std::span<const uint8_t> nested = in.first(static_cast<size_t>(value));
            in = in.subspan(static_cast<size_t>(value));
            if (member != nullptr && member->member == StatsRecord::kChildrenMember)
            {
                StatsRecord* child = ReadRecord(nested, depth + 1);
                if (child == nullptr)
                    return nullptr;
                record->children->Add(child);
            }
            continue;
        }
        // Unknown fields are skipped only now, after their value has been consumed.
        if (member == nullptr)
            continue;
        // A repeated field keeps its last value. The cast to 32 bits restores negatives, which
        // ToWire writes sign-extended to 64 bits.
        if (member->member == StatsRecord::kCreatedMember)
            record->created.m_Ticks = static_cast<int64_t>(value);
        else if (member->member > 0)
            record->*SelectorOf(member->member) = static_cast<int32_t>(value);
    }
    return record;
}
}

// Indexed by member number minus 1, like kOwnFields. Members 18 to 20 are the keyed ones, and
// member 17 is their key.
const StatsRecord::Aggregation StatsRecord::kAggregations[kAggregatedMembers] = {
    kSum, kMaximum, kMaximum, kMaximum, kSum, kSum, kMaximum, kMaximum, kMaximum, kMaximum, kSum, kMaximum,
    kMaximum, kMaximum, kMaximum, kMaximum, kMaximum, kKeyedBest, kKeyedBest, kKeyedBest, kOwn, kMaximum,
    kMaximum, kSum, kSum, kSum, kSum, kSum, kSum, kSum, kMaximum, kMaximum, kMaximum, kMaximum, kMaximum,
    kMaximum, kSum, kSum, kSum, kSum, kSum, kSum, kSum, kSum, kSum, kSum, kSum, kSum, kSum, kSum, kSum, kSum,
    kSum, kSum, kSum, kSum, kSum, kSum, kSum, kSum, kSum, kSum, kSum, kSum, kSum, kSum, kSum, kSum, kSum,
    kOwn, kMaximum,};

// Pairs of wire field number and member, 71 statistics plus the two markers. The numbers do not
// follow member order, as {75, 6} shows, and changing one makes messages already written read back
// wrongly.
const StatsRecord::ContractMember StatsRecord::kContract[73] = {
    {2, kChildrenMember}, {3, kCreatedMember},
    {4, 1}, {5, 2}, {6, 3}, {7, 4}, {8, 5}, {75, 6}, {9, 7}, {10, 8}, {11, 9}, {12, 10}, {26, 11}, {43, 13},
    {41, 14}, {42, 12}, {15, 15}, {73, 16}, {45, 17}, {46, 18}, {47, 19}, {48, 20}, {49, 22}, {44, 23}, {74,
    21}, {35, 24}, {13, 25}, {51, 26}, {14, 27}, {16, 28}, {36, 29}, {17, 30}, {18, 31}, {19, 32}, {20, 33},
    {21, 34}, {22, 35}, {23, 36}, {24, 37}, {27, 38}, {28, 39}, {29, 40}, {31, 41}, {32, 42}, {34, 43}, {25,
    44}, {57, 45}, {60, 46}, {33, 47}, {53, 48}, {54, 49}, {58, 50}, {59, 51}, {37, 52}, {38, 53}, {39, 54},
    {40, 55}, {50, 56}, {52, 57}, {55, 58}, {56, 59}, {61, 60}, {62, 61}, {63, 62}, {64, 63}, {65, 64}, {66,
    65}, {67, 66}, {68, 67}, {69, 68}, {70, 69}, {71, 70}, {72, 71},};

void StatsRecord::Construct()
{
    // ToWire and ReadRecord use the list without a null check, so each record needs it from the
    // start.
    children = orrery::List<StatsRecord*>::New();
    // These four have no wire number, so a record read back has these starting values.
    count72 = 6;
    count73 = 6;
    count74 = 5;
    count75 = 5;
}

void StatsRecord::Construct(orrery::Object* primary, orrery::Object* secondary)
{
    // Runs first to create the list and defaults. Of the values set after it, only the creation
    // time is sent; the two references are not in the contract.
    Construct();
    created = orrery::DateTime::get_Now();
    primaryRef = primary;
    secondaryRef = secondary;
}

int32_t StatsRecord::Aggregate(int32_t member)
{
    const Selector own = SelectorOf(member);
    // Only direct children count, and by their own fields: their children are not visited.
    if (children == nullptr || children->get_Count() == 0)
        return this->*own;
    const int32_t count = children->get_Count();
    switch (kAggregations[member - 1])
    {
    case kSum:
    {
        // Added as unsigned so that an overflow wraps instead of being undefined.
        uint32_t sum = static_cast<uint32_t>(this->*own);
        for (int32_t i = 0; i < count; ++i)
            sum += static_cast<uint32_t>(orrery::NullCheck(children->get_Item(i))->*own);
        return static_cast<int32_t>(sum);
    }
    case kMaximum:
    {
        int32_t largest = 0;
        for (int32_t i = 0; i < count; ++i)
            largest = std::max(orrery::NullCheck(children->get_Item(i))->*own, largest);
        return std::max(this->*own, largest);
    }
    case kKeyedBest:
    {
        // The records with the highest count17 decide. If this one has key 5 and value 9, and two
        // children have key 7 with values 2 and 4, the result is 4: the 9 is dropped with its
        // lower key.
        int32_t key = count17;
        int32_t best = this->*own;
        for (int32_t i = 0; i < count; ++i)
        {
            StatsRecord* child = orrery::NullCheck(children->get_Item(i));
            if (child->count17 > key)
            {
                key = child->count17;
                best = child->*own;
            }
            else if (child->count17 == key)
                best = KeyedBest(best, child->*own);
        }
        return best;
    }
    case kOwn:
    default: return this->*own;
    }
}

std::string StatsRecord::ToWire()
{
    std::array<ContractMember, 73> ordered{};
    std::copy(std::begin(kContract), std::end(kContract), ordered.begin());
    // Sorts a copy, as kContract is not in field number order and must stay unchanged.
    std::sort(ordered.begin(), ordered.end(),
              [](const ContractMember& a, const ContractMember& b) { return a.fieldNumber < b.fieldNumber; });
    std::string out;
    for (const ContractMember& member : ordered)
    {
        const uint64_t number = static_cast<uint64_t>(member.fieldNumber);
        if (member.member == kChildrenMember)
        {
            for (int32_t i = 0; i < children->get_Count(); ++i)
            {
                // The child is written out first because its length has to precede its bytes. The
                // records must form a tree: a cycle would recurse without end.
                const std::string nested = orrery::NullCheck(children->get_Item(i))->ToWire();
                WriteVarint(out, number << 3 | kLengthDelimitedWire);
                WriteVarint(out, nested.size());
                out += nested;
            }
            continue;
        }
        // Zeros are written too. A negative count widens to 64 bits and takes ten bytes.
        const int64_t value = member.member == kCreatedMember ? created.m_Ticks : this->*SelectorOf(member.member);
        WriteVarint(out, number << 3 | kVarintWire);
        WriteVarint(out, static_cast<uint64_t>(value));
    }
    return out;
}

StatsRecord* StatsRecord::FromWire(std::span<const uint8_t> message)
{
    // An empty message is valid and gives a record with its starting values, not null.
    return ReadRecord(message, 0);
}
}
