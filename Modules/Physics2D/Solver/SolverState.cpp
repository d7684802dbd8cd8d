#include "Modules/Physics2D/Solver/SolverState.h"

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
}
