#pragma once

// Engine modules keep caches of managed class and method handles, which die
// with the managed domain. Each registers a build and a clear function here:
// the bridge runs the build list when it sets up its common managed classes
// and the clear list when it releases them.

using ScriptingClassCacheFunction = void (*)();

// Adds the functions to the build and clear lists; one already present stays once.
void RegisterScriptingClassCacheCallbacks(ScriptingClassCacheFunction build, ScriptingClassCacheFunction clear);

// Run by the bridge: just before it fills, and just before it clears, its core class table.
void InvokeScriptingClassCacheBuildCallbacks();
void InvokeScriptingClassCacheClearCallbacks();
