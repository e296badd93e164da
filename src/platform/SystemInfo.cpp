/*
 * Gives fixed answers: always a newer system, always 24-bit colour.
 */
#include "platform/SystemInfo.h"

bool IsVistaOrLater() { return true; }

int GetColorDepth() { return 24; }
