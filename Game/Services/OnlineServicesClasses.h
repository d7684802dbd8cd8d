/*
 * Describes the online-service classes to the orrery runtime as compile-time data. The constexpr
 * tables in online_tables list fields and methods, and the class list at the end ties them to a
 * name, a parent, type flags and, where there are statics, the size of the static block. Apart
 * from the interface methods, entries refer to real C++ members, so removing a member stops the
 * build here, while a newly added one stays unregistered until it gets an entry. The macros do
 * nothing until expanded, and at that place both online_tables and the class names must be
 * reachable.
 */
#pragma once

// Registration tables of the dormant online services: the main-thread
// dispatcher, remote profiles, the advertising facade, the online-play records,
// the stub connection client and the service logger.

#include "Game/Services/Advertising.h"
#include "Game/Services/MainThreadDispatcher.h"
#include "Game/Services/OnlineRecords.h"
#include "Game/Services/RemoteUserProfile.h"
#include "Game/Services/ServiceHelpers.h"
#include "Game/Services/StubConnectionClient.h"
#include "Platform/Orrery/Registration.h"

namespace Game::online_tables
{
using orrery::kFieldPrivate;
// Goes with ORRERY_STATIC_FIELD, whose entries name a member of the class's nested Statics struct
// and not of the class itself. A class entry that lists such fields therefore also gives
// .staticSize = sizeof(Statics), which covers the block they lie in.
inline constexpr uint32_t kStatic = orrery::kFieldPrivate | orrery::kFieldStatic;
// Needed where a constructor is registered by hand through ORRERY_METHOD_NAMED, as for the two
// AdSize overloads; the other constructors go through ORRERY_CONSTRUCTOR. The two special-name
// flags are the CLI metadata marks for a method whose name, here ".ctor", has a meaning to the
// runtime.
inline constexpr uint32_t kConstructor = orrery::kMethodPublic | orrery::kMethodSpecialName | orrery::kMethodRTSpecialName;
// Abstract and sealed together mean that no instance can be made and no class can derive, which is
// how CLI metadata expresses a static class. AdClientFactory, OnlineConfiguration, ServiceLogger
// and ServiceBytes carry it, and their tables accordingly list no constructor and no instance
// fields.
inline constexpr uint32_t kStaticClass = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed;
// Sealed, because a CLI value type cannot be derived from. These flags do not make a value type by
// themselves: GAME_ONLINE_VALUE pairs them with the parent orrery::ValueType, and both are needed.
inline constexpr uint32_t kValueType = orrery::kTypePublic | orrery::kTypeSealed;
// CLI metadata requires an interface to be abstract as well. The two class entries that use these
// flags are written out without GAME_ONLINE_CLASS, because that macro always sets a parent and an
// interface has none.
inline constexpr uint32_t kInterface = orrery::kTypePublic | orrery::kTypeInterface | orrery::kTypeAbstract;

// Main-thread dispatcher and remote profile.
using D = MainThreadDispatcher;
// These are the dispatcher's whole registered state: its class entry has no instance field table.
// Pending actions and listeners thus belong to the class and not to one component, so destroying
// an instance does not by itself empty them.
inline constexpr orrery::FieldDefinition kDispatcherStaticFields[] = {
    ORRERY_STATIC_FIELD(D::Statics, instance, kStatic),       ORRERY_STATIC_FIELD(D::Statics, detached, kStatic),
    ORRERY_STATIC_FIELD(D::Statics, pendingActions, kStatic), ORRERY_STATIC_FIELD(D::Statics, nothingPending, kStatic),
    ORRERY_STATIC_FIELD(D::Statics, focusListeners, kStatic), ORRERY_STATIC_FIELD(D::Statics, pauseListeners, kStatic),
    ORRERY_STATIC_FIELD(D::Statics, invokeAction, kStatic)};
// An entry without a third argument takes the macro's default flags; InvokeWork passes
// kMethodPrivate to replace them. Private methods are listed too, so the table holds more than the
// callable surface of the class.
inline constexpr orrery::MethodDefinition kDispatcherMethods[] = {
    ORRERY_METHOD(D, EnsureInstance),       ORRERY_METHOD(D, Post),
    ORRERY_METHOD(D, StartRoutine),         ORRERY_METHOD(D, AddFocusListener),
    ORRERY_METHOD(D, AddPauseListener),     ORRERY_METHOD(D, RemoveFocusListener),
    ORRERY_METHOD(D, RemovePauseListener),  ORRERY_METHOD(D, Awake),
    ORRERY_METHOD(D, OnDestroy),            ORRERY_METHOD(D, Update),
    ORRERY_METHOD(D, OnApplicationPause),   ORRERY_METHOD(D, OnApplicationFocus),
    ORRERY_METHOD(D, InvokeWork, orrery::kMethodPrivate)};
// The routine field has no kFieldPrivate argument, unlike most field entries here, and so is
// registered with the default flags.
inline constexpr orrery::FieldDefinition kRoutineStartFields[] = {ORRERY_FIELD(RoutineStart, routine)};
inline constexpr orrery::MethodDefinition kRoutineStartMethods[] = {ORRERY_METHOD(RoutineStart, Run)};

using P = RemoteUserProfile;
// Five fields stand behind seven property getters. get_isFriend and get_state have no entry of
// their own here, so their answers do not come from a registered field of that name.
inline constexpr orrery::FieldDefinition kProfileFields[] = {
    ORRERY_FIELD(P, displayName, kFieldPrivate), ORRERY_FIELD(P, id, kFieldPrivate),
    ORRERY_FIELD(P, avatarUrl, kFieldPrivate),   ORRERY_FIELD(P, loading, kFieldPrivate),
    ORRERY_FIELD(P, image, kFieldPrivate)};
// Equals and GetHashCode have to be changed together: profiles that compare equal must return the
// same hash code, or lookups in hashed collections miss them. OnlinePlayer has RemoteUserProfile
// as its parent and adds only a constructor, so a change to these methods reaches players as well.
inline constexpr orrery::MethodDefinition kProfileMethods[] = {
    ORRERY_CONSTRUCTOR(P, Construct),     ORRERY_METHOD(P, Reinitialize), ORRERY_METHOD(P, get_displayName),
    ORRERY_METHOD(P, get_id),             ORRERY_METHOD(P, get_avatarUrl), ORRERY_METHOD(P, get_loading),
    ORRERY_METHOD(P, get_isFriend),       ORRERY_METHOD(P, get_state),    ORRERY_METHOD(P, get_image),
    ORRERY_METHOD(P, Equals),             ORRERY_METHOD(P, GetHashCode),  ORRERY_METHOD(P, ToString),
    ORRERY_METHOD(P, DownloadImage, orrery::kMethodPrivate)};

// Advertising.
using Q = AdRequestContent;
// Each optional value takes two fields, a has... flag and the value itself. The flag is what tells
// an unset date, code or flag from one that was set to zero or false, so the two must be written
// together. AdRequestBuilder and AdRequest both derive from AdRequestContent and share this layout
// without field tables of their own.
inline constexpr orrery::FieldDefinition kRequestFields[] = {
    ORRERY_FIELD(Q, stringList, kFieldPrivate),      ORRERY_FIELD(Q, stringSet, kFieldPrivate),
    ORRERY_FIELD(Q, hasOptionalDate, kFieldPrivate), ORRERY_FIELD(Q, optionalDate, kFieldPrivate),
    ORRERY_FIELD(Q, hasOptionalCode, kFieldPrivate), ORRERY_FIELD(Q, optionalCode, kFieldPrivate),
    ORRERY_FIELD(Q, hasOptionalFlag, kFieldPrivate), ORRERY_FIELD(Q, optionalFlag, kFieldPrivate),
    ORRERY_FIELD(Q, pairs, kFieldPrivate)};
// Only the two string collections and the pairs have getters; the optional date, code and flag are
// registered as fields without any accessor in this table.
inline constexpr orrery::MethodDefinition kRequestMethods[] = {
    ORRERY_METHOD(Q, get_stringList), ORRERY_METHOD(Q, get_stringSet), ORRERY_METHOD(Q, get_pairs)};
using B = AdRequestBuilder;
// The builder's class entry gives no field table: what it collects can be kept in the fields
// inherited from AdRequestContent. AdRequest is a sibling under the same parent and not a base of
// the builder, so a builder cannot be passed where an AdRequest is expected; Build is the step
// between them.
inline constexpr orrery::MethodDefinition kBuilderMethods[] = {
    ORRERY_CONSTRUCTOR(B, Construct), ORRERY_METHOD(B, AddSetEntry), ORRERY_METHOD(B, AddListEntry),
    ORRERY_METHOD(B, SetDate),        ORRERY_METHOD(B, SetCode),     ORRERY_METHOD(B, SetFlag),
    ORRERY_METHOD(B, AddPair),        ORRERY_METHOD(B, Build)};
inline constexpr orrery::FieldDefinition kSizeFields[] = {ORRERY_FIELD(AdSize, width, kFieldPrivate),
                                                         ORRERY_FIELD(AdSize, height, kFieldPrivate),
                                                         ORRERY_FIELD(AdSize, flexible, kFieldPrivate)};
// One static field per named size, each with a getter in kSizeMethods. A further named size needs
// a member in AdSize::Statics, an entry here and a getter entry there; the static block grows by
// itself, since its size is taken with sizeof.
inline constexpr orrery::FieldDefinition kSizeStaticFields[] = {
    ORRERY_STATIC_FIELD(AdSize::Statics, banner, kStatic), ORRERY_STATIC_FIELD(AdSize::Statics, mediumRectangle, kStatic),
    ORRERY_STATIC_FIELD(AdSize::Statics, fullBanner, kStatic), ORRERY_STATIC_FIELD(AdSize::Statics, leaderboard, kStatic),
    ORRERY_STATIC_FIELD(AdSize::Statics, flexibleSize, kStatic)};
// AdSize has two overloads of Construct, so &AdSize::Construct alone would be ambiguous. Each
// static_cast names the full parameter list and thereby picks one: (int32_t, int32_t) or (bool).
// Both are registered under the same name ".ctor" and differ in their signature alone. Note the
// near-alike getters: get_flexible goes with the instance field flexible, get_FlexibleSize with
// the static flexibleSize.
inline constexpr orrery::MethodDefinition kSizeMethods[] = {
    ORRERY_METHOD_NAMED(".ctor", static_cast<void (AdSize::*)(int32_t, int32_t)>(&AdSize::Construct), kConstructor),
    ORRERY_METHOD_NAMED(".ctor", static_cast<void (AdSize::*)(bool)>(&AdSize::Construct), kConstructor),
    ORRERY_METHOD(AdSize, get_width),      ORRERY_METHOD(AdSize, get_height),      ORRERY_METHOD(AdSize, get_flexible),
    ORRERY_METHOD(AdSize, get_Banner),     ORRERY_METHOD(AdSize, get_MediumRectangle),
    ORRERY_METHOD(AdSize, get_FullBanner), ORRERY_METHOD(AdSize, get_Leaderboard), ORRERY_METHOD(AdSize, get_FlexibleSize)};
// The message is the one thing this class adds; its parent AdEventArgs is registered with neither
// fields nor methods.
inline constexpr orrery::FieldDefinition kFailedArgsFields[] = {ORRERY_FIELD(AdFailedEventArgs, message)};
// No private flag here, and the class entry has no method table, so the fields are the registered
// way to fill and read an adapter.
inline constexpr orrery::FieldDefinition kAdapterFields[] = {ORRERY_FIELD(FullScreenAdAdapter, placement),
                                                            ORRERY_FIELD(FullScreenAdAdapter, rewardLabel),
                                                            ORRERY_FIELD(FullScreenAdAdapter, rewardAmount)};
// Interface methods have no body to take an address from, so each entry spells out signature and
// name by hand. The compiler does not compare them with StubAdClient's functions: a changed
// parameter or name has to be repeated here and in every implementing class.
inline constexpr orrery::MethodDefinition kBannerClientMethods[] = {
    orrery::InterfaceMethod<void(orrery::String*, AdSize*, int32_t)>::Define("CreateBanner"),
    orrery::InterfaceMethod<void(AdRequest*)>::Define("LoadBanner"),
    orrery::InterfaceMethod<void()>::Define("ShowBanner"), orrery::InterfaceMethod<void()>::Define("HideBanner"),
    orrery::InterfaceMethod<void()>::Define("DestroyBanner")};
// Every name in this table and in kBannerClientMethods appears again in kStubAdMethods. SetAdapter
// takes its first argument as a plain orrery::Object*, so this signature does not show which
// adapter type is meant.
inline constexpr orrery::MethodDefinition kFullScreenClientMethods[] = {
    orrery::InterfaceMethod<void(orrery::String*)>::Define("CreateFullScreenAd"),
    orrery::InterfaceMethod<void(AdRequest*)>::Define("LoadFullScreenAd"),
    orrery::InterfaceMethod<bool()>::Define("IsLoaded"), orrery::InterfaceMethod<void()>::Define("ShowFullScreenAd"),
    orrery::InterfaceMethod<void()>::Define("DestroyFullScreenAd"),
    orrery::InterfaceMethod<void(orrery::Object*, orrery::String*)>::Define("SetAdapter")};
using S = StubAdClient;
// One class answers for both interfaces: after the constructor come the five banner methods and
// then the six full-screen ones. There is no field table, so the stub has no registered state that
// one call could leave for the next.
inline constexpr orrery::MethodDefinition kStubAdMethods[] = {
    ORRERY_CONSTRUCTOR(S, Construct),     ORRERY_METHOD(S, CreateBanner),       ORRERY_METHOD(S, LoadBanner),
    ORRERY_METHOD(S, ShowBanner),         ORRERY_METHOD(S, HideBanner),         ORRERY_METHOD(S, DestroyBanner),
    ORRERY_METHOD(S, CreateFullScreenAd), ORRERY_METHOD(S, LoadFullScreenAd),   ORRERY_METHOD(S, IsLoaded),
    ORRERY_METHOD(S, ShowFullScreenAd),   ORRERY_METHOD(S, DestroyFullScreenAd), ORRERY_METHOD(S, SetAdapter)};
// The entries are addresses of ClassOf for each interface, not results of calling it, which lets
// the table be a compile-time constant. A method table with the right names does not declare an
// interface by itself; without its entry here the class is not registered as implementing it.
inline constexpr orrery::ClassResolver kStubAdInterfaces[] = {&orrery::ClassOf<IBannerAdClient>,
                                                             &orrery::ClassOf<IFullScreenAdClient>};
inline constexpr orrery::MethodDefinition kFactoryMethods[] = {ORRERY_METHOD(AdClientFactory, BuildBannerClient),
                                                              ORRERY_METHOD(AdClientFactory, BuildFullScreenClient)};
using E = AdEventSource;
// Six events, one field each. Every event also has an add_, a remove_ and a Relay entry in
// kEventMethods, so a new event takes four entries in all. BannerAd and FullScreenAd derive from
// AdEventSource and get the events from it without repeating them.
inline constexpr orrery::FieldDefinition kEventFields[] = {
    ORRERY_FIELD(E, adLoaded, kFieldPrivate),  ORRERY_FIELD(E, adFailedToLoad, kFieldPrivate),
    ORRERY_FIELD(E, adOpening, kFieldPrivate), ORRERY_FIELD(E, adClosed, kFieldPrivate),
    ORRERY_FIELD(E, adLeavingApplication, kFieldPrivate), ORRERY_FIELD(E, adClicked, kFieldPrivate)};
// The single static, ignore, is shared by all event sources, banners and full-screen ads included,
// because it lies in the Statics block of their common parent.
inline constexpr orrery::FieldDefinition kEventStaticFields[] = {ORRERY_STATIC_FIELD(E::Statics, ignore, kStatic)};
// Eighteen entries follow the pattern of three per event; Ignore is the nineteenth, the only one
// marked private and the only one not tied to a particular event. The add_ and remove_ prefixes
// are the usual CLI names for event accessors, so they should be kept as they are.
inline constexpr orrery::MethodDefinition kEventMethods[] = {
    ORRERY_METHOD(E, add_AdLoaded),           ORRERY_METHOD(E, remove_AdLoaded),
    ORRERY_METHOD(E, add_AdFailedToLoad),     ORRERY_METHOD(E, remove_AdFailedToLoad),
    ORRERY_METHOD(E, add_AdOpening),          ORRERY_METHOD(E, remove_AdOpening),
    ORRERY_METHOD(E, add_AdClosed),           ORRERY_METHOD(E, remove_AdClosed),
    ORRERY_METHOD(E, add_AdLeavingApplication), ORRERY_METHOD(E, remove_AdLeavingApplication),
    ORRERY_METHOD(E, add_AdClicked),          ORRERY_METHOD(E, remove_AdClicked),
    ORRERY_METHOD(E, RelayAdLoaded),          ORRERY_METHOD(E, RelayAdFailedToLoad),
    ORRERY_METHOD(E, RelayAdOpening),         ORRERY_METHOD(E, RelayAdClosed),
    ORRERY_METHOD(E, RelayAdLeavingApplication), ORRERY_METHOD(E, RelayAdClicked),
    ORRERY_METHOD(E, Ignore, orrery::kMethodPrivate)};
// The client is held per ad and is the only field a banner adds to those of AdEventSource.
inline constexpr orrery::FieldDefinition kBannerFields[] = {ORRERY_FIELD(BannerAd, client, kFieldPrivate)};
inline constexpr orrery::MethodDefinition kBannerMethods[] = {
    ORRERY_CONSTRUCTOR(BannerAd, Construct), ORRERY_METHOD(BannerAd, LoadAd), ORRERY_METHOD(BannerAd, Show),
    ORRERY_METHOD(BannerAd, Hide), ORRERY_METHOD(BannerAd, Destroy)};
// The adapter is kept next to the client, and rewardLabel and rewardAmount of FullScreenAdAdapter
// have matching getters, GetRewardLabel and GetRewardAmount, in kFullScreenMethods. An ad
// registers no reward fields of its own.
inline constexpr orrery::FieldDefinition kFullScreenFields[] = {ORRERY_FIELD(FullScreenAd, client, kFieldPrivate),
                                                               ORRERY_FIELD(FullScreenAd, adapter, kFieldPrivate)};
inline constexpr orrery::MethodDefinition kFullScreenMethods[] = {
    ORRERY_CONSTRUCTOR(FullScreenAd, Construct), ORRERY_METHOD(FullScreenAd, LoadAd),
    ORRERY_METHOD(FullScreenAd, IsLoaded),       ORRERY_METHOD(FullScreenAd, Show),
    ORRERY_METHOD(FullScreenAd, Destroy),        ORRERY_METHOD(FullScreenAd, SetAdapter),
    ORRERY_METHOD(FullScreenAd, GetRewardLabel), ORRERY_METHOD(FullScreenAd, GetRewardAmount)};

// Online-play records.
using A = OnlineAchievement;
// Twelve fields, matched by twelve getter and setter pairs. The one mismatch in names is
// lastUpdatedMilliseconds, whose accessors are get_lastUpdated and set_lastUpdated, so an accessor
// name cannot always be formed from the field name.
inline constexpr orrery::FieldDefinition kAchievementFields[] = {
    ORRERY_FIELD(A, id, kFieldPrivate),           ORRERY_FIELD(A, revealed, kFieldPrivate),
    ORRERY_FIELD(A, unlocked, kFieldPrivate),     ORRERY_FIELD(A, incremental, kFieldPrivate),
    ORRERY_FIELD(A, currentSteps, kFieldPrivate), ORRERY_FIELD(A, totalSteps, kFieldPrivate),
    ORRERY_FIELD(A, description, kFieldPrivate),  ORRERY_FIELD(A, name, kFieldPrivate),
    ORRERY_FIELD(A, lastUpdatedMilliseconds, kFieldPrivate), ORRERY_FIELD(A, points, kFieldPrivate),
    ORRERY_FIELD(A, currentValue, kFieldPrivate), ORRERY_FIELD(A, targetValue, kFieldPrivate)};
// An achievement stays changeable after construction, since each value has a setter. The other
// records below, such as participants, invitations and matches, list getters without setters.
inline constexpr orrery::MethodDefinition kAchievementMethods[] = {
    ORRERY_CONSTRUCTOR(A, Construct),      ORRERY_METHOD(A, get_id),           ORRERY_METHOD(A, set_id),
    ORRERY_METHOD(A, get_revealed),        ORRERY_METHOD(A, set_revealed),     ORRERY_METHOD(A, get_unlocked),
    ORRERY_METHOD(A, set_unlocked),        ORRERY_METHOD(A, get_incremental),  ORRERY_METHOD(A, set_incremental),
    ORRERY_METHOD(A, get_currentSteps),    ORRERY_METHOD(A, set_currentSteps), ORRERY_METHOD(A, get_totalSteps),
    ORRERY_METHOD(A, set_totalSteps),      ORRERY_METHOD(A, get_description),  ORRERY_METHOD(A, set_description),
    ORRERY_METHOD(A, get_name),            ORRERY_METHOD(A, set_name),         ORRERY_METHOD(A, get_lastUpdated),
    ORRERY_METHOD(A, set_lastUpdated),     ORRERY_METHOD(A, get_points),       ORRERY_METHOD(A, set_points),
    ORRERY_METHOD(A, get_currentValue),    ORRERY_METHOD(A, set_currentValue), ORRERY_METHOD(A, get_targetValue),
    ORRERY_METHOD(A, set_targetValue),     ORRERY_METHOD(A, ToString)};
// Only the constructor is listed, because the remaining methods and all fields come from the
// parent RemoteUserProfile. Constructors are not inherited, so this one entry cannot be left out
// in favour of the parent's.
inline constexpr orrery::MethodDefinition kPlayerMethods[] = {ORRERY_CONSTRUCTOR(OnlinePlayer, Construct)};
using OP = OnlineParticipant;
// OnlineParticipant holds its player in a field and does not derive from it. The participant's
// displayName and id are therefore separate from those of the player, and a change to one does not
// touch the other.
inline constexpr orrery::FieldDefinition kParticipantFields[] = {
    ORRERY_FIELD(OP, displayName, kFieldPrivate), ORRERY_FIELD(OP, id, kFieldPrivate),
    ORRERY_FIELD(OP, status, kFieldPrivate),      ORRERY_FIELD(OP, player, kFieldPrivate),
    ORRERY_FIELD(OP, connected, kFieldPrivate)};
// Equals, GetHashCode and CompareTo must rest on the same notion of identity: equal participants
// need equal hash codes, and CompareTo should give 0 for them, or sorted and hashed collections
// disagree. IsAnonymous has no field of its own, so its answer is worked out from other state.
inline constexpr orrery::MethodDefinition kParticipantMethods[] = {
    ORRERY_CONSTRUCTOR(OP, Construct), ORRERY_METHOD(OP, get_displayName), ORRERY_METHOD(OP, get_id),
    ORRERY_METHOD(OP, get_status),     ORRERY_METHOD(OP, get_player),      ORRERY_METHOD(OP, get_connected),
    ORRERY_METHOD(OP, IsAnonymous),    ORRERY_METHOD(OP, CompareTo),       ORRERY_METHOD(OP, Equals),
    ORRERY_METHOD(OP, GetHashCode),    ORRERY_METHOD(OP, ToString)};
using I = OnlineInvitation;
inline constexpr orrery::FieldDefinition kInvitationFields[] = {
    ORRERY_FIELD(I, kind, kFieldPrivate), ORRERY_FIELD(I, id, kFieldPrivate), ORRERY_FIELD(I, inviter, kFieldPrivate),
    ORRERY_FIELD(I, value, kFieldPrivate)};
// The four getters mirror the four fields one for one, and there is no setter, so through these
// methods an invitation is filled by its constructor alone.
inline constexpr orrery::MethodDefinition kInvitationMethods[] = {
    ORRERY_CONSTRUCTOR(I, Construct), ORRERY_METHOD(I, get_kind),  ORRERY_METHOD(I, get_id),
    ORRERY_METHOD(I, get_inviter),    ORRERY_METHOD(I, get_value), ORRERY_METHOD(I, ToString)};
using C = NamedCounters;
// A counter is spread over three fields, one for the names and one for each of its two values,
// instead of being one object per counter. Code that adds or drops a name has to keep all three in
// agreement.
inline constexpr orrery::FieldDefinition kCountersFields[] = {ORRERY_FIELD(C, names, kFieldPrivate),
                                                             ORRERY_FIELD(C, firstValues, kFieldPrivate),
                                                             ORRERY_FIELD(C, secondValues, kFieldPrivate)};
// Of the three fields only names has a getter. Values are read one at a time with GetFirst and
// GetSecond and written with Set, SetFirst or SetSecond, so the value collections are not handed
// out through this table.
inline constexpr orrery::MethodDefinition kCountersMethods[] = {
    ORRERY_CONSTRUCTOR(C, Construct), ORRERY_METHOD(C, Set),       ORRERY_METHOD(C, SetFirst),
    ORRERY_METHOD(C, SetSecond),      ORRERY_METHOD(C, GetFirst),  ORRERY_METHOD(C, GetSecond),
    ORRERY_METHOD(C, get_names),      ORRERY_METHOD(C, ToString)};
using M = OnlineMatch;
// The match stores its own and the pending participant as ids, next to the participants. No
// participant object is registered for either role, so an id is useful only as long as it belongs
// to an entry in participants.
inline constexpr orrery::FieldDefinition kMatchFields[] = {
    ORRERY_FIELD(M, id, kFieldPrivate),           ORRERY_FIELD(M, data, kFieldPrivate),
    ORRERY_FIELD(M, canRematch, kFieldPrivate),   ORRERY_FIELD(M, version, kFieldPrivate),
    ORRERY_FIELD(M, selfParticipantId, kFieldPrivate), ORRERY_FIELD(M, participants, kFieldPrivate),
    ORRERY_FIELD(M, pendingParticipantId, kFieldPrivate), ORRERY_FIELD(M, status, kFieldPrivate),
    ORRERY_FIELD(M, turnStatus, kFieldPrivate),   ORRERY_FIELD(M, variant, kFieldPrivate),
    ORRERY_FIELD(M, availableSlots, kFieldPrivate)};
// Eleven getters mirror the eleven fields. get_Self and get_PendingParticipant have no field
// behind them, unlike get_selfParticipantId and get_pendingParticipantId, so the participant has
// to be found from the stored id; GetParticipant is the method for such a lookup. The near-alike
// names matter: one pair gives ids, the other participants.
inline constexpr orrery::MethodDefinition kMatchMethods[] = {
    ORRERY_CONSTRUCTOR(M, Construct),       ORRERY_METHOD(M, get_id),               ORRERY_METHOD(M, get_data),
    ORRERY_METHOD(M, get_canRematch),       ORRERY_METHOD(M, get_version),          ORRERY_METHOD(M, get_selfParticipantId),
    ORRERY_METHOD(M, get_participants),     ORRERY_METHOD(M, get_pendingParticipantId), ORRERY_METHOD(M, get_status),
    ORRERY_METHOD(M, get_turnStatus),       ORRERY_METHOD(M, get_variant),          ORRERY_METHOD(M, get_availableSlots),
    ORRERY_METHOD(M, GetParticipant),       ORRERY_METHOD(M, get_Self),             ORRERY_METHOD(M, get_PendingParticipant),
    ORRERY_METHOD(M, ToString)};
// The fields have default flags and no getters beside them: the constructor fills the record and
// readers use the fields directly. Despite its small size it is registered as a class under
// orrery::Object, so it is handled by reference, unlike the value types that follow.
inline constexpr orrery::FieldDefinition kPairFields[] = {
    ORRERY_FIELD(PlayerPairRecord, playerId), ORRERY_FIELD(PlayerPairRecord, displayName),
    ORRERY_FIELD(PlayerPairRecord, rank), ORRERY_FIELD(PlayerPairRecord, score)};
inline constexpr orrery::MethodDefinition kPairMethods[] = {ORRERY_CONSTRUCTOR(PlayerPairRecord, Construct)};
// The first of five value types. A value type is copied when it is assigned, and one that never
// went through Construct starts with both fields zeroed, so a zero status has to be a meaningful
// value to its readers.
inline constexpr orrery::FieldDefinition kStatusResultFields[] = {ORRERY_FIELD(StatusResult, status, kFieldPrivate),
                                                                 ORRERY_FIELD(StatusResult, value, kFieldPrivate)};
inline constexpr orrery::MethodDefinition kStatusResultMethods[] = {
    ORRERY_CONSTRUCTOR(StatusResult, Construct), ORRERY_METHOD(StatusResult, get_status), ORRERY_METHOD(StatusResult, get_value)};
// Five fields in spite of the type's name: four numbered parts and extra. They are private and the
// method table holds nothing but the constructor, so no getter is registered for any of them.
inline constexpr orrery::FieldDefinition kFourPartFields[] = {
    ORRERY_FIELD(FourPartValue, first, kFieldPrivate), ORRERY_FIELD(FourPartValue, second, kFieldPrivate),
    ORRERY_FIELD(FourPartValue, third, kFieldPrivate), ORRERY_FIELD(FourPartValue, fourth, kFieldPrivate),
    ORRERY_FIELD(FourPartValue, extra, kFieldPrivate)};
inline constexpr orrery::MethodDefinition kFourPartMethods[] = {ORRERY_CONSTRUCTOR(FourPartValue, Construct)};
using G = ServiceMessage;
// One layout serves every kind of message, with the kind field telling them apart. Which of the
// other fields carries something can depend on it, so check the kind before relying on value or
// payload.
inline constexpr orrery::FieldDefinition kMessageFields[] = {
    ORRERY_FIELD(G, sender, kFieldPrivate), ORRERY_FIELD(G, value, kFieldPrivate), ORRERY_FIELD(G, kind, kFieldPrivate),
    ORRERY_FIELD(G, payload, kFieldPrivate)};
// Besides the constructor there is one method for each of six cases, from Received to Failed. A
// further kind of message would need its own entry here.
inline constexpr orrery::MethodDefinition kMessageMethods[] = {
    ORRERY_CONSTRUCTOR(G, Construct), ORRERY_METHOD(G, Received), ORRERY_METHOD(G, Connected),
    ORRERY_METHOD(G, Disconnected),   ORRERY_METHOD(G, Accepted), ORRERY_METHOD(G, Rejected),
    ORRERY_METHOD(G, Failed)};
using O = ServiceOptions;
// hasObject belongs to object and hasSpan to spanTicks, so a zero span can be told from no span at
// all. The two millisecond fields have no such flag. Since a value type can exist without any
// constructor call, all-zero options are a reachable state, one in which both flags are false.
inline constexpr orrery::FieldDefinition kOptionsFields[] = {
    ORRERY_FIELD(O, hasObject, kFieldPrivate),           ORRERY_FIELD(O, object, kFieldPrivate),
    ORRERY_FIELD(O, timeoutMilliseconds, kFieldPrivate), ORRERY_FIELD(O, retryMilliseconds, kFieldPrivate),
    ORRERY_FIELD(O, hasSpan, kFieldPrivate),             ORRERY_FIELD(O, spanTicks, kFieldPrivate)};
// No constructor is listed; options are set through the With... methods. As this is a value type,
// a copy taken before such a call does not see a later change. HasSpan the method and hasSpan the
// field differ only in the case of one letter.
inline constexpr orrery::MethodDefinition kOptionsMethods[] = {ORRERY_METHOD(O, WithObject), ORRERY_METHOD(O, WithSpan),
                                                              ORRERY_METHOD(O, HasSpan)};
// Object and value are private and have no getter in the method table, which registers the
// constructor alone.
inline constexpr orrery::FieldDefinition kObjectValueFields[] = {ORRERY_FIELD(ObjectValuePair, object, kFieldPrivate),
                                                                ORRERY_FIELD(ObjectValuePair, value, kFieldPrivate)};
inline constexpr orrery::MethodDefinition kObjectValueMethods[] = {ORRERY_CONSTRUCTOR(ObjectValuePair, Construct)};

// Connection client, configuration, logger and byte helpers.
using K = StubConnectionClient;
// Seventeen methods and no field table, so the client has no registered state: starting discovery
// or advertising leaves nothing here for the matching stop call to find. The class entry lists no
// interface either, so callers need the class itself.
inline constexpr orrery::MethodDefinition kConnectionMethods[] = {
    ORRERY_METHOD(K, GetMaxUnreliableMessageLength), ORRERY_METHOD(K, GetMaxReliableMessageLength),
    ORRERY_METHOD(K, StartDiscovery),     ORRERY_METHOD(K, StopDiscovery),       ORRERY_METHOD(K, StopAdvertising),
    ORRERY_METHOD(K, AcceptRequest),      ORRERY_METHOD(K, RejectRequest),       ORRERY_METHOD(K, SendReliable),
    ORRERY_METHOD(K, SendUnreliable),     ORRERY_METHOD(K, Disconnect),          ORRERY_METHOD(K, StopAllConnections),
    ORRERY_METHOD(K, SendConnectionRequest), ORRERY_METHOD(K, StartAdvertising), ORRERY_METHOD(K, GetLocalEndpointId),
    ORRERY_METHOD(K, GetLocalDeviceName), ORRERY_METHOD(K, GetServiceVersion),   ORRERY_METHOD(K, GetLocale)};
// Each method answers only whether a text is configured and none hands the text out. The class is
// static and registers no fields; the texts are compile-time constants, so an answer cannot change
// while the program runs.
inline constexpr orrery::MethodDefinition kConfigurationMethods[] = {
    ORRERY_METHOD(OnlineConfiguration, HasApplicationId), ORRERY_METHOD(OnlineConfiguration, HasClientId),
    ORRERY_METHOD(OnlineConfiguration, HasWebClientId), ORRERY_METHOD(OnlineConfiguration, HasNearbyServiceId)};
// Two switches and a set-up flag, shared by all users of the logger. The switches have accessors
// in kLoggerMethods; setUp has none, so it stays internal to the class.
inline constexpr orrery::FieldDefinition kLoggerStaticFields[] = {
    ORRERY_STATIC_FIELD(ServiceLogger::Statics, debugEnabled, kStatic),
    ORRERY_STATIC_FIELD(ServiceLogger::Statics, warningEnabled, kStatic),
    ORRERY_STATIC_FIELD(ServiceLogger::Statics, setUp, kStatic)};
// Debug and Warn each have a switch among the static fields, while Error has none: there is no
// registered setting that silences errors.
inline constexpr orrery::MethodDefinition kLoggerMethods[] = {
    ORRERY_METHOD(ServiceLogger, get_DebugLogsEnabled), ORRERY_METHOD(ServiceLogger, set_DebugLogsEnabled),
    ORRERY_METHOD(ServiceLogger, get_WarningLogsEnabled), ORRERY_METHOD(ServiceLogger, set_WarningLogsEnabled),
    ORRERY_METHOD(ServiceLogger, Debug), ORRERY_METHOD(ServiceLogger, Warn), ORRERY_METHOD(ServiceLogger, Error)};
// A single shared empty value, reached through get_Empty. Callers may all receive the same object,
// so it should not be used as a place to write or compared as if it were one's own.
inline constexpr orrery::FieldDefinition kBytesStaticFields[] = {ORRERY_STATIC_FIELD(ServiceBytes::Statics, empty, kStatic)};
inline constexpr orrery::MethodDefinition kBytesMethods[] = {
    ORRERY_METHOD(ServiceBytes, get_Empty), ORRERY_METHOD(ServiceBytes, DescribeBytes),
    ORRERY_METHOD(ServiceBytes, BuffersEqual), ORRERY_METHOD(ServiceBytes, SubsetBytes)};
}

