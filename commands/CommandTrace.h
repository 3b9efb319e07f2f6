#pragma once
// Debug-log lines of the command classes.

void commandTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
