#pragma once

// The usage-analytics client the game calls: each call appends one JSON line
// to "<library folder>/Analytics/Events.jsonl":
//   {"event":"design","id":"...","value":3}   (no "value" for an event without one)
//   {"event":"dimension","slot":1,"value":"..."}
// A line is written with one append, so a reader sees whole lines only (a cut
// last line after a crash is the reader's to skip). Main thread.

#include <string>

namespace Analytics
{
void NewDesignEvent(const std::string& id, float value);
void NewDesignEvent(const std::string& id);
void SetCustomDimension01(const std::string& value);

// The file the events go to ("" when there is no library folder).
std::string EventsFilePath();
}
