#include <cstdio>

int main() {
    std::fprintf(stderr, "camsim: no camera support in this build yet\n");
    return 2;
}
