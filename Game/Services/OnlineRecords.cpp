/*
 * Builds, compares and prints the records of the online service. Constructors mostly store what
 * they are given; RequireObject guards the fields that must not be null. Participants are ordered
 * and matched by id, and a match relies on this to sort its list and look up its players. The
 * ServiceOptions methods leave the original alone and return a changed copy, while the ToString
 * methods feed their fields to shared text formats.
 */
#include "Game/Services/OnlineRecords.h"

#include <algorithm>
#include <cwctype>
#include <string>

#include "Game/Services/OnlineServiceTexts.h"
#include "Game/Services/ServiceHelpers.h"
#include "Game/Util/GameTexts.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"

namespace Game
{
namespace
{
// A tick is 100 ns, so 10000 of them make a millisecond.
constexpr int64_t kTicksPerMillisecond = 10000;
// 1970-01-01 00:00:00 in ticks.
constexpr int64_t kEpochTicks = 621355968000000000;

// Returns the value it checked, so a constructor can check and assign in one expression; the
// parameter name goes into the exception.
template<class T>
T* RequireObject(T* value, const char* parameter)
{
    if (value == nullptr)
        orrery::Throw(orrery::MakeArgumentNullException(parameter));
    return value;
}

// Lets the ToString methods print a missing object as empty text.
orrery::String* Describe(orrery::Object* value)
{
    return value != nullptr ? value->ToString() : Text("");
}

// The invariant culture's order as far as these ids need it: letters by
// alphabet regardless of case, then lower case before upper case, then ordinal.
int32_t CompareCultureAware(orrery::String* a, orrery::String* b)
{
    // The first pass ignores case over the common length. Only if it finds no difference does
    // length decide, so "AB" comes before "abc", and only at equal length does case count.
    const int32_t length = std::min(a->GetLength(), b->GetLength());
    for (int32_t i = 0; i < length; ++i)
    {
        const wint_t x = std::towlower(a->GetChars()[i]);
        const wint_t y = std::towlower(b->GetChars()[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a->GetLength() != b->GetLength())
        return a->GetLength() < b->GetLength() ? -1 : 1;
    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t x = a->GetChars()[i];
        const char16_t y = b->GetChars()[i];
        if (x == y)
            continue;
        // Reached only for characters that are equal once lowered, usually the two cases of one
        // letter: "a1" against "A1" returns -1 here.
        const bool lowerX = std::iswlower(x) != 0;
        if (lowerX != (std::iswlower(y) != 0))
            return lowerX ? -1 : 1;
        return x < y ? -1 : 1;
    }
    return 0;
}
}

void OnlineAchievement::Construct()
{
    id = Text("");
    description = Text("");
    name = Text("");
}

orrery::DateTime OnlineAchievement::get_lastUpdated()
{
    // 1500 stored milliseconds become the epoch plus 15,000,000 ticks.
    return {kEpochTicks + lastUpdatedMilliseconds * kTicksPerMillisecond};
}

void OnlineAchievement::set_lastUpdated(orrery::DateTime value)
{
    // The division drops any part below a millisecond: 15,009,999 ticks past the epoch store 1500,
    // and reading the date back gives 15,000,000. It truncates toward zero, so dates before the
    // epoch round toward it.
    lastUpdatedMilliseconds = (value.get_Ticks() - kEpochTicks) / kTicksPerMillisecond;
}

orrery::String* OnlineAchievement::ToString()
{
    return FormatOnlineText(online_texts::kAchievementFormat,
                            {id, name, description, orrery::Box(revealed), orrery::Box(unlocked), orrery::Box(incremental),
                             orrery::Box(currentSteps), orrery::Box(totalSteps)});
}

void OnlineParticipant::Construct(orrery::String* name, orrery::String* participantId, int32_t participantStatus,
                                  OnlinePlayer* onlinePlayer, bool isConnected)
{
    displayName = name;
    id = participantId;
    status = participantStatus;
    player = onlinePlayer;
    connected = isConnected;
}

int32_t OnlineParticipant::CompareTo(OnlineParticipant* other)
{
    // A null participant sorts before any real one, and below, a null id sorts before any id; two
    // null ids compare as 0.
    if (other == nullptr)
        return 1;
    if (id == nullptr || other->id == nullptr)
        return id == other->id ? 0 : (id == nullptr ? -1 : 1);
    // Gives 0 only when the ids match character for character, so ids that differ just in case
    // keep a fixed order and do not count as equal.
    return CompareCultureAware(id, other->id);
}

bool OnlineParticipant::Equals(orrery::Object* other)
{
    if (other == this)
        return true;
    // Compares the exact class, so an instance of a derived class is unequal even with the same
    // id.
    if (other == nullptr || other->GetClass() != orrery::ClassOf<OnlineParticipant>())
        return false;
    return orrery::String::Equal(id, static_cast<OnlineParticipant*>(other)->id);
}

int32_t OnlineParticipant::GetHashCode()
{
    // Uses the id alone, as Equals does, so equal participants hash alike. Changing the id of one
    // that serves as a hash key would break its lookup.
    return id != nullptr ? id->GetHashCode() : 0;
}

orrery::String* OnlineParticipant::ToString()
{
    // An anonymous participant prints a fixed text in place of the player.
    orrery::String* playerText = player != nullptr ? player->ToString() : Text(online_texts::kNoPlayer);
    return FormatOnlineText(online_texts::kParticipantFormat,
                            {displayName, id, orrery::Box(status), playerText, orrery::Box(connected)});
}

void OnlineInvitation::Construct(int32_t invitationKind, orrery::String* invitationId,
                                 OnlineParticipant* invitingParticipant, int32_t invitationValue)
{
    kind = invitationKind;
    id = invitationId;
    inviter = invitingParticipant;
    value = invitationValue;
}

orrery::String* OnlineInvitation::ToString()
{
    return FormatOnlineText(online_texts::kInvitationFormat, {orrery::Box(kind), id, Describe(inviter), orrery::Box(value)});
}

void NamedCounters::Construct()
{
    names = orrery::List<orrery::String*>::New();
    firstValues = orrery::Dictionary<orrery::String*, int32_t>::New();
    secondValues = orrery::Dictionary<orrery::String*, int32_t>::New();
}

void NamedCounters::Set(orrery::String* counter, int32_t first, int32_t second)
{
    // The separate list fixes the printing order; setting a known name again leaves it in its
    // place.
    if (!names->Contains(counter))
        names->Add(counter);
    // Each call replaces both values, including the default that SetFirst or SetSecond passes for
    // the other one: SetSecond with 5 stores -1 and 5.
    firstValues->set_Item(counter, first);
    secondValues->set_Item(counter, second);
}

int32_t NamedCounters::GetFirst(orrery::String* counter)
{
    int32_t value = 0;
    // SetSecond also stores -1 here, so -1 alone does not show that the name was never set.
    return firstValues->TryGetValue(counter, &value) ? value : -1;
}

int32_t NamedCounters::GetSecond(orrery::String* counter)
{
    int32_t value = 0;
    return secondValues->TryGetValue(counter, &value) ? value : 0;
}

orrery::String* NamedCounters::ToString()
{
    std::string text = online_texts::kCountersPrefix;
    for (orrery::String* counter : *names)
        text += FormatOnlineText(online_texts::kCounterFormat,
                                 {counter, orrery::Box(GetFirst(counter)), orrery::Box(GetSecond(counter))})
                    ->ToUtf8();
    return Text(text + online_texts::kCountersSuffix);
}

void OnlineMatch::Construct(orrery::String* matchId, orrery::ArrayOf<uint8_t>* matchData, bool rematch,
                            int32_t matchVersion, orrery::String* selfId,
                            orrery::List<OnlineParticipant*>* matchParticipants, orrery::String* pendingId,
                            int32_t matchStatus, int32_t matchTurnStatus, int32_t matchVariant, int32_t slots)
{
    id = matchId;
    data = matchData;
    canRematch = rematch;
    version = matchVersion;
    selfParticipantId = selfId;
    // Keeps the caller's list, not a copy, so the sort below also reorders it for the caller.
    participants = RequireObject(matchParticipants, "participants");
    pendingParticipantId = pendingId;
    status = matchStatus;
    turnStatus = matchTurnStatus;
    variant = matchVariant;
    availableSlots = slots;
    // Null entries go first, then participants without an id, then the rest by id. Testing a for
    // null avoids a call through it and keeps the order consistent, since two nulls compare as not
    // less. Equal ids keep their incoming order.
    std::stable_sort(participants->begin(), participants->end(), [](OnlineParticipant* a, OnlineParticipant* b) {
        return a != nullptr ? a->CompareTo(b) < 0 : b != nullptr;
    });
    // The sort moves entries through iterators, so the list's version is advanced by hand to mark
    // the change.
    ++participants->m_Version;
}

OnlineParticipant* OnlineMatch::GetParticipant(orrery::String* participantId)
{
    // A linear search that skips null entries; a miss is logged and returns null, so callers must
    // check the result.
    for (OnlineParticipant* participant : *participants)
        if (participant != nullptr && orrery::String::Equal(participant->id, participantId))
            return participant;
    ServiceLogger::Error(Text(online_texts::kNoParticipant + (participantId != nullptr ? participantId->ToUtf8() : "")));
    return nullptr;
}

OnlineParticipant* OnlineMatch::get_PendingParticipant()
{
    // Having no pending participant is an ordinary state, so it is answered here without the error
    // line a failed search writes.
    return pendingParticipantId == nullptr ? nullptr : GetParticipant(pendingParticipantId);
}

orrery::String* OnlineMatch::ToString()
{
    std::string joined;
    // Null entries at the front leave the text empty and so add neither words nor a separator.
    for (OnlineParticipant* participant : *participants)
        joined += (joined.empty() ? "" : online_texts::kParticipantSeparator) + Describe(participant)->ToUtf8();
    return FormatOnlineText(online_texts::kMatchFormat,
                            {id, ServiceBytes::DescribeBytes(data), orrery::Box(canRematch), orrery::Box(version),
                             selfParticipantId, Text(joined), pendingParticipantId, orrery::Box(status),
                             orrery::Box(turnStatus), orrery::Box(variant)});
}

// Both texts have the same type, so swapped arguments would compile: the name comes before the id,
// the reverse of the field order.
void PlayerPairRecord::Construct(orrery::String* name, orrery::String* player, int32_t playerRank, int32_t playerScore)
{
    displayName = name;
    playerId = player;
    rank = playerRank;
    score = playerScore;
}

void StatusResult::Construct(int32_t resultStatus, orrery::Object* resultValue)
{
    status = resultStatus;
    value = RequireObject(resultValue, "value");
}

void FourPartValue::Construct(orrery::Object* a, orrery::Object* b, orrery::Object* c, orrery::Object* d,
                              orrery::Object* e)
{
    // Written before the checks, so the line appears even when one of them throws. The checks run
    // in order, and the exception names the first null argument.
    ServiceLogger::Debug(Text(online_texts::kFourPartValueMade));
    first = RequireObject(a, "first");
    second = RequireObject(b, "second");
    third = RequireObject(c, "third");
    fourth = RequireObject(d, "fourth");
    extra = RequireObject(e, "extra");
}

void ServiceMessage::Construct(orrery::Object* messageSender, orrery::Object* messageValue, int32_t messageKind,
                               orrery::ArrayOf<uint8_t>* messagePayload)
{
    // The sender is the one object stored unchecked, so readers must allow for null.
    sender = messageSender;
    value = RequireObject(messageValue, "value");
    kind = messageKind;
    payload = RequireObject(messagePayload, "payload");
}

ServiceMessage ServiceMessage::Received(orrery::Object* sender, orrery::Object* value, orrery::ArrayOf<uint8_t>* payload)
{
    ServiceMessage message{};
    message.Construct(sender, value, 0, payload);
    return message;
}

ServiceMessage ServiceMessage::Make(orrery::Object* sender, orrery::Object* value, int32_t kind)
{
    ServiceMessage message{};
    // The shared empty array satisfies the payload check in Construct, so messages of these kinds
    // have a payload of length 0, never null.
    message.Construct(sender, value, kind, ServiceBytes::get_Empty());
    return message;
}

ServiceOptions ServiceOptions::WithObject(orrery::Object* value) const
{
    // Works on a copy, so calls can be chained and options set earlier carry over.
    ServiceOptions copy = *this;
    copy.object = RequireObject(value, "value");
    copy.hasObject = true;
    return copy;
}

ServiceOptions ServiceOptions::WithSpan(int64_t ticks) const
{
    constexpr double kMaximumMilliseconds = 18446744073709551616.0;
    // Converts to milliseconds for the check only, in floating point so that fractions count:
    // 25000 ticks are 2.5. The stored span stays in ticks.
    if (static_cast<double>(ticks) / static_cast<double>(kTicksPerMillisecond) > kMaximumMilliseconds)
        orrery::ThrowNew<orrery::InvalidOperationException>(online_texts::kSpanTooLong);
    ServiceOptions copy = *this;
    copy.hasSpan = true;
    copy.spanTicks = ticks;
    return copy;
}

void ObjectValuePair::Construct(orrery::Object* pairObject, int64_t pairValue)
{
    // Only the object is checked; every 64-bit number is accepted as the value.
    object = RequireObject(pairObject, "object");
    value = pairValue;
}
}
