#pragma once

// The installation's Ed25519 key that signs clip manifests. Its 32-byte seed is kept sealed
// (libsodium secretbox) under the per-user key of UserSecretKey, in a private file beside it
// ("clip-signing.key"), so the signing key is protected as the stored passwords are. Made on first
// use; a key file that cannot be opened is never replaced silently, since the recipients of
// earlier clips know the old public key.

#include "ClipManifest.h"

namespace ClipSigningKey {

// The key pair; invalid (logged) when it can neither be read nor made.
SigningKey Get();

} // namespace ClipSigningKey
