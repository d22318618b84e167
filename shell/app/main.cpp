// Quorvan: the map-analysis program.
#include "shell/app/ProgramBody.h"

int main(int argc, char** argv) { return quorvan::RunProgram(argc, argv); }
