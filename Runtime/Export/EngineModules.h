#pragma once

// Makes every assembly of the managed engine API known to the managed runtime
// (the core, JSON, 2D physics, Game Center, advertisements, web requests, UI,
// text, immediate-mode GUI, audio and analytics modules), once per process.
// The player and the data builder both call it, so that a game field typed by
// any module's class resolves alike in both.
void RegisterEngineModules();
