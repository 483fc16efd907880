// The data root: its folders, and the lock file that tells a second Kestrovane it is in use.
#include "app/data_root.h"

#include "app/sim_space.h"
#include "platform/file_lock.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

namespace {

// A folder counts as a data root only when all of these are present; MissingDataFolders reports
// the absent ones in this order.
const char* const kDataFolders[] = {"cab items", "images",   "rail yard", "routes",
                                    "situations", "sounds", "traction",  "world"};

// The lock held for heldRoot, or null when none is held. ClaimDataRoot and ReleaseDataRoot set and
// clear the two together.
plat_file_lock* heldLock = nullptr;
std::string heldRoot;

}  // namespace

std::vector<std::string> MissingDataFolders(const std::string& root)
{
    std::vector<std::string> missing;
    for (const char* folder : kDataFolders)
        if (!plat_directory_exists(root + "/" + folder))
            missing.push_back(folder);
    return missing;
}

std::string NoDataText(const std::string& root, const std::vector<std::string>& missing)
{
    std::string folders;
    for (size_t i = 0; i < missing.size(); ++i)
        folders += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + ("\"" + missing[i] + "\"");
    return "Kestrovane looked for its data in " + ShownPath(root) + " and did not find " +
           (missing.size() == 1 ? "the folder " : "the folders ") + folders + " there.\n"
           "Start it in its data folder: scripts/run builds the demo data in build/release/demo-root "
           "and starts Kestrovane there.";
}

bool ClaimDataRoot(const std::string& root)
{
    // Claiming the held root again returns at once instead of taking the same lock a second time.
    if (heldLock && heldRoot == root)
        return true;
    // A lock on another root is given up before the new one is tried, so at most one lock is held.
    ReleaseDataRoot();
    const std::string path = root + "/" + kDataLockFile;
    plat_file_lock* lock = nullptr;
    switch (plat_file_lock_take(path, &lock)) {
    case PLAT_LOCK_TAKEN:
        heldLock = lock;
        heldRoot = root;
        return true;
    case PLAT_LOCK_FAILED:
        // A folder that cannot hold the lock file is read-only to us: nothing there to overwrite.
        return true;
    case PLAT_LOCK_BUSY:
        break;
    }
    const std::string text = "The data in " + ShownPath(root) + " is in use by another Kestrovane.\r"
                             "Both would write the same \"Previous Situation\", logs and debug.txt.\r\r"
                             "Go on all the same?";
    // Yes goes on with no lock held, because heldLock stays null after the release above.
    return plat_message_box("Kestrovane", text.c_str(), PLAT_ICON_WARNING, PLAT_BUTTONS_YES_NO) ==
           PLAT_ANSWER_YES;
}

void ReleaseDataRoot()
{
    plat_file_lock_release(heldLock);
    heldLock = nullptr;
    // heldRoot is cleared as well, so a later claim of the same root takes the lock afresh.
    heldRoot.clear();
}
