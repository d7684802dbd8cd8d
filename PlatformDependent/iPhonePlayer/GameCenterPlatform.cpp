/*
 * Bridges GameKit's local player and its results to the scripting class GameCenterPlatform.
 * Results reach scripts in two ways: invoked at once through InvokeGameCenterPlatformMethod, or
 * stored by QueueGameCenterCall and handed over later, one per DeliverGameCenterResults call.
 * Class lookups, player state, sign-in flags and the queue are function-local statics, made on
 * first use and shared by the whole process; a recursive mutex guards the queue. Authenticate
 * installs a GameKit handler whose later answers update the flags and the stored photo before
 * queueing the result. ResetGameCenterPlatform empties the queue and puts the player state and
 * flags back to their defaults.
 */
#include "PlatformDependent/iPhonePlayer/GameCenter.h"

#include <deque>
#include <mutex>

#include "PlatformDependent/iPhonePlayer/GameCenterCalls.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/PlayerPause.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Scripting/Backend/ScriptingThreads.h"
#include "Runtime/Scripting/ScriptingClassCacheCallbacks.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
constexpr const char* kGameCenterAssembly = "FenraEngine.GameCenterModule.dll";
constexpr const char* kGameCenterNamespace = "FenraEngine.SocialPlatforms.GameCenter";
// Used as both width and height, so the placeholder is square.
constexpr int kPlaceholderSize = 76;

// The result methods the platform calls; each is looked up (and a missing one logged) with the cache.
constexpr const char* kResultMethods[] = {
    "AchievementCallbackWrapper", "AuthenticateCallbackWrapper", "ClearAchievementDescriptions", "ClearFriends",
    "ClearUsers", "LeaderboardCallbackWrapper", "PopulateLocalUser", "ProgressCallbackWrapper", "SafeSetUserImage",
    "ScoreCallbackWrapper", "ScoreLoaderCallbackWrapper", "SetAchievementDescription", "SetAchievementDescriptionImage",
    "SetFriendImage", "SetFriends", "SetUser", "SetUserImage", "TriggerAchievementDescriptionCallback",
    "TriggerFriendsCallbackWrapper", "TriggerResetAchievementCallback", "TriggerUsersCallbackWrapper"};

// The scripting classes looked up so far; built tells an empty cache from one whose lookups ran
// and found nothing.
struct GameCenterClassCache
{
    bool built = false;
    GameCenterScriptingClasses classes{};
};

GameCenterClassCache& ClassCache()
{
    static GameCenterClassCache s_Cache;
    return s_Cache;
}

// Assigns over the static object instead of replacing it, so references handed out earlier stay
// valid but read as unbuilt and null.
void ClearGameCenterClasses()
{
    ClassCache() = GameCenterClassCache();
}

void BuildGameCenterClasses()
{
    GameCenterClassCache& cache = ClassCache();
    // Set whatever the lookups give, so a class that is not found stays null and is not searched
    // for and logged again on each use until the cache is cleared.
    cache.built = true;
    GameCenterScriptingClasses& classes = cache.classes;
    classes.gameCenterPlatform = FindScriptingClassOrLog(kGameCenterAssembly, kGameCenterNamespace, "GameCenterPlatform");
    // The found methods are not kept, as calls look them up by name; this pass exists to log the
    // missing ones early. Without the class there is nothing to search.
    if (classes.gameCenterPlatform != nullptr)
        for (const char* method : kResultMethods)
            FindScriptingMethodOrLog(kGameCenterAssembly, kGameCenterNamespace, "GameCenterPlatform", method);
    classes.achievementData = FindScriptingClassOrLog(kGameCenterAssembly, kGameCenterNamespace, "GcAchievementData");
    classes.achievementDescriptionData =
        FindScriptingClassOrLog(kGameCenterAssembly, kGameCenterNamespace, "GcAchievementDescriptionData");
    classes.scoreData = FindScriptingClassOrLog(kGameCenterAssembly, kGameCenterNamespace, "GcScoreData");
    classes.userProfileData = FindScriptingClassOrLog(kGameCenterAssembly, kGameCenterNamespace, "GcUserProfileData");
}

// One result waiting for delivery. The callback object lives in the strong handle, not in
// arguments, whose own callback pointer is nulled when the call is queued.
struct PendingGameCenterCall
{
    // Only the pointer is stored, so the name has to outlive the queue; string literals do.
    const char* methodName;
    ScriptingObjectHandle callback;
    GameCenterCallArguments arguments;
};

