#pragma once

// The body of the mediascan program; main() of the shipped program and of its
// simulated-machine twin both call it.
int mediascanMain(int argc, char** argv);
