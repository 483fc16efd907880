/* A program that knows only drovik.h: sounds loaded on an object of a loaded world, played,
   stopped and played all, saved with the world as text beside their copies, read back attached,
   and a close and exit with sounds playing. With "--no-library" (run where no sound library
   is found) it checks the answers without one; with "--no-sound" it starts the library through
   the exports and exits without ever loading a sound (its test fails when the sound device is
   left open at exit). Prints one line per check. */
#define _POSIX_C_SOURCE 200809L /* dup and dup2, to catch stderr for a moment */

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../common/c_files.h"
#include "drovik.h"

/* Output file for stderr during the no-library run, read back afterwards so the number of warnings
   written there can be counted. */
#define STDERR_FILE "sound_c_stderr.txt"
/* Used three ways: as the rate in the WAV header, as the frame count (one second of sound), and as
   the frequency the play check expects to read back. */
#define RATE 22050

/* Counts failed checks; main prints it and exits with 1 when it is above zero. */
static int failures = 0;

/* Flushes stdout after every line so each result is written out before any later sound or engine
   call runs. */
static void check(int ok, const char* what) {
    printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    fflush(stdout);
    if (!ok) ++failures;
}

/* WAV fields are little-endian, so the low byte goes first: 0x1234 is written as 0x34 then 0x12. */
static void put16(FILE* file, unsigned value) {
    fputc((int)(value & 0xff), file);
    fputc((int)((value >> 8) & 0xff), file);
}

/* Two 16-bit halves, low half first: 22050 (0x5622) is written as the bytes 22 56 00 00. */
static void put32(FILE* file, unsigned value) {
    put16(file, value & 0xffff);
    put16(file, value >> 16);
}

/* One second of a 16-bit mono square wave. */
static void write_wav(const char* path) {
    /* If the file cannot be created, nothing is written and the later load checks fail instead. */
    FILE* file = fopen(path, "wb");
    if (!file) return;
    /* Each mono 16-bit frame takes 2 bytes, so 22050 frames give 44100 data bytes. */
    const unsigned frames = RATE, data = frames * 2;
    fputs("RIFF", file);
    /* The RIFF size counts everything after this field: 4 for "WAVE", 24 for the fmt chunk and 8
       for the data header make 36, so 36 + 44100 = 44136. */
    put32(file, 36 + data);
    fputs("WAVEfmt ", file);
    /* The fmt chunk body is 16 bytes, followed by format 1 (PCM) and 1 channel. */
    put32(file, 16);
    put16(file, 1);
    put16(file, 1);
    put32(file, RATE);
    /* Byte rate is the rate times 2 bytes per frame, 44100; then block align 2 and 16 bits per
       sample. */
    put32(file, RATE * 2);
    put16(file, 2);
    put16(file, 16);
    fputs("data", file);
    put32(file, data);
    /* The sample flips every 50 frames between 0x2000 and 0xe000 (-8192 as a signed 16-bit value),
       so one period is 100 frames, 220.5 Hz at 22050. */
    for (unsigned i = 0; i < frames; ++i) put16(file, (i / 50) % 2 ? 0x2000 : 0xe000);
    fclose(file);
}

/* A file that read_text cannot read gives NULL and so counts as not containing the part. */
static int file_contains(const char* path, const char* part) {
    char* text = read_text(path);
    const int found = text && strstr(text, part) != NULL;
    free(text);
    return found;
}

/* Counts non-overlapping matches by moving past each one; an unreadable file stops the loop at
   once and gives 0. */
static int occurrences(const char* path, const char* part) {
    char* text = read_text(path);
    int count = 0;
    for (const char* at = text; at && (at = strstr(at, part)) != NULL; at += strlen(part)) ++count;
    free(text);
    return count;
}

static void write_text(const char* path, const char* text) {
    FILE* file = fopen(path, "wb");
    if (!file) return;
    fputs(text, file);
    fclose(file);
}

