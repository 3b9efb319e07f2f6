#pragma once

// The body of the qzdrxscripting program; main() of the shipped program and of its
// simulated-machine twin both call it.
int qzdrxscriptingMain(int argc, char** argv);
