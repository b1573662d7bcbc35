#pragma once
// Forwards to the shared scratch folder; kept only while tests that include this path move over.
#include "support/TempDirectory.h"
