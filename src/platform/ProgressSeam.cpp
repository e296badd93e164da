#include "platform/ProgressSeam.h"

namespace {
ProgressSink* g_sink = nullptr;
}

void SetProgressSink(ProgressSink* sink) { g_sink = sink; }
ProgressSink* CurrentProgressSink() { return g_sink; }
