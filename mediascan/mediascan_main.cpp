#include "mediascan/Main.h"

int main(int argc, char** argv) { return mediascanMain(argc, argv); }