// Producers may be any thread; the consumer holds the lock while it invokes, so a
// result method that queues another call re-enters it.
std::recursive_mutex& QueueMutex()
{
    static std::recursive_mutex s_Mutex;
    return s_Mutex;
}

std::deque<PendingGameCenterCall>& PendingCalls()
{
    static std::deque<PendingGameCenterCall> s_Calls;
    return s_Calls;
}

struct AuthenticationFlags
{
    // True from the moment the sign-in screen takes the player's focus until the handler gives it
    // back.
    bool signInScreenShown = false;
    // Whether GameKit has been asked if it is available; clearing it makes the next
    // GetGameCenterPlatform ask again.
    bool stateMade = false;
};

AuthenticationFlags& Flags()
{
    static AuthenticationFlags s_Flags;
    return s_Flags;
}

GameCenterPlatformState& StateStorage()
{
    static GameCenterPlatformState s_State;
    return s_State;
}

// An engine texture of mode 4 under the base-object label, numbered and at its defaults.
Texture2D* NewTexture2DObject()
{
    auto* texture = static_cast<Texture2D*>(Object::ProduceObject(Texture2D::s_ClassTypeRecord, &Texture2D::s_ClassTypeRecord,
                                                                  0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->ResetToDefaults();
    texture->AwakeAfterLoad(kAwakeAfterScriptCreation);
    return texture;
}

bool InitPictureTexture(Texture2D& texture, int width, int height)
{
    return texture.InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, 0, kTexDim2D);
}

// Queues a 1 or 0 followed by a text. Success gives (1, null); a failure described as "cancelled"
// gives (0, "cancelled").
void QueueAuthenticateAnswer(bool success, const GameKit::ErrorPtr& error)
{
    GameCenterCallArguments arguments;
    arguments.ints[0] = success ? 1 : 0;
    arguments.intCount = 1;
    arguments.hasText = true;
    // A failure without a description also sends null, so scripts get either null or a text with
    // content.
    arguments.textIsNull = success || error == nullptr || error->localizedDescription.empty();
    if (!arguments.textIsNull)
        arguments.text = error->localizedDescription.c_str();
    QueueGameCenterCall("AuthenticateCallbackWrapper", arguments);
}

// Answers inside the Authenticate call itself, for the cases where no GameKit handler will run.
void CallAuthenticateAnswer(int32_t result, const char* error)
{
    ScriptingArguments arguments;
    arguments.AddInt(result);
    arguments.AddManagedString(error != nullptr ? ScriptingStringNew(error) : nullptr);
    InvokeGameCenterPlatformMethod("AuthenticateCallbackWrapper", arguments);
}
}

// Builds on first use and registers the build and clear callbacks, through which the scripting
// side can empty and refill the cache. The reference points to static storage, but its contents
// can change, so fetch it again instead of keeping copied class pointers.
const GameCenterScriptingClasses& GetGameCenterScriptingClasses()
{
    GameCenterClassCache& cache = ClassCache();
    if (!cache.built)
    {
        RegisterScriptingClassCacheCallbacks(&BuildGameCenterClasses, &ClearGameCenterClasses);
        BuildGameCenterClasses();
    }
    return cache.classes;
}

// Asks GameKit for its availability once, then returns the same static state until a reset clears
// stateMade.
GameCenterPlatformState& GetGameCenterPlatform()
{
    GameCenterPlatformState& state = StateStorage();
    if (!Flags().stateMade)
    {
        Flags().stateMade = true;
        state.supported = GameKit::IsAvailable();
    }
    return state;
}

bool IsAuthenticated(const GameCenterPlatformState& state)
{
    // The order matters: GameKit's local player is not touched when the platform is unsupported.
    return state.supported && GameKit::LocalPlayer::Get().IsAuthenticated();
}

core::string GetUserName(const GameCenterPlatformState& state)
{
    return state.supported ? core::string(GameKit::LocalPlayer::Get().GetAlias().c_str()) : core::string();
}

core::string GetUserID(const GameCenterPlatformState& state)
{
    return state.supported ? core::string(GameKit::LocalPlayer::Get().GetPlayerID().c_str()) : core::string();
}

bool IsUnderage(const GameCenterPlatformState& state)
{
    return state.supported && GameKit::LocalPlayer::Get().IsUnderage();
}

ScriptingObjectPtr NewPlaceholderImage()
{
    Texture2D* texture = NewTexture2DObject();
    if (texture == nullptr || !InitPictureTexture(*texture, kPlaceholderSize, kPlaceholderSize))
        return nullptr;
    return GetOrCreateScriptingObject(texture);
}

