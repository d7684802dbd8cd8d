#pragma once

// What the Game Center units share: the managed records in their managed
// layout, the managed class cache, the calls into managed code and the queue
// of result calls.

#include <cstdint>

#include "Platform/GameKit/GameKit.h"
#include "PlatformDependent/iPhonePlayer/GameCenter.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"

class Texture2D;

struct GcUserProfileData
{
    ScriptingStringPtr userName;
    ScriptingStringPtr userID;
    int32_t isFriend;
    int32_t padding;
    ScriptingObjectPtr image;
};
static_assert(sizeof(GcUserProfileData) == 32);

struct GcAchievementDescriptionData
{
    ScriptingStringPtr identifier;
    ScriptingStringPtr title;
    ScriptingObjectPtr image;
    ScriptingStringPtr achievedDescription;
    ScriptingStringPtr unachievedDescription;
    int32_t hidden;
    int32_t points;
};
static_assert(sizeof(GcAchievementDescriptionData) == 48);

struct GcAchievementData
{
    ScriptingStringPtr identifier;
    double percentCompleted;
    int32_t completed;
    int32_t hidden;
    int32_t lastReportedDate;
    int32_t padding;
};
static_assert(sizeof(GcAchievementData) == 32);

struct GcScoreData
{
    ScriptingStringPtr category;
    int64_t value;
    int32_t date;
    int32_t padding0;
    ScriptingStringPtr formattedValue;
    ScriptingStringPtr playerID;
    int32_t rank;
    int32_t padding1;
};
static_assert(sizeof(GcScoreData) == 48);

struct GameCenterScriptingClasses
{
    ScriptingClassPtr gameCenterPlatform;
    ScriptingClassPtr achievementData;
    ScriptingClassPtr achievementDescriptionData;
    ScriptingClassPtr scoreData;
    ScriptingClassPtr userProfileData;
};
// Built on first use, cleared and rebuilt with the bridge's class caches.
const GameCenterScriptingClasses& GetGameCenterScriptingClasses();

// A managed string of the text; null for an empty one.
ScriptingStringPtr GameCenterString(const std::string& text);
// An engine texture of the picture's size holding its decoded image.
Texture2D* NewPictureTexture(const GameKit::Picture& picture);
// The texture of a picture: a decoded one, or the placeholder when there is none.
ScriptingObjectPtr TextureFromUIImage(const GameKit::Picture& picture);
ScriptingObjectPtr TextureFromPhotoResult(const GameKit::PicturePtr& picture, const GameKit::ErrorPtr& error);
// The engine strings of a managed string array; an empty list for null.
std::vector<std::string> StringsOfArray(ScriptingArrayPtr array);

// Calls the static method of GameCenterPlatform at once; a managed exception is logged.
void InvokeGameCenterPlatformMethod(const char* name, ScriptingArguments& arguments);
// Calls the method of the object's class on the object at once.
void InvokeGameCenterObjectMethod(ScriptingObjectPtr target, const char* name, ScriptingArguments& arguments);

// A result call for a later frame. The callback (when given) is held by a
// strong handle until the call is delivered and goes first; then the ints,
// then the text (a managed string made at delivery, null without one).
struct GameCenterCallArguments
{
    ScriptingObjectPtr callback = nullptr;
    bool hasCallback = false;
    int32_t ints[2] = {};
    int intCount = 0;
    bool hasText = false;
    bool textIsNull = true;
    core::string text;
};
void QueueGameCenterCall(const char* name, const GameCenterCallArguments& arguments);

// Holds a managed object strongly while a request runs: its callback until
// the result call has been made, a leaderboard object until it is filled.
class HeldObject
{
public:
    explicit HeldObject(ScriptingObjectPtr object);
    HeldObject(const HeldObject&) = delete;
    HeldObject& operator=(const HeldObject&) = delete;
    ~HeldObject() { m_Handle.Release(); }
    ScriptingObjectPtr Get() const { return m_Handle.GetTarget(); }

private:
    ScriptingObjectHandle m_Handle;
};

// Queues name(callback, value...).
void QueueCallbackCall(const char* name, ScriptingObjectPtr callback, std::initializer_list<int32_t> values);

// The process-wide state of the request units, forgotten by ResetGameCenterPlatform.
void ResetGameCenterAchievements();
void ResetGameCenterCounters();
