#pragma once

namespace sw {

// The program: decides the run mode from the arguments, runs it and returns
// the exit status.
int RunProgram(int argc, char** argv);

}  // namespace sw