// Returns null only when no texture object could be made. If setting its size fails, the PNG is
// not loaded but the texture is still returned.
Texture2D* NewPictureTexture(const GameKit::Picture& picture)
{
    Texture2D* texture = NewTexture2DObject();
    if (texture == nullptr)
        return nullptr;
    if (InitPictureTexture(*texture, static_cast<int>(picture.width), static_cast<int>(picture.height)))
        LoadImageIntoTexture(*texture, picture.png.data(), picture.png.size(), false);
    return texture;
}

ScriptingObjectPtr TextureFromUIImage(const GameKit::Picture& picture)
{
    Texture2D* texture = NewPictureTexture(picture);
    return texture != nullptr ? GetOrCreateScriptingObject(texture) : nullptr;
}

// Only a missing picture selects the placeholder; the error is not consulted, so a picture that
// comes with an error is still used.
ScriptingObjectPtr TextureFromPhotoResult(const GameKit::PicturePtr& picture, const GameKit::ErrorPtr& error)
{
    if (picture == nullptr)
        return NewPlaceholderImage();
    (void)error;
    return TextureFromUIImage(*picture);
}

// Returns the stored image only while the player is signed in. Otherwise a new placeholder
// replaces the stored image, so the photo of a player who has signed out is not shown again.
ScriptingObjectPtr GetUserImage(GameCenterPlatformState& state)
{
    if (IsAuthenticated(state) && state.localPlayerImage.HasHandle())
        return state.localPlayerImage.GetTarget();
    ScriptingObjectPtr image = NewPlaceholderImage();
    // The old handle is given up before the same variable takes a new one.
    state.localPlayerImage.Release();
    state.localPlayerImage.AcquireStrong(image);
    return image;
}

// Unsupported and already signed-in players are answered before this returns. Otherwise the
// installed handler answers through the queue, and it may run more than once: a run that presents
// the sign-in screen takes the focus and gives no answer, and a later run reports how it ended.
void Authenticate(GameCenterPlatformState& state)
{
    if (!state.supported)
        return CallAuthenticateAnswer(0, "GameCenter is not supported");
    if (IsAuthenticated(state))
        return CallAuthenticateAnswer(1, nullptr);
    GameKit::LocalPlayer::Get().SetAuthenticateHandler([](bool presentsSignInScreen, GameKit::ErrorPtr error) {
        AuthenticationFlags& flags = Flags();
        if (presentsSignInScreen)
        {
            flags.signInScreenShown = true;
            SetPlayerFocus(false);
            return;
        }
        // Focus is given back only if an earlier run took it, so a sign-in without a screen leaves
        // the player's focus alone.
        if (flags.signInScreenShown)
        {
            SetPlayerFocus(true);
            flags.signInScreenShown = false;
        }
        if (!GameKit::LocalPlayer::Get().IsAuthenticated())
            return QueueAuthenticateAnswer(false, error);
        // Success is queued after the photo request has ended, so a script that asks for the user
        // image in its callback finds it stored. A failed photo delays the answer but does not
        // turn it into a failure.
        GameKit::LocalPlayer::Get().LoadPhoto([](GameKit::PicturePtr photo, GameKit::ErrorPtr photoError) {
            GameCenterPlatformState& current = GetGameCenterPlatform();
            current.localPlayerImage.Release();
            current.localPlayerImage.AcquireStrong(TextureFromPhotoResult(photo, photoError));
            QueueAuthenticateAnswer(true, nullptr);
        });
    });
}

// Empty text becomes a null scripting string, so the records built from it hold null and not "".
ScriptingStringPtr GameCenterString(const std::string& text)
{
    return text.empty() ? nullptr : ScriptingStringNewWithLength(text.c_str(), text.size());
}

// Copies each string into native memory, keeping order and duplicates, so that the list can be
// used by requests that finish after the scripting array is gone.
std::vector<std::string> StringsOfArray(ScriptingArrayPtr array)
{
    std::vector<std::string> strings;
    const int32_t length = ScriptingArrayLength(array);
    for (int32_t i = 0; i < length; ++i)
    {
        const core::string text =
            ScriptingStringToCoreString(reinterpret_cast<ScriptingStringPtr>(*ScriptingArrayRefElementAddress(array, i)));
        strings.emplace_back(text.c_str(), text.size());
    }
    return strings;
}

