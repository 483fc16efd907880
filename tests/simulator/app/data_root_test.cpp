// The data root's lock: a second Kestrovane on the same data is told and may quit; a crashed one
// leaves nothing locked.
#include <QDir>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "../../common/box_answers.h"
#include "../../common/box_texts.h"
#include "../shared/reset_simulation.h"
#include "app/data_root.h"
#include "app/main_window.h"
#include "platform/file_lock.h"
#include "platform/msgbox.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh data root holding the data folders and runs with that root as the working
// folder. TearDown lets go of any claim and puts the old working folder back.
class DataRootLock : public testing::Test {
protected:
    void SetUp() override
    {
        ResetSimulation();
        // Clears the recorded boxes so that BoxTexts sees only the boxes this test causes.
        plat_message_box_clear_records();
        // The canonical path is what both LockFile and InUseText build on, so the lock file and
        // the expected message use the same spelling of the root.
        root = fs::weakly_canonical(fs::path(DROVIK_TEST_BINARY_DIR) / "lock_root");
        // Removing the old root first keeps a lock file or folders from an earlier run out of this
        // one.
        fs::remove_all(root);
        for (const char* folder : {"cab items", "images", "rail yard", "routes", "situations", "sounds",
                                   "traction", "world"})
            fs::create_directories(root / folder);
        saved = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(root.string()));
    }
    void TearDown() override
    {
        // Releasing here keeps a claim made during a test from making the next test's claim look
        // like a second run.
        ReleaseDataRoot();
        QDir::setCurrent(saved);
    }
    std::string LockFile() const { return (root / "kestrovane.lock").string(); }
    std::string InUseText() const
    {
        return "The data in " + root.string() + " is in use by another Kestrovane.\r"
               "Both would write the same \"Previous Situation\", logs and debug.txt.\r\rGo on all the same?";
    }
    fs::path root;
    QString saved;
};

TEST_F(DataRootLock, TheSecondStartOnTheSameDataAsksAndMayQuit)
{
    plat_file_lock* other = nullptr;
    // This handle plays the other running Kestrovane, holding the lock file before the window
    // starts.
    ASSERT_EQ(plat_file_lock_take(LockFile(), &other), PLAT_LOCK_TAKEN);
    {
        ScopedBoxAnswer quit(PLAT_ANSWER_NO);
        TVaruRor w;
        // With the box answered No, the window's creation reports failure, and the box is shown
        // with Yes and No buttons.
        EXPECT_FALSE(w.FormCreate());
    }
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{InUseText()});
    EXPECT_EQ(plat_message_box_records()[0].buttons, PLAT_BUTTONS_YES_NO);

    plat_message_box_clear_records();
    {
        ScopedBoxAnswer goOn(PLAT_ANSWER_YES);
        // Answering Yes lets the claim succeed even though the lock is still held elsewhere.
        EXPECT_TRUE(ClaimDataRoot(root.string()));
    }
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{InUseText()});

    // Once the other run has ended the data is free, and this run holds it.
    ReleaseDataRoot();
    plat_file_lock_release(other);
    plat_message_box_clear_records();
    EXPECT_TRUE(ClaimDataRoot(root.string()));
    // A second claim by the run that already holds the data succeeds without a box, so claiming
    // again does not count as another Kestrovane.
    EXPECT_TRUE(ClaimDataRoot(root.string()));
    EXPECT_TRUE(BoxTexts().empty());
    // While this run holds the data, anyone else trying to take the lock is told it is busy.
    EXPECT_EQ(plat_file_lock_take(LockFile(), &other), PLAT_LOCK_BUSY);
    ReleaseDataRoot();
    // After ReleaseDataRoot the lock file can be taken again.
    ASSERT_EQ(plat_file_lock_take(LockFile(), &other), PLAT_LOCK_TAKEN);
    plat_file_lock_release(other);
}

// Another process holds the lock (a shell that locks it with util-linux's flock, then becomes a
// sleep that keeps it, standing in for a running Kestrovane) and is killed.
TEST_F(DataRootLock, ACrashedRunLeavesTheDataFree)
{
    const std::string file = LockFile();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The file path is passed as $0, and ">>" opens it without truncating it. Because sleep is
        // exec'd in the same process, it inherits descriptor 9, so the sleep keeps the lock.
        execl("/bin/sh", "sh", "-c", "exec 9>>\"$0\" && flock --exclusive 9 && exec sleep 600", file.c_str(),
              static_cast<char*>(nullptr));
        // This is reached only if execl fails. _exit leaves the child without running the parent's
        // test cleanup.
        _exit(127);
    }
    plat_file_lock* lock = nullptr;
    plat_lock_result result = PLAT_LOCK_TAKEN;
    // The loop polls up to 1000 times, 10 ms apart (about 10 s), until the child has taken the
    // lock. Each take that still succeeds is released at once so the child can get the lock.
    for (int i = 0; i < 1000; ++i) {
        result = plat_file_lock_take(file, &lock);
        if (result != PLAT_LOCK_TAKEN)
            break;
        plat_file_lock_release(lock);
        usleep(10000);
    }
    EXPECT_EQ(result, PLAT_LOCK_BUSY);

    // SIGKILL gives the holder no chance to unlock. The lock is dropped only because the process
    // and its descriptor are gone.
    kill(child, SIGKILL);
    int status = 0;
    // Reaping the child makes sure it is dead before the claim is tried.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(ClaimDataRoot(root.string()));
    EXPECT_TRUE(BoxTexts().empty());
}

}  // namespace