// The registered name comes from #T, so the class must be passed by its full name: one of the
// short aliases above would register "D" instead of "MainThreadDispatcher". Extra initialisers go
// in as __VA_ARGS__; with none, as for AdRequest, a trailing comma remains before the brace, which
// is valid. Designated initialisers must follow the declaration order of the struct, so keep the
// order type attributes, fields, methods, then static size and static fields.
#define GAME_ONLINE_CLASS(T, parentType, ...) \
    {.namespaceName = "", .name = #T, ORRERY_CLASS(T), .parent = &orrery::ClassOf<parentType>, __VA_ARGS__}
// Takes bare table names and adds online_tables:: itself, so passing an already qualified name
// does not compile. Both tables are required, which means that a value type without fields or
// without methods cannot go through this macro.
#define GAME_ONLINE_VALUE(T, fieldTable, methodTable)                                                               \
    GAME_ONLINE_CLASS(T, orrery::ValueType, .typeAttributes = online_tables::kValueType,                            \
                      .fields = online_tables::fieldTable, .methods = online_tables::methodTable)

// Expands to a comma-separated run of braced class entries without a final comma, to be placed
// inside an array initialiser. Each parent that is itself in the list stands before its children,
// for example AdEventSource before BannerAd and RemoteUserProfile before OnlinePlayer. The lines
// are joined by their backslashes before comments are removed, so a line comment inside the list
// would swallow everything after it, and a new entry needs both its comma and its backslash. A
// table that is not named here has no effect.
#define GAME_ONLINE_SERVICES_CLASSES                                                                                 \
    GAME_ONLINE_CLASS(MainThreadDispatcher, FenraEngine::ScriptBehaviour, .methods = online_tables::kDispatcherMethods, \
                      .staticSize = sizeof(MainThreadDispatcher::Statics),                                         \
                      .staticFields = online_tables::kDispatcherStaticFields),                                     \
        GAME_ONLINE_CLASS(RoutineStart, orrery::Object, .fields = online_tables::kRoutineStartFields,               \
                          .methods = online_tables::kRoutineStartMethods),                                          \
        GAME_ONLINE_CLASS(RemoteUserProfile, orrery::Object, .fields = online_tables::kProfileFields,               \
                          .methods = online_tables::kProfileMethods),                                               \
        GAME_ONLINE_CLASS(AdRequestContent, orrery::Object, .fields = online_tables::kRequestFields,                \
                          .methods = online_tables::kRequestMethods),                                               \
        GAME_ONLINE_CLASS(AdRequestBuilder, AdRequestContent, .methods = online_tables::kBuilderMethods),           \
        GAME_ONLINE_CLASS(AdRequest, AdRequestContent),                                                             \
        GAME_ONLINE_CLASS(AdSize, orrery::Object, .fields = online_tables::kSizeFields,                             \
                          .methods = online_tables::kSizeMethods, .staticSize = sizeof(AdSize::Statics),            \
                          .staticFields = online_tables::kSizeStaticFields),                                        \
        GAME_ONLINE_CLASS(AdEventArgs, orrery::Object),                                                             \
        GAME_ONLINE_CLASS(AdFailedEventArgs, AdEventArgs, .fields = online_tables::kFailedArgsFields),              \
        GAME_ONLINE_CLASS(FullScreenAdAdapter, orrery::Object, .fields = online_tables::kAdapterFields),            \
        {.namespaceName = "", .name = "IBannerAdClient", ORRERY_CLASS(IBannerAdClient),                              \
         .typeAttributes = online_tables::kInterface, .methods = online_tables::kBannerClientMethods},               \
        {.namespaceName = "", .name = "IFullScreenAdClient", ORRERY_CLASS(IFullScreenAdClient),                      \
         .typeAttributes = online_tables::kInterface, .methods = online_tables::kFullScreenClientMethods},           \
        GAME_ONLINE_CLASS(StubAdClient, orrery::Object, .methods = online_tables::kStubAdMethods,                   \
                          .interfaces = online_tables::kStubAdInterfaces),                                          \
        GAME_ONLINE_CLASS(AdClientFactory, orrery::Object, .typeAttributes = online_tables::kStaticClass,           \
                          .methods = online_tables::kFactoryMethods),                                               \
        GAME_ONLINE_CLASS(AdEventSource, orrery::Object, .fields = online_tables::kEventFields,                     \
                          .methods = online_tables::kEventMethods, .staticSize = sizeof(AdEventSource::Statics),    \
                          .staticFields = online_tables::kEventStaticFields),                                       \
        GAME_ONLINE_CLASS(BannerAd, AdEventSource, .fields = online_tables::kBannerFields,                          \
                          .methods = online_tables::kBannerMethods),                                                \
        GAME_ONLINE_CLASS(FullScreenAd, AdEventSource, .fields = online_tables::kFullScreenFields,                  \
                          .methods = online_tables::kFullScreenMethods),                                            \
        GAME_ONLINE_CLASS(OnlineAchievement, orrery::Object, .fields = online_tables::kAchievementFields,           \
                          .methods = online_tables::kAchievementMethods),                                           \
        GAME_ONLINE_CLASS(OnlinePlayer, RemoteUserProfile, .methods = online_tables::kPlayerMethods),               \
        GAME_ONLINE_CLASS(OnlineParticipant, orrery::Object, .fields = online_tables::kParticipantFields,           \
                          .methods = online_tables::kParticipantMethods),                                           \
        GAME_ONLINE_CLASS(OnlineInvitation, orrery::Object, .fields = online_tables::kInvitationFields,             \
                          .methods = online_tables::kInvitationMethods),                                            \
        GAME_ONLINE_CLASS(NamedCounters, orrery::Object, .fields = online_tables::kCountersFields,                  \
                          .methods = online_tables::kCountersMethods),                                              \
        GAME_ONLINE_CLASS(OnlineMatch, orrery::Object, .fields = online_tables::kMatchFields,                       \
                          .methods = online_tables::kMatchMethods),                                                 \
        GAME_ONLINE_CLASS(PlayerPairRecord, orrery::Object, .fields = online_tables::kPairFields,                   \
                          .methods = online_tables::kPairMethods),                                                  \
        GAME_ONLINE_VALUE(StatusResult, kStatusResultFields, kStatusResultMethods),                                 \
        GAME_ONLINE_VALUE(FourPartValue, kFourPartFields, kFourPartMethods),                                        \
        GAME_ONLINE_VALUE(ServiceMessage, kMessageFields, kMessageMethods),                                         \
        GAME_ONLINE_VALUE(ServiceOptions, kOptionsFields, kOptionsMethods),                                         \
        GAME_ONLINE_VALUE(ObjectValuePair, kObjectValueFields, kObjectValueMethods),                                \
        GAME_ONLINE_CLASS(StubConnectionClient, orrery::Object, .methods = online_tables::kConnectionMethods),      \
        GAME_ONLINE_CLASS(OnlineConfiguration, orrery::Object, .typeAttributes = online_tables::kStaticClass,       \
                          .methods = online_tables::kConfigurationMethods),                                         \
        GAME_ONLINE_CLASS(ServiceLogger, orrery::Object, .typeAttributes = online_tables::kStaticClass,             \
                          .methods = online_tables::kLoggerMethods, .staticSize = sizeof(ServiceLogger::Statics),   \
                          .staticFields = online_tables::kLoggerStaticFields),                                      \
        GAME_ONLINE_CLASS(ServiceBytes, orrery::Object, .typeAttributes = online_tables::kStaticClass,              \
                          .methods = online_tables::kBytesMethods, .staticSize = sizeof(ServiceBytes::Statics),     \
                          .staticFields = online_tables::kBytesStaticFields)
