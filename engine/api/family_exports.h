// What the light, background, animation, bitmap and track exports share besides the prologue:
// copies of caller-owned vectors, their log line and their yes/no flags.
#pragma once
#include "api/export_guards.h"
#include "api/record_access.h"
#include "foundation/errors.h"
#include "foundation/geometry.h"

inline void api_put_vec(double out[3], const double from[3]) {
    for (int i = 0; i < 3; ++i) out[i] = from[i];
}

// One error-reporter line when the interface's report-errors flag is set.
inline void api_log(const char* text) {
    if (api_report_errors()) report_error(1, text);
}

// Stores a yes/no flag; anything else shows the box and gives its answer, the flag unchanged.
inline int api_set_yes_no(int32_t& flag, int yes_no, const char* box_text) {
    if (yes_no != 0 && yes_no != 1) return warning_box(box_text);
    flag = yes_no;
    return yes_no;
}
