#include "Modules/Physics2D/Solver/SolverState.h"

#include "Modules/Physics2D/Solver/SolverMemory.h"

namespace
{
b2SolverProcessState gSolverProcessState;
}

b2SolverProcessState& GetSolverProcessState()
{
    return gSolverProcessState;
}

void ResetSolverProcessState()
{
    gSolverProcessState = b2SolverProcessState{};
    // The size lookup is a fixed table that live allocators index: it is rebuilt at once.
    BuildBlockSizeLookup();
}
