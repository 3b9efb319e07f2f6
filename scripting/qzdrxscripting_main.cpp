#include "scripting/Main.h"

int main(int argc, char** argv) { return qzdrxscriptingMain(argc, argv); }
