#pragma once

// The class lives in tests/support now; this name stays for the suites that still include it
// from here.
#include "../../support/ChildProcess.h"
