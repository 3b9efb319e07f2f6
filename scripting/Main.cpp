#include "scripting/Main.h"

int qzdrxscriptingMain(int, char**) { return 0; }
