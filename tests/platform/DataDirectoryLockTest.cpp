/*
 * Checks that one holder at a time can lock a data directory, and that the lock ends when its
 * holder lets go or is killed. Acquire hands back an owning pointer, and the directory stays
 * locked for as long as that pointer lives. A refused caller gets an exception that names the
 * directory and the process holding it.
 */
#include "platform/DataDirectoryLock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/TempDirectory.h"
#include "platform/store/StoreError.h"

namespace engine {
namespace {

using ::testing::HasSubstr;

TEST(DataDirectoryLockTest, SecondHolderIsRefusedNamingTheDirectoryAndTheFirstHoldersProcess) {
  TempDirectory directory;
  // Kept in a variable on purpose: a discarded result would be destroyed at once and free the
  // directory again.
  auto first = DataDirectoryLock::Acquire(directory.Path());
  try {
    DataDirectoryLock::Acquire(directory.Path());
    FAIL() << "the second holder was let in";
  } catch (const DataDirectoryInUse& error) {
    EXPECT_EQ(error.File(), directory.Path());
    EXPECT_THAT(error.what(), HasSubstr(directory.Path().string()));
    // Both attempts come from this one process, so the holder named in the message is the test
    // itself.
    EXPECT_THAT(error.what(), HasSubstr("process " + std::to_string(getpid())));
  }
  first.reset();
  EXPECT_NE(DataDirectoryLock::Acquire(directory.Path()), nullptr);
}

TEST(DataDirectoryLockTest, GameKilledWhileHoldingTheLockLeavesNothingBehind) {
  TempDirectory directory;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto lock = DataDirectoryLock::Acquire(directory.Path());
    // Sent only once the lock is held, so the parent's read doubles as the signal that it may try.
    [[maybe_unused]] const ssize_t written = write(ready[1], "x", 1);
    pause();  // until killed
    std::_Exit(0);
  }
  // With the parent's write end closed, a child that dies early makes the read below return 0
  // instead of blocking for good.
  close(ready[1]);
  char got = 0;
  ASSERT_EQ(read(ready[0], &got, 1), 1);
  close(ready[0]);
  EXPECT_THROW(DataDirectoryLock::Acquire(directory.Path()), DataDirectoryInUse);
  // SIGKILL can't be caught, so no destructor in the child gets to release the lock.
  kill(child, SIGKILL);
  int status = 0;
  // Waits until the child is really gone; trying again straight after kill could still meet the
  // lock.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_NE(DataDirectoryLock::Acquire(directory.Path()), nullptr);
}

TEST(DataDirectoryLockTest, DirectoryWhereNoLockFileCanBeMadeIsAStoreError) {
  TempDirectory directory;
  EXPECT_THROW(DataDirectoryLock::Acquire(directory.Path() / "missing"), StoreError);
}

}  // namespace
}  // namespace engine
