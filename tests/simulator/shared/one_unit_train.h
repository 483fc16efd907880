// A train of one traction unit of the default model, so "Start Sim" has something to drive.
#pragma once
#include <mutex>

#include "app/sim_state.h"
#include "train/vehicle.h"

inline void GiveOneUnitTrain(double tonnage, double length)
{
    std::lock_guard guard(SimLock);
    ClearConsist(Consist);
    TVehicleRec unit;
    unit.isTraction = 1;
    unit.mass = tonnage;
    unit.length = length;
    unit.numAxles = 6;
    AddVehicle(Consist, 0, unit);
}
