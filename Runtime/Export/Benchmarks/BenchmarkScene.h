#pragma once

// The engine side that the managed API's benchmarks run on, made once per
// process and kept to its end: the managed runtime with the engine's
// assemblies (the 2D physics module among them) and the tests' component
// module in a script domain (with the core library's common classes), the
// object, transform and script-behaviour classes started.
void StartBenchmarkScene();
