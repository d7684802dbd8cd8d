/*
 * Reads, writes and deletes preferences by passing each call to a native function bound by its
 * managed signature. The three setters call functions that answer with a success flag, which one
 * helper turns into an exception; the getters return the native answer as it is. No value is
 * cached here, so each read goes to the native side.
 */
#include "Runtime/Export/Core/PlayerPrefs.h"

#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Core/ApiTexts.h"

namespace FenraEngine
{
namespace
{
// A failed store surfaces as PlayerPrefsException, which is why the setters can return void.
void RaiseUnlessStored(bool stored)
{
    if (!stored)
        orrery::ThrowNew<PlayerPrefsException>(texts::kPlayerPrefsStoreFailed);
}
}

void PlayerPrefs::SetInt(orrery::String* key, int32_t value)
{
    static orrery::InternalCall<bool(orrery::String*, int32_t)> s_Call(
        "FenraEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)");
    RaiseUnlessStored(s_Call(key, value));
}

void PlayerPrefs::SetFloat(orrery::String* key, float value)
{
    static orrery::InternalCall<bool(orrery::String*, float)> s_Call(
        "FenraEngine.PlayerPrefs::TrySetFloat(System.String,System.Single)");
    RaiseUnlessStored(s_Call(key, value));
}

void PlayerPrefs::SetString(orrery::String* key, orrery::String* value)
{
    // This text is the lookup key and must match the registered name letter for letter, the
    // doubled Set included; the brackets list the managed parameter types.
    static orrery::InternalCall<bool(orrery::String*, orrery::String*)> s_Call(
        "FenraEngine.PlayerPrefs::TrySetSetString(System.String,System.String)");
    RaiseUnlessStored(s_Call(key, value));
}

int32_t PlayerPrefs::GetInt(orrery::String* key, int32_t defaultValue)
{
    static orrery::InternalCall<int32_t(orrery::String*, int32_t)> s_Call(
        "FenraEngine.PlayerPrefs::GetInt(System.String,System.Int32)");
    return s_Call(key, defaultValue);
}

float PlayerPrefs::GetFloat(orrery::String* key, float defaultValue)
{
    static orrery::InternalCall<float(orrery::String*, float)> s_Call(
        "FenraEngine.PlayerPrefs::GetFloat(System.String,System.Single)");
    return s_Call(key, defaultValue);
}

orrery::String* PlayerPrefs::GetString(orrery::String* key)
{
    // Forwards to the two-argument form, so both overloads share one native binding.
    return GetString(key, orrery::String::New(""));
}

orrery::String* PlayerPrefs::GetString(orrery::String* key, orrery::String* defaultValue)
{
    static orrery::InternalCall<orrery::String*(orrery::String*, orrery::String*)> s_Call(
        "FenraEngine.PlayerPrefs::GetString(System.String,System.String)");
    return s_Call(key, defaultValue);
}

bool PlayerPrefs::HasKey(orrery::String* key)
{
    static orrery::InternalCall<bool(orrery::String*)> s_Call("FenraEngine.PlayerPrefs::HasKey(System.String)");
    return s_Call(key);
}

void PlayerPrefs::DeleteKey(orrery::String* key)
{
    static orrery::InternalCall<void(orrery::String*)> s_Call("FenraEngine.PlayerPrefs::DeleteKey(System.String)");
    s_Call(key);
}

// The native function returns void, as those of DeleteKey and Save do, so there is no success flag
// to turn into an exception here.
void PlayerPrefs::DeleteAll()
{
    static orrery::InternalCall<void()> s_Call("FenraEngine.PlayerPrefs::DeleteAll()");
    s_Call();
}

void PlayerPrefs::Save()
{
    static orrery::InternalCall<void()> s_Call("FenraEngine.PlayerPrefs::Save()");
    s_Call();
}
}
