#pragma once

#include <gtest/gtest.h>

#include "Modules/Physics2D/Solver/SolverState.h"

// Every solver test starts from the process-wide defaults.
class SolverTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetSolverProcessState(); }
    void TearDown() override { ResetSolverProcessState(); }
};
