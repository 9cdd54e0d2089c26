#pragma once

// The UTF-8 helpers stand on the ground floor (common/Utf8.h), where the
// byte layouts of common/ reach them. This name remains for a file that
// still includes it; new code includes common/Utf8.h, and the header goes
// once nothing names it.

#include "common/Utf8.h"
