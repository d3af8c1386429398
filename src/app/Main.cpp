/*
 * Hands the whole run to RunProgram; its result is the exit status.
 */
#include "app/Startup.h"

int main(int argc, char** argv)
{
    return sw::RunProgram(argc, argv);
}