// Calls a static result method at once on the current thread. The thread is attached to scripting
// for the call because GameKit answers may arrive on a thread that scripting does not know.
void InvokeGameCenterPlatformMethod(const char* name, ScriptingArguments& arguments)
{
    ScriptingClassPtr klass = GetGameCenterScriptingClasses().gameCenterPlatform;
    if (klass == nullptr)
        return;
    AttachCurrentThreadToScripting(ScriptingDomainGet());
    ScriptingInvocation invocation = ScriptingInvocation::ForClassMethod(klass, name);
    // Assigns only the argument part of the invocation; the class and method it was made for stay
    // as they are.
    static_cast<ScriptingArguments&>(invocation) = arguments;
    invocation.Invoke();
    DetachCurrentThreadFromScripting();
}

// Same steps as for a class method, but on one object; a null target makes it do nothing.
void InvokeGameCenterObjectMethod(ScriptingObjectPtr target, const char* name, ScriptingArguments& arguments)
{
    if (target == nullptr)
        return;
    AttachCurrentThreadToScripting(ScriptingDomainGet());
    ScriptingInvocation invocation = ScriptingInvocation::ForObjectMethod(target, name);
    static_cast<ScriptingArguments&>(invocation) = arguments;
    invocation.Invoke();
    DetachCurrentThreadFromScripting();
}

void QueueGameCenterCall(const char* name, const GameCenterCallArguments& arguments)
{
    std::lock_guard<std::recursive_mutex> lock(QueueMutex());
    PendingGameCenterCall& call = PendingCalls().emplace_back();
    call.methodName = name;
    call.arguments = arguments;
    // The raw pointer is dropped because it would not keep the object alive while the call waits;
    // the strong handle taken below does.
    call.arguments.callback = nullptr;
    if (arguments.hasCallback)
        call.callback.AcquireStrong(arguments.callback);
}

// Takes a strong handle, so that a request's answer can still reach the object through Get long
// after the scripting call that passed it has returned.
HeldObject::HeldObject(ScriptingObjectPtr object)
{
    m_Handle.AcquireStrong(object);
}

// Queues a callback object followed by the values in their given order; {1} arrives as (callback,
// 1) and {} as (callback). The values have to fit in the ints array.
void QueueCallbackCall(const char* name, ScriptingObjectPtr callback, std::initializer_list<int32_t> values)
{
    GameCenterCallArguments arguments;
    arguments.hasCallback = true;
    arguments.callback = callback;
    for (int32_t value : values)
        arguments.ints[arguments.intCount++] = value;
    QueueGameCenterCall(name, arguments);
}

// Delivers at most one call, the oldest, so three queued results need three calls. The arguments
// are always added as callback, integers, text, which the result methods' parameters have to
// match.
void DeliverGameCenterResults()
{
    std::lock_guard<std::recursive_mutex> lock(QueueMutex());
    std::deque<PendingGameCenterCall>& calls = PendingCalls();
    if (calls.empty())
        return;
    // Moved out and popped before the invocation, because the script may queue more calls or
    // deliver the next one while this one is running.
    PendingGameCenterCall call = std::move(calls.front());
    calls.pop_front();
    ScriptingArguments arguments;
    if (call.arguments.hasCallback)
        arguments.AddObject(call.callback.GetTarget());
    for (int i = 0; i < call.arguments.intCount; ++i)
        arguments.AddInt(call.arguments.ints[i]);
    if (call.arguments.hasText)
        arguments.AddManagedString(call.arguments.textIsNull ? nullptr : ScriptingStringNew(call.arguments.text.c_str()));
    InvokeGameCenterPlatformMethod(call.methodName, arguments);
    call.callback.Release();
}

int GetPendingGameCenterCallCount()
{
    std::lock_guard<std::recursive_mutex> lock(QueueMutex());
    return static_cast<int>(PendingCalls().size());
}

// Returns everything to the state before first use. Waiting calls are dropped without being
// delivered, and their callback handles are released first.
void ResetGameCenterPlatform()
{
    {
        std::lock_guard<std::recursive_mutex> lock(QueueMutex());
        for (PendingGameCenterCall& call : PendingCalls())
            call.callback.Release();
        PendingCalls().clear();
    }
    // The handle is released before the state is overwritten, since the assignment below replaces
    // it.
    StateStorage().localPlayerImage.Release();
    StateStorage() = GameCenterPlatformState();
    Flags() = AuthenticationFlags();
    ResetGameCenterAchievements();
    ResetGameCenterCounters();
    GameKit::DismissGameCenterView();
    GameKit::LocalPlayer::Get().ResetSession();
}