/* A camera chasing the object "cart" at (30, 40, 0), and a ground; `sound` goes before the modules. */
static void write_world(const char* path, const char* sound) {
    /* snprintf cuts the text to the buffer, so a longer `sound` block would shorten the world
       rather than overrun. */
    char text[4096];
    snprintf(text, sizeof text,
             "BEGIN_DESIGN:\n"
             "CAMERA: eye\n\tLOCATION: 0 0 0\n\tAXIS_X: 1 0 0\n\tAXIS_Y: 0 1 0\n\tAXIS_Z: 0 0 1\n"
             "\tVIEW_FIELD: 60\n\tCULLING_DEPTH: 5000\n\tEYE_DISTANCE: 1\n\tTRACK: NO_TRACK\n\tCHASE: cart 0 0 0\n"
             "\tCHASE_TYPE: NO_CHASE\n\tCHASE_DISTANCE: 0\n"
             "\tPHYSICS: SPEED: 0 0 0 FORCE: 0 0 0 MAX_SPEED: 10 FRICTION: 3 ELASTICITY: 0.5 ROTATION: OBJECT_SPACE 0 0 0\n"
             "END_CAMERA: eye\n%s"
             "BEGIN_MODULE: main\n"
             "\tDYNAMIC: cart\n\t\tMODULE_NAME: cart\n\t\tFATHER: NONE\n\t\tTYPE: regular\n\t\tCONTROL: 7\n"
             "\t\tTRACK: NO_TRACK\n\t\tCHASE: NO_CHASE\n\t\tCHASE_TYPE: NO_CHASE\n\t\tCHASE_DISTANCE: 0\n"
             "\t\tPHYSICS: SPEED: 0 0 0 FORCE: 0 0 0 MAX_SPEED: 30 FRICTION: 3 ELASTICITY: 0.5 ROTATION: OBJECT_SPACE 0 0 0\n"
             "\t\tMATRIX:\n\t\t\t1 0 0\n\t\t\t0 1 0\n\t\t\t0 0 1\n\t\tLOCATION: 30 40 0\n\t\tSCALE: 1 1 1\n"
             "\tEND_OBJECT: cart\n"
             "\tPOLYGON: ground\n\t\tCOLOR: 50 50 50\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n\t\tROTATED: NO\n"
             "\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n\t\t\t0 0 -10 0 0 100\n\t\t\t1000 0 -10 0 0 100\n"
             "\t\t\t1000 500 -10 0 0 100\n\t\t\t0 500 -10 0 0 100\n"
             "END_MODULE: main\n"
             "BEGIN_MODULE: cart\n"
             "\tPOLYGON: body\n\t\tCOLOR: 200 0 0\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n\t\tROTATED: NO\n"
             "\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 3\n\t\t\t0 0 0 0 0 100\n\t\t\t1 0 0 0 0 100\n"
             "\t\t\t1 1 0 0 0 100\n"
             "END_MODULE: cart\n"
             "END_DESIGN:\n",
             sound);
    write_text(path, text);
}

/* Covers naming, lookup by entity, play, stop and play-all on sounds attached to the cart; it
   leaves them playing for the later steps. */
static void sounds_on_an_object(void) {
    write_wav("tone.wav");
    write_world("world.wld", "");
    /* The last argument 0 is the viewer mode named in the check; "." makes the current folder the
       world's folder. */
    check(Drovik_engine_load_world("world.wld", ".", "", 0) == 0, "the world loads in viewer mode");
    /* Only drovik.h is known here, so the cart is reached through the first camera's CHASE target
       instead of a lookup by name. */
    DROVIK_HANDLE cart = Drovik_camera_get_chased_object(Drovik_camera_get_first_camera());
    check(Drovik_object_is_object(cart, NULL) == 1, "the camera's chased object is the cart");
    /* Three loads of one file, each attached to the cart with reach 100; the names expected below
       show the unique endings the manager adds. */
    DROVIK_HANDLE first = Drovik_sound_load("tone.wav", cart, 100);
    DROVIK_HANDLE second = Drovik_sound_load("tone.wav", cart, 100);
    DROVIK_HANDLE third = Drovik_sound_load("tone.wav", cart, 100);
    check(first && second && third, "three loads of one file give three sounds");
    check(first && strcmp(Drovik_sound_get_sound_name(first), "tone") == 0, "the first is named tone");
    check(second && strcmp(Drovik_sound_get_sound_name(second), "tone_1") == 0, "the second is named tone_1");
    check(third && strcmp(Drovik_sound_get_sound_name(third), "tone_2") == 0, "the third is named tone_2");
    /* The lookup by entity answers with the earliest sound loaded on the cart, not the latest. */
    check(Drovik_sound_get_handle_using_entity(cart) == first, "the cart's first sound is found by the cart");
    /* The second play comes while the first is still going; both must return 0. */
    check(Drovik_sound_play(first, 1) == 0 && Drovik_sound_play(first, 1) == 0, "a sound plays twice");
    check(Drovik_sound_is_sound_playing(first) == 1, "it is playing");
    check(Drovik_sound_get_frequency(first) == RATE, "at the file's rate");
    /* No volume was ever set, so this is what a fresh play reads back. */
    check(Drovik_sound_get_volume(first) == 500, "at volume 500");
    check(Drovik_sound_update_listener() == 0, "the listener is updated");
    check(Drovik_sound_stop(first) == 0 && Drovik_sound_is_sound_playing(first) == 0, "stopped, it no longer plays");
    /* play_all_sounds reports success as 1, unlike play and stop, which report 0. */
    check(Drovik_sound_play_all_sounds() == 1, "every sound is played");
    check(Drovik_sound_is_sound_playing(first) == 1 && Drovik_sound_is_sound_playing(second) == 1 &&
              Drovik_sound_is_sound_playing(third) == 1,
          "each of them plays");
}

