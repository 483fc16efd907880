// The data root: what a data folder holds, and the lock that keeps a second Kestrovane off it.
#pragma once
#include <string>
#include <vector>

// The folders of a data root that root lacks (found regardless of letter case), in a fixed
// order; empty for a data root.
std::vector<std::string> MissingDataFolders(const std::string& root);
// What the first screen says when root lacks the folders listed in missing.
std::string NoDataText(const std::string& root, const std::vector<std::string>& missing);

// The lock file in a data root, held while a Kestrovane runs on its data.
inline constexpr const char* kDataLockFile = "kestrovane.lock";
// Locks root's data for this run. When another Kestrovane holds it, a box says so and asks
// whether to go on: false when the user chose to quit. Claiming the root already held is a
// no-op; claiming another root gives the first up.
bool ClaimDataRoot(const std::string& root);
// Gives the data up (at close; the end of the process, a crash included, does it too).
void ReleaseDataRoot();
