// Loading a situation file as the first screen does, without its train: read, then taken.
#pragma once
#include <string>

#include "app/sim_space.h"

// Reads and takes the situation file at path; one that cannot be read is shown in a box and
// changes nothing, and the result tells whether it loaded.
inline bool LoadSituation(const std::string& path)
{
    TSituation situation;
    if (!ReadSituation(path, &situation))
        return false;
    TakeSituation(path, situation);
    return true;
}
