// What the generated table says about each export of drovik.h, and the arguments of one call.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "drovik.h"

// How an argument is made: plain values, handles, and pointers to caller buffers.
enum class arg_type {
    integer,            // int
    unsigned_integer,   // unsigned int
    real,               // double
    byte,               // unsigned char
    word,               // unsigned short
    text,               // const char*
    mutable_text,       // char* the export reads
    handle,             // DROVIK_HANDLE of `entity`
    window,             // a platform window
    surface,            // a platform surface
    reals,              // double[elements]
    integers,           // int[elements]
    unsigned_integers,  // unsigned int[elements]
    bytes,              // unsigned char[elements]
    handles,            // DROVIK_HANDLE[elements]
    camera_values,      // DROVIK_CAMERA_VALUES
    any_bytes,          // const void*: `elements` bytes
    file_memory,        // a buffer of Drovik_utilities_file_to_memory, or NULL
};

// Handle kinds besides the DROVIK_KIND_* numbers.
constexpr int entity_any = 0;     // an object, polygon or group (or any kind)
constexpr int entity_sound = -1;  // a sound of the sound family

struct interface_param {
    const char* name;
    arg_type type;
    int entity;      // for handles: DROVIK_KIND_*, entity_any or entity_sound
    int elements;    // for buffers: the elements the header gives
    int size_param;  // for a buffer whose size the caller states: the index of that argument, else -1
    int per_count;   // elements of the buffer per unit of that size
    bool reads_doubles;  // a double, or doubles the export reads from the buffer
};

constexpr int max_params = 10;

// One argument slot: a number, or a pointer the call passes.
struct arg_slot {
    long long integer = 0;
    double real = 0;
    void* pointer = nullptr;
};

struct call_args {
    arg_slot slot[max_params];

    int integer(int i) const { return static_cast<int>(slot[i].integer); }
    unsigned int unsigned_integer(int i) const { return static_cast<unsigned int>(slot[i].integer); }
    double real(int i) const { return slot[i].real; }
    unsigned char byte(int i) const { return static_cast<unsigned char>(slot[i].integer); }
    unsigned short word(int i) const { return static_cast<unsigned short>(slot[i].integer); }
    void* pointer(int i) const { return slot[i].pointer; }
    const char* text(int i) const { return static_cast<const char*>(slot[i].pointer); }

    // What the export answered; a string or owned buffer it hands back is read whole, so a
    // freed one shows.
    template <typename T>
    void result(T value) {
        answered = true;
        if constexpr (std::is_pointer_v<T>) {
            gave_pointer = true;
            address = value;
        } else {
            number = static_cast<double>(value);
        }
    }
    void result(const char* text) {
        result<const void*>(text);
        touched += text ? std::strlen(text) : 0;
    }
    void result(char* buffer);

    bool answered = false;  // false for a void export
    bool gave_pointer = false;
    double number = 0;
    const void* address = nullptr;
    size_t touched = 0;
};

struct interface_export {
    const char* name;
    int param_count;
    const interface_param* params;
    void (*call)(call_args&);
    const char* check_name;  // the name its checks and reports print
    bool has_failure;        // drovik.h gives its failure value:
    double failure;          // the answer to a refused call (0 for NULL)
};

extern const interface_export interface_exports[];
extern const size_t interface_export_count;
