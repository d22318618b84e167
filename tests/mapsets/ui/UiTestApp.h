#pragma once
// The application object the widget suites share, made once per test process.

#include "tests/support/WidgetTests.h"
