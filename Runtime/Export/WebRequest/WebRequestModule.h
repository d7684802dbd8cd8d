#pragma once

// Registers "FenraEngine.FenraWebRequestModule.dll" (the request, its
// handlers, the form, the transcoder and the URL utility) and
// "FenraEngine.FenraWebRequestWWWModule.dll" (WebDownload), once each.
void RegisterEngineWebRequestModule();
