// Train files: the consist's 120-byte vehicle records back to back, position 0 first.
#pragma once
#include "train/vehicle.h"

#include <string>
#include <vector>

// "Train:  "<name>"  was saved to disk.", a long name shortened (ShownName).
std::string TrainSavedMessage(const std::string& name);

// Writes the consist's records (temp file beside it, renamed over it). On failure the old
// file is kept and error says why.
bool SaveTrain(const std::string& path, const TConsist& consist, std::string* error);

// Whether the two consists are written as the same train file.
bool SameTrainFile(const TConsist& a, const TConsist& b);

// "Train file <path> is damaged: <fault>." with each further fault on a line of its own.
std::string DamagedTrainText(const std::string& path, const std::vector<std::string>& faults);

// Replaces the consist by the file's records and sums them. A missing file gives an empty
// consist. A damaged file (empty, not a whole number of records, more than 100 records, a
// bad name, a value no real vehicle has) is refused with error naming every fault and the
// consist left as it was.
bool LoadTrain(const std::string& path, TConsist& consist, std::string* error);
