#include "mediascan/Main.h"

int mediascanMain(int, char**) { return 0; }
