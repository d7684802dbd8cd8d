#pragma once

// Records of the dormant online-play service: achievements, invitations,
// participants, players, turn-based matches and the small value records its
// client hands back. Identities are service id texts, compared ordinally.
// Storing none in a non-null field of a value record raises ArgumentNullException.

#include <cstdint>

#include "Game/Services/RemoteUserProfile.h"
#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Dictionary.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game
{
class OnlineAchievement : public orrery::Object
{
public:
    orrery::String* id;
    bool revealed;
    bool unlocked;
    bool incremental;
    int32_t currentSteps;
    int32_t totalSteps;
    orrery::String* description;
    orrery::String* name;
    // Milliseconds since 1970-01-01 00:00:00 UTC.
    int64_t lastUpdatedMilliseconds;
    int64_t points;
    int64_t currentValue;
    int64_t targetValue;

    // The three texts start empty.
    void Construct();
    orrery::String* get_id() { return id; }
    void set_id(orrery::String* value) { id = value; }
    bool get_revealed() { return revealed; }
    void set_revealed(bool value) { revealed = value; }
    bool get_unlocked() { return unlocked; }
    void set_unlocked(bool value) { unlocked = value; }
    bool get_incremental() { return incremental; }
    void set_incremental(bool value) { incremental = value; }
    int32_t get_currentSteps() { return currentSteps; }
    void set_currentSteps(int32_t value) { currentSteps = value; }
    int32_t get_totalSteps() { return totalSteps; }
    void set_totalSteps(int32_t value) { totalSteps = value; }
    orrery::String* get_description() { return description; }
    void set_description(orrery::String* value) { description = value; }
    orrery::String* get_name() { return name; }
    void set_name(orrery::String* value) { name = value; }
    // The epoch plus the stored milliseconds.
    orrery::DateTime get_lastUpdated();
    // The whole milliseconds from the epoch to the date.
    void set_lastUpdated(orrery::DateTime value);
    int64_t get_points() { return points; }
    void set_points(int64_t value) { points = value; }
    int64_t get_currentValue() { return currentValue; }
    void set_currentValue(int64_t value) { currentValue = value; }
    int64_t get_targetValue() { return targetValue; }
    void set_targetValue(int64_t value) { targetValue = value; }
    orrery::String* ToString() override;
};

class OnlinePlayer : public RemoteUserProfile
{
public:
    void Construct(orrery::String* name, orrery::String* playerId, orrery::String* url)
    {
        RemoteUserProfile::Construct(name, playerId, url);
    }
};

class OnlineParticipant : public orrery::Object
{
public:
    orrery::String* displayName;
    orrery::String* id;
    int32_t status;
    OnlinePlayer* player;
    bool connected;

    void Construct(orrery::String* name, orrery::String* participantId, int32_t participantStatus,
                   OnlinePlayer* onlinePlayer, bool isConnected);
    orrery::String* get_displayName() { return displayName; }
    orrery::String* get_id() { return id; }
    int32_t get_status() { return status; }
    OnlinePlayer* get_player() { return player; }
    bool get_connected() { return connected; }
    bool IsAnonymous() { return player == nullptr; }
    // Ids in the default (culture-aware) string order, no id first.
    int32_t CompareTo(OnlineParticipant* other);
    // The same object, or an OnlineParticipant (exactly) with an equal id.
    bool Equals(orrery::Object* other) override;
    int32_t GetHashCode() override;
    orrery::String* ToString() override;
};

class OnlineInvitation : public orrery::Object
{
public:
    int32_t kind;
    orrery::String* id;
    OnlineParticipant* inviter;
    int32_t value;

    void Construct(int32_t invitationKind, orrery::String* invitationId, OnlineParticipant* invitingParticipant,
                   int32_t invitationValue);
    int32_t get_kind() { return kind; }
    orrery::String* get_id() { return id; }
    OnlineParticipant* get_inviter() { return inviter; }
    int32_t get_value() { return value; }
    orrery::String* ToString() override;
};

// Two values per name, names kept in first-set order.
class NamedCounters : public orrery::Object
{
public:
    orrery::List<orrery::String*>* names;
    orrery::Dictionary<orrery::String*, int32_t>* firstValues;
    orrery::Dictionary<orrery::String*, int32_t>* secondValues;

    void Construct();
    void Set(orrery::String* counter, int32_t first, int32_t second);
    void SetFirst(orrery::String* counter, int32_t first) { Set(counter, first, 0); }
    void SetSecond(orrery::String* counter, int32_t second) { Set(counter, -1, second); }
    // -1 for a name never set.
    int32_t GetFirst(orrery::String* counter);
    // 0 for a name never set.
    int32_t GetSecond(orrery::String* counter);
    orrery::List<orrery::String*>* get_names() { return names; }
    orrery::String* ToString() override;
};

class OnlineMatch : public orrery::Object
{
public:
    orrery::String* id;
    orrery::ArrayOf<uint8_t>* data;
    bool canRematch;
    int32_t version;
    orrery::String* selfParticipantId;
    orrery::List<OnlineParticipant*>* participants;
    orrery::String* pendingParticipantId;
    int32_t status;
    int32_t turnStatus;
    int32_t variant;
    int32_t availableSlots;

    // Sorts the participant list.
    void Construct(orrery::String* matchId, orrery::ArrayOf<uint8_t>* matchData, bool rematch, int32_t matchVersion,
                   orrery::String* selfId, orrery::List<OnlineParticipant*>* matchParticipants, orrery::String* pendingId,
                   int32_t matchStatus, int32_t matchTurnStatus, int32_t matchVariant, int32_t slots);
    orrery::String* get_id() { return id; }
    orrery::ArrayOf<uint8_t>* get_data() { return data; }
    bool get_canRematch() { return canRematch; }
    int32_t get_version() { return version; }
    orrery::String* get_selfParticipantId() { return selfParticipantId; }
    orrery::List<OnlineParticipant*>* get_participants() { return participants; }
    orrery::String* get_pendingParticipantId() { return pendingParticipantId; }
    int32_t get_status() { return status; }
    int32_t get_turnStatus() { return turnStatus; }
    int32_t get_variant() { return variant; }
    int32_t get_availableSlots() { return availableSlots; }
    // The first participant with an ordinally equal id; none (and an error line) when no one has it.
    OnlineParticipant* GetParticipant(orrery::String* participantId);
    OnlineParticipant* get_Self() { return GetParticipant(selfParticipantId); }
    OnlineParticipant* get_PendingParticipant();
    orrery::String* ToString() override;
};

class PlayerPairRecord : public orrery::Object
{
public:
    orrery::String* playerId;
    orrery::String* displayName;
    int32_t rank;
    int32_t score;

    // The second text first.
    void Construct(orrery::String* name, orrery::String* player, int32_t playerRank, int32_t playerScore);
};

// Value records.
struct StatusResult
{
    int32_t status;
    orrery::Object* value;

    void Construct(int32_t resultStatus, orrery::Object* resultValue);
    int32_t get_status() { return status; }
    orrery::Object* get_value() { return value; }
};

struct FourPartValue
{
    orrery::Object* first;
    orrery::Object* second;
    orrery::Object* third;
    orrery::Object* fourth;
    orrery::Object* extra;

    // Writes a debug line first.
    void Construct(orrery::Object* a, orrery::Object* b, orrery::Object* c, orrery::Object* d, orrery::Object* e);
};

struct ServiceMessage
{
    orrery::Object* sender;
    orrery::Object* value;
    int32_t kind;
    orrery::ArrayOf<uint8_t>* payload;

    void Construct(orrery::Object* messageSender, orrery::Object* messageValue, int32_t messageKind,
                   orrery::ArrayOf<uint8_t>* messagePayload);
    // Kind 0 carries a payload; kinds 1 to 5 the shared empty array.
    static ServiceMessage Received(orrery::Object* sender, orrery::Object* value, orrery::ArrayOf<uint8_t>* payload);
    static ServiceMessage Connected(orrery::Object* sender, orrery::Object* value) { return Make(sender, value, 1); }
    static ServiceMessage Disconnected(orrery::Object* sender, orrery::Object* value) { return Make(sender, value, 2); }
    static ServiceMessage Accepted(orrery::Object* sender, orrery::Object* value) { return Make(sender, value, 3); }
    static ServiceMessage Rejected(orrery::Object* sender, orrery::Object* value) { return Make(sender, value, 4); }
    static ServiceMessage Failed(orrery::Object* sender, orrery::Object* value) { return Make(sender, value, 5); }

private:
    static ServiceMessage Make(orrery::Object* sender, orrery::Object* value, int32_t kind);
};

struct ServiceOptions
{
    bool hasObject;
    orrery::Object* object;
    int64_t timeoutMilliseconds;
    int64_t retryMilliseconds;
    bool hasSpan;
    // Ticks of 100 ns.
    int64_t spanTicks;

    // The copy with the (non-null) object and its flag set.
    ServiceOptions WithObject(orrery::Object* value) const;
    // The copy with the span; InvalidOperationException when its milliseconds exceed 2^64.
    ServiceOptions WithSpan(int64_t ticks) const;
    bool HasSpan() const { return hasSpan; }
};

struct ObjectValuePair
{
    orrery::Object* object;
    int64_t value;

    void Construct(orrery::Object* pairObject, int64_t pairValue);
};
}
