/*
 * Checks that the available memory is read from the system unless a ScopedAvailableMemory sets a
 * value. Such values nest, -1 can be set, and each scope puts the earlier value back when it ends.
 */
#include <gtest/gtest.h>

#include "platform/SystemMemory.h"

namespace {

TEST(SystemMemoryTest, AvailableMemoryIsReadFromTheSystemUnlessATestFixesIt) {
    const std::int64_t system = AvailableMemoryBytes();
    EXPECT_GT(system, 0); // /proc/meminfo of this Linux
    {
        const ScopedAvailableMemory outer(1000);
        EXPECT_EQ(AvailableMemoryBytes(), 1000);
        {
            const ScopedAvailableMemory unknown(-1);
            EXPECT_EQ(AvailableMemoryBytes(), -1);
        }
        EXPECT_EQ(AvailableMemoryBytes(), 1000);
    }
    EXPECT_GT(AvailableMemoryBytes(), 0);
}

} // namespace
