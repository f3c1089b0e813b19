#include "WireOpeners.h"

#include "Openers.h"

// Each subsystem wires its own windows here, one block each.
void WireOpeners() {
    [[maybe_unused]] Openers& openers = GetOpeners();
}
