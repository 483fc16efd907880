// Math family: vector, line and plane geometry on caller arrays of three or four doubles.
#include <cmath>

#include "api/export_guards.h"
#include "foundation/geometry.h"

namespace math_texts {
inline constexpr const char* distance_name = "Drovik_math_get_distance_between_point_and_line";
inline constexpr const char* internal_error = "internal error\n";
inline constexpr double no_distance = 1e300;
}  // namespace math_texts

namespace {

// Reads exactly the first three values; every caller has already checked the array for null and
// finiteness.
vec3 vec(const double* v) { return {v[0], v[1], v[2]}; }

// Writes all three components and overwrites whatever the caller's array held.
void store(double* out, const vec3& v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// The four values are read as a, b, c, d, in the same order Drovik_math_points_to_plane writes
// them back.
plane plane_of(const double* p) { return {p[0], p[1], p[2], p[3]}; }

// Points and vectors given: false, after one line under the export's name, when a number is not
// finite.
bool finite(const char* name, std::initializer_list<const double*> vectors) {
    return api_finite_guard(name, 3, vectors);
}

// The same for a plane given with its points.
bool finite(const char* name, const double* plane_values, std::initializer_list<const double*> vectors) {
    // The plane is checked first, as four values. Because of the &&, a refused plane stops the
    // call before the points are checked, so one call prints at most one line for the plane.
    return api_finite_guard(name, 4, {plane_values}) && finite(name, vectors);
}

}  // namespace

DROVIK_API double Drovik_math_get_square_distance(const double p1[3], const double p2[3]) {
    engine_guard guard;
    // A refusal answers 0, which is also the answer for two equal points.
    if (!p1 || !p2 || !finite(__func__, {p1, p2})) return 0;
    // The squared distance is returned with no root taken: (0,0,0) and (1,2,2) give 1+4+4 = 9.
    return vec_square_distance(vec(p1), vec(p2));
}

DROVIK_API double Drovik_math_get_distance(const double p1[3], const double p2[3]) {
    engine_guard guard;
    if (!p1 || !p2 || !finite(__func__, {p1, p2})) return 0;
    // The root of the squared distance: the same points (0,0,0) and (1,2,2) give 3 here.
    return safe_sqrt(vec_square_distance(vec(p1), vec(p2)));
}

DROVIK_API double Drovik_math_get_vector_length(const double v[3]) {
    engine_guard guard;
    if (!v || !finite(__func__, {v})) return 0;
    const vec3 a = vec(v);
    // The length is the root of dot(a, a): (3,4,0) gives sqrt(9+16) = 5.
    return safe_sqrt(vec_dot(a, a));
}

DROVIK_API double Drovik_math_product(const double a[3], const double b[3]) {
    engine_guard guard;
    if (!a || !b || !finite(__func__, {a, b})) return 0;
    // Plain dot product: (1,2,3) and (4,5,6) give 4+10+18 = 32.
    return vec_dot(vec(a), vec(b));
}

DROVIK_API double* Drovik_math_cross(const double a[3], const double b[3], double out[3]) {
    engine_guard guard;
    // On refusal out is left untouched and nullptr comes back. On success out itself is returned,
    // so the result can be passed straight to another call.
    if (!a || !b || !out || !finite(__func__, {a, b})) return nullptr;
    store(out, vec_cross(vec(a), vec(b)));
    return out;
}

DROVIK_API int Drovik_math_normalize_vector(double v[3]) {
    engine_guard guard;
    if (!v || !finite(__func__, {v})) return -1;
    vec3 a = vec(v);
    // The vector is normalized in a local copy and stored back only on success, so a failed call
    // leaves v exactly as it was given.
    if (vec_normalize(a) != 0) return -1;
    store(v, a);
    return 0;
}

DROVIK_API int Drovik_math_does_segment_intersect_plane(const double plane_values[4], const double p1[3],
                                                        const double p2[3], double out[3]) {
    engine_guard guard;
    if (!plane_values || !p1 || !p2 || !out || !finite(__func__, plane_values, {p1, p2})) return 0;
    const plane pl = plane_of(plane_values);
    const vec3 a = vec(p1);
    vec3 crossing;
    // The infinite line through p1 and p2 is tried first. Any answer other than 2 puts p1 in out
    // and answers 0.
    if (get_line_plane_intersection(pl, a, vec(p2), crossing) != 2) {
        store(out, a);
        return 0;
    }
    // The line's crossing is stored before the segment test, so out holds that crossing even when
    // it lies outside the segment and 0 is returned.
    store(out, crossing);
    // Only a segment answer of 2 counts as an intersection and gives 1.
    return get_segment_plane_intersection(pl, a, vec(p2), crossing) == 2 ? 1 : 0;
}

DROVIK_API double Drovik_math_get_distance_between_point_and_line(const double point[3], const double p1[3],
                                                                  const double p2[3]) {
    engine_guard guard;
    // The refused answer is no_distance rather than 0, so a refusal cannot be read as a point
    // lying on the line.
    if (!point || !p1 || !p2 || !finite(__func__, {point, p1, p2})) return math_texts::no_distance;
    vec3 foot;
    // When the closest-point search fails, the failure is printed under this export's fixed name
    // and no_distance is answered.
    if (get_closest_point_on_line(vec(point), vec(p1), vec(p2), foot) != 0) {
        api_report(math_texts::distance_name, math_texts::internal_error);
        return math_texts::no_distance;
    }
    // Rounding can leave a point on the line a hair below zero.
    return safe_sqrt(vec_square_distance(vec(point), foot));
}

DROVIK_API int Drovik_math_get_closest_point_on_line(const double point[3], const double p1[3], const double p2[3],
                                                     double out[3]) {
    engine_guard guard;
    if (!point || !p1 || !p2 || !out || !finite(__func__, {point, p1, p2})) return -1;
    vec3 foot;
    // The search's result is passed through unchanged, and out is written whatever that result is.
    // Callers must check the return value before they use out.
    const int result = get_closest_point_on_line(vec(point), vec(p1), vec(p2), foot);
    store(out, foot);
    return result;
}

DROVIK_API int Drovik_math_is_point_on_segment(const double point[3], const double start[3], const double end[3]) {
    engine_guard guard;
    if (!point || !start || !end || !finite(__func__, {point, start, end})) return 0;
    return is_point_on_segment(vec(point), vec(start), vec(end));
}

DROVIK_API int Drovik_math_points_to_plane(double plane_out[4], const double p1[3], const double p2[3],
                                           const double p3[3]) {
    engine_guard guard;
    // Only the three points are checked; plane_out is an output and its old values are not
    // checked.
    if (!plane_out || !p1 || !p2 || !p3 || !finite(__func__, {p1, p2, p3})) return -1;
    // The current contents of plane_out are loaded into pl before points_to_plane fills it. All
    // four values are copied back whatever the result is.
    plane pl = plane_of(plane_out);
    const int result = points_to_plane(pl, vec(p1), vec(p2), vec(p3));
    plane_out[0] = pl.a;
    plane_out[1] = pl.b;
    plane_out[2] = pl.c;
    plane_out[3] = pl.d;
    return result;
}

DROVIK_API int Drovik_math_get_plane_point_relations(const double plane_values[4], const double point[3],
                                                     double tolerance) {
    engine_guard guard;
    // The tolerance is a single value, so it goes through its own finite check instead of the
    // vector overload.
    if (!plane_values || !point || !finite(__func__, plane_values, {point}) ||
        !api_finite_guard(__func__, {tolerance})) {
        return 0;
    }
    return plane_point_relation(plane_of(plane_values), vec(point), tolerance);
}

DROVIK_API int Drovik_math_is_clockwise(const double p1[3], const double p2[3], const double p3[3]) {
    engine_guard guard;
    if (!p1 || !p2 || !p3 || !finite(__func__, {p1, p2, p3})) return 0;
    return is_clockwise(vec(p1), vec(p2), vec(p3));
}

DROVIK_API int Drovik_math_is_clockwise_from_direction(const double direction[3], const double p1[3],
                                                       const double p2[3], const double p3[3]) {
    engine_guard guard;
    if (!direction || !p1 || !p2 || !p3 || !finite(__func__, {direction, p1, p2, p3})) return 0;
    // The plane's normal (a, b, c) comes from the three points. The result of points_to_plane is
    // not used here.
    plane pl{};
    points_to_plane(pl, vec(p1), vec(p2), vec(p3));
    // A negative dot product with direction answers 1: normal (0,0,1) with direction (0,0,-1)
    // gives -1, so 1. A zero or positive dot product answers 0.
    return vec_dot({pl.a, pl.b, pl.c}, vec(direction)) < 0 ? 1 : 0;
}

DROVIK_API int Drovik_math_get_reflected_direction(const double direction[3], const double plane_normal[3],
                                                   double out[3]) {
    engine_guard guard;
    if (!direction || !plane_normal || !out || !finite(__func__, {direction, plane_normal})) return -1;
    vec3 d = vec(direction);
    // The direction is made unit length first. A direction that cannot be normalized is refused
    // and out is left untouched.
    if (vec_normalize(d) != 0) return -1;
    vec3 reflected;
    // The normal is passed as a plane through the origin (d = 0) and is not normalized here.
    if (plane_get_reflected_direction(d, {plane_normal[0], plane_normal[1], plane_normal[2], 0}, reflected) != 0) {
        // On failure out receives the normalized direction, not a reflection, and -1 is answered.
        store(out, d);
        return -1;
    }
    store(out, reflected);
    return 0;
}
