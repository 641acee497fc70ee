#include <cstdlib>

#include "engine/core/Log.h"
#include "gtest/gtest.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests provoke errors on purpose; keep the console to warnings unless asked.
    const char* verbose = std::getenv("ZORBY_TEST_LOG");
    if (!verbose || !*verbose) engine::Log::SetConsoleEnabled(false);
    return RUN_ALL_TESTS();
}
