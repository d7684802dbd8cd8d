#pragma once

// Installs the state machine evaluation into the controller playable: each
// playable's records (controller input, memory and workspace) and the
// adapters through which the state machine step drives the playable's
// state-machine mixers and their state mixers.

void InstallControllerPlayableEvaluation();
void UninstallControllerPlayableEvaluation();
