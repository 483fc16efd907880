// Train physics: one step of the train's longitudinal dynamics per tick.
#include "train/physics.h"

#include <cmath>

#include "app/sim_state.h"
#include "train/brake.h"
#include "train/vehicle.h"

namespace {

// A throttle notch's row: the speed below which extra motor current is drawn, and the share of the
// consist's traction that the notch gives.
struct TNotchRow {
    double speedLimit;  // km/h
    double fraction;
};

// Indexed by notch 0..8. Notch 0 gives no effort. For example, notch 4 at 12 km/h has a lead of 20
// - 12 = 8 km/h, which adds PhysRound(400) = 400 to the motor current.
constexpr TNotchRow kNotchTable[9] = {{0, 0},    {5, 0.07},  {10, 0.17}, {15, 0.35}, {20, 0.5},
                                      {30, 0.7}, {40, 0.9}, {50, 1.2},  {60, 1.5}};

// Adhesion of the rail by [wet][cleanliness].
constexpr double kRailAdhesion[2][3] = {{0.275, 0.185, 0.135}, {0.085, 0.07, 0.05}};

}  // namespace

TPhysics Physics;

// std::nearbyint follows the current floating-point rounding mode, which gives ties to even only
// under the default mode. NaN gives 0; 2.5 gives 2 and 3.5 gives 4.
int PhysRound(double value)
{
    if (std::isnan(value))
        return 0;
    const double r = std::nearbyint(value);
    // The value is clamped before the cast because converting an out-of-range double to int is
    // undefined. For example, 3e9 gives 2147483647.
    if (r >= 2147483647.0)
        return 2147483647;
    if (r <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(r);
}

void PhysicsInit()
{
    TPhysics& p = Physics;
    p.speed.value = 0.0;
    p.odometer = 0.0;
    p.acceleration.value = 0.0;
    p.grade = 0.0;
    p.gradientN = 32000;
    p.gradeSign = 0;
    p.moving = 0;
    p.prevMoving = 0;
    p.rollBack = false;
    p.directionSign = 1;
    p.startDirection = 1;
    p.direction.value = 1.0;
    p.lastDirection = 1;
    p.throttle.value = 0.0;
    p.motorTemp.value = 20.0;
    TSimState& s = SimState;
    // The clock is a fraction of a day. A start at 06:30 gives 390 / 1440 = 0.2708.
    s.clock = (s.startHour * 60.0 + s.startMinute) / 1440.0;
    BrakeInit();
}

void PhysicsStart()
{
    Physics.mass = Consist.tonnage;
    Physics.stepLength = 50.0;
}

// A neutral direction, or a notch outside 0..8, keeps the zero row, so the demand passed to
// AdhesionLimit is 0. The call also updates motorAmp as a side effect.
double NotchTractiveEffort(int notch)
{
    TPhysics& p = Physics;
    TNotchRow row{0, 0};
    if (p.direction.value != 0.0 && notch >= 0 && notch <= 8)
        row = kNotchTable[notch];
    const double v = p.speed.value;
    const double lead = row.speedLimit - v;
    p.motorAmp.value = p.throttle.value * 200 + (lead > 0 ? PhysRound(lead * 50) : 0);
    // At 10 km/h or below, the factor is 1.05 - tanh(v/100): 1.05 at rest and about 0.95 at 10
    // km/h. Above 10 km/h it falls linearly, to 0.7 at 50 km/h; notch 8 there gives 0.7 * 1.5 =
    // 1.05 of the consist's traction.
    const double factor = v > 10 ? 1.3 - 0.012 * v : 1.05 - std::tanh(v / 100);
    return AdhesionLimit(factor * row.fraction * Consist.traction);
}

// weight is in kN (tonnes * 9.806), so demand / weight is the adhesion the force asks of the rail.
// A demand below 1 kN while moving is judged by the brake force instead.
double AdhesionLimit(double demand)
{
    TPhysics& p = Physics;
    if (p.weight != 0) {
        p.adhesionDemanded = demand / p.weight;
        if (demand < 1 && p.speed.value > 0)
            p.adhesionDemanded = p.brakeForce / p.weight * 0.4;
    }
    // Another cleanliness value keeps the rail's adhesion as it was.
    if (p.cleanliness >= kRailClean && p.cleanliness <= kRailPoor)
        p.railAdhesion = kRailAdhesion[SimState.wet ? 1 : 0][p.cleanliness];
    // The limit restarts from the rail's adhesion on each call, so the sander's 0.1 is added once
    // and never accumulates.
    p.adhesionLimit = p.railAdhesion;
    if (p.sander.value == 1.0)
        p.adhesionLimit += 0.1;
    // Example: 1000 t weighs 9806 kN. A 3000 kN demand asks 0.306, which is over the dry, dirty
    // 0.185. The wheels slip and only 300 kN is returned.
    if (p.adhesionDemanded > p.adhesionLimit) {
        p.wheelslip.value = 1.0;
        // This cuts the brake force stored for the current step as well, because PhysicsStep sets
        // it before calling here.
        p.brakeForce *= 0.1;
        return demand * 0.1;
    }
    p.wheelslip.value = 0.0;
    return demand;
}

// The grade is shown as 1 in N. A grade of 0.004 gives 250; level track, or a grade of 1/32000 or
// less, gives 32000.
void GradeRatio()
{
    TPhysics& p = Physics;
    p.absGrade = std::fabs(p.grade);
    if (p.grade == 0) {
        p.gradientN = 32000;
        return;
    }
    const double n = std::fabs(1 / p.grade);
    p.gradientN = n >= 32000 ? 32000 : PhysRound(n);
}

// All three signs flip together, so the grade stays signed against the new running direction. A
// second call restores them.
void FlipDirection()
{
    TPhysics& p = Physics;
    p.gradeSign = -p.gradeSign;
    p.directionSign = -p.directionSign;
    p.grade = -p.grade;
}

// Kind 1 starts a roll-back and kind 0 ends it. Any other kind changes nothing.
void ReverserChange(int kind)
{
    TPhysics& p = Physics;
    if (kind == 1) {
        p.rollBack = true;
        // 0.001 km/h is above the 0.000001 stop threshold, so this step can end with moving = 1
        // and the roll-back continuing on the moving branch.
        p.speed.value = 0.001;
        FlipDirection();
    } else if (kind == 0) {
        p.rollBack = false;
        // On ending a roll-back, the direction flips back only if it still differs from the start
        // direction.
        if (p.directionSign != p.startDirection)
            FlipDirection();
    }
}

void PhysicsStep()
{
    TPhysics& p = Physics;
    const double dt = p.stepLength;
    // A zero, negative or NaN step length leaves every value as it was.
    if (!(dt > 0))
        return;
    const double v = p.speed.value;
    p.weight = p.mass * 9.806;
    // gradientForce uses absGrade as the previous GradeRatio call left it, because GradeRatio runs
    // only further down.
    p.gradientForce = p.weight * p.absGrade;
    p.speedMph = v / 1.6093;

    const double temperature = p.motorTemp.value;
    // With no current, cooling stops where exp(T/50) = 1.5, at about 20.3 degrees. Current heats
    // the motor in proportion to motorAmp.
    p.motorTemp.value += p.motorAmp.value / (dt * 100000) -
                         (std::exp(temperature / 50) - 1.5) / (dt * 1000);

    // The brake force must be set before the tractive effort is computed, because AdhesionLimit
    // reads it and may cut it when the wheels slip.
    BrakeStep(BrakeValve, Brake.reduction, dt);
    p.brakeForce = BrakeForce(v, Brake.BC.value);
    p.tractiveEffort = NotchTractiveEffort(PhysRound(p.throttle.value));
    GradeRatio();

    const double mph = p.speedMph;
    // The Davis terms are averaged over the vehicles, use the speed in mph, and are scaled by the
    // mass.
    p.resistance =
        (Consist.davisC * mph * mph + 0.045 * mph + Consist.davisA) * p.mass * 0.0044497;

    // At a stand, a new direction-handle position flips the sign and sets reverseRequest, so that
    // track following turns the route round. Neutral (0) is ignored.
    if (p.moving == 0) {
        const int direction = PhysRound(p.direction.value);
        if (direction != p.lastDirection && direction != 0) {
            p.directionSign = -p.directionSign;
            p.lastDirection = direction;
            p.reverseRequest = true;
        }
        // A roll-back ends once the train comes to rest after having moved.
        if (p.rollBack && p.prevMoving == 1)
            ReverserChange(0);
        const double force = p.tractiveEffort - p.gradeSign * p.gradientForce;
        p.forceBeforeLosses = force;
        // Brake and resistance only hold a standing train and never push it. For example, 200 kN
        // of effort against 50 kN of brake and 30 kN of resistance leaves 120 kN.
        p.netForce = p.brakeForce + p.resistance >= force ? 0.0
                                                          : force - p.brakeForce - p.resistance;
        // When the grade's pull exceeds effort, brake and resistance combined, the train starts
        // rolling back.
        if (force + p.brakeForce + p.resistance < 0)
            ReverserChange(1);
    } else {
        if (p.rollBack)
            p.tractiveEffort = -p.tractiveEffort;
        p.netForce = p.tractiveEffort - p.gradeSign * p.gradientForce - p.brakeForce -
                     p.resistance;
    }

    // A train without mass (no consist yet) does not move.
    p.acceleration.value = p.mass > 0 ? p.netForce / p.mass : 0.0;
    // m/s² times 3.6 gives km/h per second, and dt is in ms. For example, 0.5 m/s² over 50 ms adds
    // 0.09 km/h.
    p.speed.value += p.acceleration.value * 3.6 * dt / 1000;

    // prevMoving keeps the last non-zero state, which the roll-back end check at a stand reads.
    if (p.speed.value <= 0.000001) {
        if (p.moving != 0)
            p.prevMoving = p.moving;
        p.moving = 0;
        p.speed.value = 0.0;
        p.acceleration.value = 0.0;
    } else {
        p.moving = 1;
    }

    // 36 km/h is 10 m/s, so a 50 ms step covers 0.5 m, and the odometer (in km) grows by 0.0005.
    p.stepDistance = p.speed.value / 3.6 * dt / 1000;
    p.odometer += p.stepDistance / 1000;
}
