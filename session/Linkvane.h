#pragma once

// The camera session controller: the one object through which the program reaches cameras.

#include "linkvane_export.h"

class LINKVANE_EXPORT Linkvane {
public:
    Linkvane();
    ~Linkvane();
    Linkvane(const Linkvane&) = delete;
    Linkvane& operator=(const Linkvane&) = delete;
};
