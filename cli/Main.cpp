#include "cli/Main.h"

int qzdrxcliMain(int, char**) { return 0; }
