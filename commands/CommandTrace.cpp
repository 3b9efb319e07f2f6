#include "commands/CommandTrace.h"

#include <cstdarg>

void commandTrace(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_end(arguments);
}
