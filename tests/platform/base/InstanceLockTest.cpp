/*
 * Checks that a lock file admits one holder at a time, names that holder's process, and reports a
 * reason when the file cannot be created. Both tests work in a scratch directory and take the lock
 * through InstanceLock::acquire, whose result holds the lock for as long as it lives.
 */
#include "app/Platform/linux/base/InstanceLock.h"

#include "support/ScratchDirectory.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace hovrin {
namespace {

namespace fs = std::filesystem;

// flock() belongs to the open file, not the process, so two acquisitions in one process stand
// for two instances.
TEST(InstanceLock, SecondAcquisitionSeesTheFirstUntilItIsGone) {
    const test::ScratchDirectory scratch("hovrin-lock");
    const fs::path file = scratch.path() / "config" / "hovrin" / "instance.lock";
    // Wrapped in an optional so that the lock can be released in the middle of the test.
    std::optional<InstanceLock> first(InstanceLock::acquire(file));
    ASSERT_EQ(first->outcome(), InstanceLock::Outcome::held) << first->problem();
    struct stat info {};
    ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
    // The mask drops the file type bits: 040700 becomes 0700, access for the owner alone.
    EXPECT_EQ(info.st_mode & 0777u, 0700u);

    const InstanceLock second = InstanceLock::acquire(file);
    EXPECT_EQ(second.outcome(), InstanceLock::Outcome::heldElsewhere);
    // Both locks belong to this process, so the holder is its own id.
    EXPECT_EQ(second.holder(), ::getpid());

    first.reset();
    EXPECT_EQ(InstanceLock::acquire(file).outcome(), InstanceLock::Outcome::held);
}

TEST(InstanceLock, NoPlaceForTheFileIsUnavailableWithTheReason) {
    const test::ScratchDirectory scratch("hovrin-lock");
    std::ofstream(scratch.path() / "config") << "a file where the directory should be";
    const InstanceLock lock =
        InstanceLock::acquire(scratch.path() / "config" / "hovrin" / "instance.lock");
    EXPECT_EQ(lock.outcome(), InstanceLock::Outcome::unavailable);
    EXPECT_NE(lock.problem().find("config"), std::string::npos) << lock.problem();
}

} // namespace
} // namespace hovrin
