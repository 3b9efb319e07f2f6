#pragma once

// The body of the qzdrxcli program; main() of the shipped program and of its
// simulated-machine twin both call it.
int qzdrxcliMain(int argc, char** argv);
