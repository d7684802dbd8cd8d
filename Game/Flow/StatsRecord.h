#pragma once

// The data contract of a statistics record: 75 integer statistics with a
// creation time and two references. A record can hold child records, and
// each of the first 71 statistics answers as an aggregate over the record
// and its direct children: a sum, a maximum, a keyed best or its own value.
// The record's wire form is a protocol-buffer message whose members carry
// the contract's field numbers.

#include <cstdint>
#include <span>
#include <string>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/List.h"

// The accessors' declaration order, which is the order of the contract's members.
#define GAME_STATS_ACCESSORS(X) \
    X(01) X(02) X(03) X(04) X(05) X(06) X(07) X(08) X(09) X(10) X(11) X(13) X(14) X(12) X(15) X(16) X(17) \
    X(18) X(19) X(20) X(22) X(23) X(21) X(24) X(25) X(26) X(27) X(28) X(29) X(30) X(31) X(32) X(33) X(34) \
    X(35) X(36) X(37) X(38) X(39) X(40) X(41) X(42) X(43) X(44) X(45) X(46) X(47) X(48) X(49) X(50) X(51) \
    X(52) X(53) X(54) X(55) X(56) X(57) X(58) X(59) X(60) X(61) X(62) X(63) X(64) X(65) X(66) X(67) X(68) \
    X(69) X(70) X(71)

namespace Game
{
class StatsRecord : public orrery::Object
{
public:
    enum Aggregation : int32_t
    {
        kSum,
        kMaximum,
        // The value of the record with the highest count17; on equal keys -2 outranks -1, which outranks the rest.
        kKeyedBest,
        kOwn,
    };
    static constexpr int32_t kAggregatedMembers = 71;
    static const Aggregation kAggregations[kAggregatedMembers];

    // A contract member with its field number: member 1 to 71 an accessor,
    // kChildrenMember the children, kCreatedMember the creation time.
    struct ContractMember
    {
        int32_t fieldNumber;
        int32_t member;
    };
    static constexpr int32_t kChildrenMember = -1;
    static constexpr int32_t kCreatedMember = -2;
    static const ContractMember kContract[73];

    orrery::List<StatsRecord*>* children;
    orrery::DateTime created;
    orrery::Object* secondaryRef;
    orrery::Object* primaryRef;
    int32_t
    count01, count02, count03, count04, count05, count06, count07, count08, count09, count10, count11,
    count12, count13, count14, count15, count16, count17, count18, count19, count20, count21, count22,
    count23, count24, count25, count26, count27, count28, count29, count30, count31, count32, count33,
    count34, count35, count36, count37, count38, count39, count40, count41, count42, count43, count44,
    count45, count46, count47, count48, count49, count50, count51, count52, count53, count54, count55,
    count56, count57, count58, count59, count60, count61, count62, count63, count64, count65, count66,
    count67, count68, count69, count70, count71, count72, count73, count74, count75;

    void Construct();
    void Construct(orrery::Object* primary, orrery::Object* secondary);

#define GAME_STATS_ACCESSOR(NN)                                                                                      \
    int32_t get_count##NN() { return Aggregate(1##NN - 100); }                                                      \
    void set_count##NN(int32_t value) { count##NN = value; }
    GAME_STATS_ACCESSORS(GAME_STATS_ACCESSOR)
#undef GAME_STATS_ACCESSOR

    // The protocol-buffer message of the record: the contract's members in
    // field-number order, the children as nested messages, the creation time
    // as its ticks; the two references are not part of the wire form.
    std::string ToWire();
    // A new record from a message; null when the message is malformed.
    static StatsRecord* FromWire(std::span<const uint8_t> message);

private:
    int32_t Aggregate(int32_t member);
};
}
