#include "Linkvane.h"

#include "SessionLog.h"

Linkvane::Linkvane() = default;
Linkvane::~Linkvane() = default;
