#pragma once

// Files of the server's state folder: readable and writable by the server's user only.

#include <string>

namespace accountd {

// Creates the folder (and its parents) with mode 0700 when missing.
bool makePrivateFolder(const std::string& path, std::string& error);
// Writes the whole file under a temporary name, then renames it into place (mode 0600).
bool writePrivateFile(const std::string& path, const std::string& bytes, std::string& error);
// False when the file does not exist or cannot be read.
bool readPrivateFile(const std::string& path, std::string& bytes);

} // namespace accountd
