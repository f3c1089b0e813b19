/*
 * Returns a static string literal, so callers must not free it.
 */
#include "p2p/version.h"

extern "C" const char* sightbox_p2p_version() { return "0.1"; }
