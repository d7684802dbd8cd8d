#pragma once

// The scripting bridge's one pointer per thread. Code that runs after-load
// steps saves it, clears it around the steps and restores it afterwards.

void* GetScriptingThreadLocalValue();
void SetScriptingThreadLocalValue(void* value);
// Deletes the thread-specific key and makes it anew, so that no thread keeps
// a value: the runtime set-up calls it first of all its initializers (order
// -1000000).
void RecreateScriptingThreadLocalValueKey();

// Saves and clears the value for the life of the scope, then restores it.
class ScriptingThreadLocalValueCleared
{
public:
    ScriptingThreadLocalValueCleared() : m_Saved(GetScriptingThreadLocalValue()) { SetScriptingThreadLocalValue(nullptr); }
    ~ScriptingThreadLocalValueCleared() { SetScriptingThreadLocalValue(m_Saved); }
    ScriptingThreadLocalValueCleared(const ScriptingThreadLocalValueCleared&) = delete;
    ScriptingThreadLocalValueCleared& operator=(const ScriptingThreadLocalValueCleared&) = delete;

private:
    void* m_Saved;
};
