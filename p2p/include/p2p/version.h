/*
 * Declares the C-linkage accessor for the library's version string.
 */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

__attribute__((visibility("default"))) const char* sightbox_p2p_version();

#ifdef __cplusplus
}
#endif
