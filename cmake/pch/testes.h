// The precompiled headers of the programs plus GoogleTest, for the test
// executables (GoogleTest reads GTEST_HAS_PTHREAD, which only they define).
#pragma once

#include "qt_std.h"

#include <gtest/gtest.h>
