/*
 * Passes the command line and RunWindows to RunProgram and returns its exit code.
 */
#include "app/Startup.h"
#include "gui/WindowMode.h"

int main(int argc, char** argv)
{
    return sw::RunProgram(argc, argv, sw::RunWindows);
}