/* The world file's SOUND block names tone.wav, which is placed under Sounds in the world's folder,
   and the sound is attached to the group cart. */
static void sounds_saved_with_the_world(void) {
    mkdir("Sounds", 0755);
    write_wav("Sounds/tone.wav");
    write_world("editor.wld",
                "SOUND: tone\n\tOBJECT_TYPE: group\n\tOBJECT_NAME: cart\n\tFILE_NAME: tone.wav\nEND_SOUND: tone\n");
    /* Mode 4 is the editor mode named in the check; the save below runs on this world. */
    check(Drovik_engine_load_world("editor.wld", ".", "", 4) == 0, "a world with a SOUND block loads in editor mode");
    mkdir("saved", 0755);
    /* Saving into a fresh folder lets the check below see that the sound file was copied under
       saved/Sounds. */
    check(Drovik_engine_save("saved/saved.wld", NULL, 0) == 0, "the world is saved as text");
    /* The saved block's lines as the saver writes them: a blank before each "\r\n" and a "\r"
       before each tab. */
    const char* attached = "OBJECT_TYPE: group \r\n\r\tOBJECT_NAME: cart \r\n\r\tFILE_NAME: tone.wav \r\n\r";
    check(file_contains("saved/saved.wld", attached), "its sound block names the group it is attached to");
    check(file_contains("saved/Sounds/tone.wav", "RIFF"), "the sound file is copied under Sounds");
    /* Loading from "saved" reads the copied Sounds/tone.wav, so the copy has to be there for this
       to work. */
    check(Drovik_engine_load_world("saved.wld", "saved", "", 4) == 0, "the saved world loads again");
    mkdir("again", 0755);
    check(Drovik_engine_save("again/saved.wld", NULL, 0) == 0, "and is saved again");
    /* Exactly one match: the reload must neither drop the attachment nor write the block twice. */
    check(occurrences("again/saved.wld", attached) == 1, "with its sound still attached to the group");
}

/* After the engine closes, a looping unattached sound is left playing so that the process exit
   runs with a sound still on a channel. */
static void close_with_sounds_playing(void) {
    check(Drovik_engine_close() == 0, "the engine closes");
    DROVIK_HANDLE last = Drovik_sound_load("tone.wav", NULL, 0);
    check(last && Drovik_sound_play(last, 1) == 0, "a looping sound plays on to the exit");
}

static void without_the_library(void) {
    /* Flushing first keeps earlier stderr output out of the capture file. */
    fflush(stderr);
    /* The original stderr descriptor is kept so it can be restored after the capture. */
    const int kept = dup(2);
    /* The capture counts only if both the dup and the freopen worked. */
    const int caught = kept >= 0 && freopen(STDERR_FILE, "w", stderr) != NULL;
    write_wav("tone.wav");
    /* Two loads with a CD call between them: across all three calls the warning must appear only
       once. */
    const DROVIK_HANDLE sound = Drovik_sound_load("tone.wav", NULL, 0);
    const int track = Drovik_sound_CD_get_track();
    const DROVIK_HANDLE again = Drovik_sound_load("tone.wav", NULL, 0);
    /* Flushing before restoring makes sure any buffered warning reaches the capture file. */
    fflush(stderr);
    if (kept >= 0) {
        /* dup2 puts the original stderr back on descriptor 2, so later errors reach the console
           again. */
        dup2(kept, 2);
        close(kept);
    }
    check(caught, "stderr caught for the sound calls");
    check(sound == NULL && again == NULL, "loads give NULL");
    check(track == -1, "the CD track is -1");
    check(occurrences(STDERR_FILE, "Could not load the library fmod.dll,\nyou must have this dll in order to have "
                                   "sound capabilities") == 1,
          "one warning is shown");
}

/* The first export starts the library; no sound is ever loaded, so the exit runs with the device
   opened but unused. */
static void started_without_a_sound(void) {
    check(Drovik_sound_get_first() == NULL, "the library starts with no sound");
    /* -1 is the answer when the library is missing; any other track count means the started
       library answered. */
    check(Drovik_sound_CD_get_num_of_tracks() != -1, "and answers for its CD");
}

/* The default run keeps this order: the save step loads a new world over the first one, and the
   close step must come last. */
int main(int argc, char** argv) {
    if (argc > 1 && strcmp(argv[1], "--no-library") == 0) {
        without_the_library();
    } else if (argc > 1 && strcmp(argv[1], "--no-sound") == 0) {
        started_without_a_sound();
    } else {
        sounds_on_an_object();
        sounds_saved_with_the_world();
        close_with_sounds_playing();
    }
    printf("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
