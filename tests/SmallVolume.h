#pragma once

// A child program run with a folder mounted as a small tmpfs in a mount namespace of its own, so
// that a test sees what a full disk does without filling a real one. The child reports on
// standard output in "key value" lines. Needs the right to make a mount namespace (root).

#include <QString>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace testvolume {

// The child's "key value" lines. Empty, with all it printed in *failure, when the volume could
// not be made, the child failed, or it never reported `requiredKey`.
inline std::map<std::string, std::string> RunInSmallVolume(long long sizeKiB, const QString& dir,
                                                          const std::string& child,
                                                          const std::vector<std::string>& arguments,
                                                          const std::string& requiredKey, std::string* failure) {
    std::string command = "unshare -m sh -c 'mount -t tmpfs -o size=" + std::to_string(sizeKiB) + "k tmpfs \"" +
                          dir.toStdString() + "\" && exec \"" + child + "\"";
    for (const std::string& argument : arguments) {
        command += " \"" + argument + "\"";
    }
    command += "' 2>&1";
    std::map<std::string, std::string> values;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        *failure = "popen failed";
        return values;
    }
    char line[512];
    std::string all;
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        all += line;
        const std::string text(line);
        const auto space = text.find(' ');
        if (space != std::string::npos && text.back() == '\n') {
            values[text.substr(0, space)] = text.substr(space + 1, text.size() - space - 2);
        }
    }
    if (pclose(pipe) != 0 || !values.count(requiredKey)) {
        *failure = all;
        values.clear();
    }
    return values;
}

} // namespace testvolume
