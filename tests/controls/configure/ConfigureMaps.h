#pragma once
// The map helpers of the control tests (the Configure tests' name for them).

#include "tests/support/MapFiles.h"
