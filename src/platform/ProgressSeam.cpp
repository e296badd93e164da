/*
 * Hands long operations the progress window of the installed UI services.
 */
#include "platform/ProgressSeam.h"

#include "platform/UiServices.h"

ProgressSink* CurrentProgressSink() { return Ui().Progress(); }
