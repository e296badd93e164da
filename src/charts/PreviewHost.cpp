/*
 * Gives out the preview host in use through Seam, with a file-local host whose defaults do nothing
 * as the fallback.
 */
#include "charts/PreviewHost.h"

namespace {

PreviewHost gNoPreviewHost;

} // namespace

PreviewHost& PreviewHostInUse() { return Seam<PreviewHost>::Current(gNoPreviewHost); }
