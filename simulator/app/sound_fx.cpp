// Unit SoundFx: the simulator's sound effects on fixed channels of the sound library.
#include "app/sound_fx.h"

#include <cmath>
#include <mutex>
#include <random>

#include "app/fmod_errors.h"
#include "app/qt_message_box.h"
#include "app/sim_space.h"
#include "app/sim_state.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "train/brake.h"

// Drives the simulator's sounds through the FMOD sound library. SoundInit checks the library
// version, picks the driver and output and starts the library. SoundStart then loads each sample
// from the root's sounds folder, using SoundRunFile for the running sound, and starts the looping
// running and compressor sounds. SoundUpdate is called with the current speed and throttle: it
// sets the rail-joint and running pitches, now and then starts a chatter and follows the brake
// flow. The sample handles and the running sound's base frequency stay in this file until
// SoundClose shuts the library and clears them, while SoundStopAll and SoundRestart silence and
// resume channels without reloading.
std::string SoundRunFile;
// Built by SoundInit: one driver name per line, then the output the library ended with.
std::string SoundDriverList;

namespace {

// Ceiling RoundedFrequency clamps every requested frequency to.
constexpr int kMaxFrequency = 705600;

// Sample handles; 0 means none is loaded, which PlayOn treats as nothing to play and LoadSample as
// nothing to free.
FSOUND_SAMPLE RunSample = 0;
FSOUND_SAMPLE CompressorSample = 0;
FSOUND_SAMPLE RailJointSample = 0;
FSOUND_SAMPLE ChatterSample = 0;
FSOUND_SAMPLE ReleaseSample = 0;
FSOUND_SAMPLE HornSample = 0;
// The running channel's frequency as read right after SoundStart started it; notch offsets are
// added to this.
int RunBaseFrequency = 0;
// When set through SoundSetRandom, it replaces SimRandom for the sound choices.
TSoundRandom SoundRandom = nullptr;

// Shows the library's pending error, if any; after the driver and output choices it only reports
// and does not stop SoundInit.
void ShowLastError()
{
    if (const int code = FSOUND_GetError(); code != FMOD_ERR_NONE)
        ShowMessage(std::string("Error: ") + FMOD_ErrorString(code));
}

// A number in 0..range-1, so range must be positive: from the installed SoundRandom when there is
// one, else from SimRandom under SimLock because the simulation shares that generator.
int Random(int range)
{
    if (SoundRandom)
        return SoundRandom(range);
    std::lock_guard guard(SimLock);
    return std::uniform_int_distribution<int>(0, range - 1)(SimRandom);
}

// Rounds half to even (banker's rounding), kept within the library's frequency range.
int RoundedFrequency(double value)
{
    // Zero, negative and NaN values all fail this test and give 0.
    if (!(value > 0.0))
        return 0;
    if (value >= kMaxFrequency)
        return kMaxFrequency;
    return static_cast<int>(std::nearbyint(value));
}

// Offset of the running sound over its base for a notch; -1 for a notch outside 0..8.
int NotchOffset(double throttle)
{
    static const int offsets[] = {0, 3500, 4250, 5000, 6500, 8000, 9500, 11000, 12500};
    // The negated test also rejects NaN; the window keeps nearbyint within 0..8, e.g. 8.4 gives
    // notch 8 and -0.4 gives notch 0.
    if (!(throttle > -0.5 && throttle < 8.5))
        return -1;
    const int notch = static_cast<int>(std::nearbyint(throttle));
    return notch >= 0 && notch <= 8 ? offsets[notch] : -1;
}

// A missing sample (0) is skipped, so a failed load leaves the channel silent; the volume is set
// after the sound starts on that channel.
void PlayOn(int channel, FSOUND_SAMPLE sample, int volume)
{
    if (sample == 0)
        return;
    FSOUND_PlaySound(channel, sample);
    FSOUND_SetVolume(channel, volume);
}

}  // namespace

bool SoundInit()
{
    const float version = FSOUND_GetVersion();
    // Comparing with 3.29999 rather than 3.3 lets a version of 3.3 pass: as a float it is about
    // 3.2999999523, which is below the double 3.3.
    if (version < 3.29999) {
        ShowMessage("Error: You are using FMOD version " + plat_format("%.3g", version) +
                         "." + "\r" + "You should be using version " + "3.3");
        return false;
    }
    SoundDriverList = "Your sound driver list: \r";
    const int drivers = FSOUND_GetNumDrivers();
    for (int i = 0; i < drivers; i++) {
        const char* name = FSOUND_GetDriverName(i);
        SoundDriverList += std::string(name ? name : "") + "\r";
    }
    FSOUND_SetDriver(0);
    ShowLastError();
    FSOUND_SetOutput(FSOUND_OUTPUT_DSOUND);
    ShowLastError();
    // A library that settled on none of these three outputs leaves the sound unavailable.
    switch (FSOUND_GetOutput()) {
    case FSOUND_OUTPUT_WINMM:
        SoundDriverList += "or Windows Multimedia Waveout Driver";
        break;
    case FSOUND_OUTPUT_DSOUND:
        SoundDriverList += "or DirectX Driver";
        break;
    case FSOUND_OUTPUT_A3D:
        SoundDriverList += "or A3D Driver";
        break;
    default:
        SoundDriverList += "No Sound Driver!";
        return false;
    }
    FSOUND_SetMixer(FSOUND_MIXER_QUALITY_AUTODETECT);
    // The error code is fetched before the message boxes are shown, and the library is closed
    // again so nothing stays half started.
    if (!FSOUND_Init(44100, 64, 0)) {
        const int code = FSOUND_GetError();
        ShowMessage("Error: Initializing sound card");
        ShowMessage(FMOD_ErrorString(code));
        FSOUND_Close();
        return false;
    }
    return true;
}

// Loads root\sounds\file into handle as a looping 2D sample. On failure the handle is 0, the error
// is shown and sound is switched off in SimState under SimLock.
bool LoadSample(FSOUND_SAMPLE& handle, const std::string& file)
{
    std::string root;
    {
        std::lock_guard guard(SimLock);
        root = SimState.paths.root;
    }
    // A reload replaces the sample, so starting again does not pile up samples.
    if (handle != 0)
        FSOUND_Sample_Free(handle);
    const std::string path = root + "\\sounds\\" + file;
    handle = FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), FSOUND_2D, 0);
    if (handle == 0) {
        ShowMessage(ShownPath(path) + "\r" + "Error: " + FMOD_ErrorString(FSOUND_GetError()));
        std::lock_guard guard(SimLock);
        SimState.soundOn = false;
        return false;
    }
    FSOUND_Sample_SetLoopMode(handle, FSOUND_LOOP_NORMAL);
    return true;
}

void SoundStart()
{
    LoadSample(RunSample, SoundRunFile);
    PlayOn(chRunning, RunSample, 255);
    // Read after PlayOn, so the base is the frequency of the running sample as it plays.
    RunBaseFrequency = FSOUND_GetFrequency(chRunning);
    LoadSample(CompressorSample, "compressor.wav");
    PlayOn(chCompressor, CompressorSample, 100);
    // The rail-joint and release samples are only loaded here; SoundUpdate starts them when
    // needed.
    LoadSample(RailJointSample, "track_gap_slow.wav");
    LoadSample(ReleaseSample, "BP_release.wav");
    // The horn sounds once per press, so the loop that LoadSample set is turned off again.
    if (LoadSample(HornSample, "BR_horn1.wav"))
        FSOUND_Sample_SetLoopMode(HornSample, FSOUND_LOOP_OFF);
}

void SoundRestart()
{
    PlayOn(chRunning, RunSample, 255);
    PlayOn(chCompressor, CompressorSample, 100);
}

void SoundUpdate(const TSimSlot& speed, const TSimSlot& throttle)
{
    if (speed.value > 3.0) {
        if (!FSOUND_IsPlaying(chRailJoint))
            PlayOn(chRailJoint, RailJointSample, 160);
        // The pitch rises with speed: at speed 12.345 the value is 9234.5, which rounds half to
        // even to 9234.
        FSOUND_SetFrequency(chRailJoint, RoundedFrequency(speed.value * 100.0 + 8000.0));
    } else {
        FSOUND_StopSound(chRailJoint);
    }

    const int offset = NotchOffset(throttle.value);
    // A throttle outside the notches sets frequency 0 on the running channel; notch 3 over a base
    // of 22050 gives 27050.
    FSOUND_SetFrequency(chRunning, offset < 0 ? 0 : RoundedFrequency(RunBaseFrequency + offset));

    // About one call in 55 tries a chatter, only while none is playing. Random(4)+1 picks
    // chat1.wav to chat4.wav, each loaded over the previous chatter sample.
    if (Random(55) == 1 && !FSOUND_IsPlaying(chChatter)) {
        const std::string file = "chat" + std::to_string(Random(4) + 1) + ".wav";
        if (LoadSample(ChatterSample, file)) {
            FSOUND_Sample_SetLoopMode(ChatterSample, FSOUND_LOOP_OFF);
            PlayOn(chChatter, ChatterSample, 50);
        }
    }

    double flow;
    {
        std::lock_guard guard(SimLock);
        flow = Brake.FLOW.value;
    }
    // A negative brake flow keeps the release sound looping until the flow stops being negative.
    if (flow < 0.0) {
        if (!FSOUND_IsPlaying(chRelease))
            PlayOn(chRelease, ReleaseSample, 100);
    } else {
        FSOUND_StopSound(chRelease);
    }
}

void SoundHorn()
{
    // A press while the horn still sounds does not restart it.
    if (!FSOUND_IsPlaying(chHorn))
        PlayOn(chHorn, HornSample, 255);
}

void SoundStopAll()
{
    for (int channel : {chRunning, chCompressor, chRailJoint, chChatter, chRelease, chHorn})
        FSOUND_StopSound(channel);
}

// The handles are zeroed after the close so that a later LoadSample does not free a sample the
// close already released.
void SoundClose()
{
    FSOUND_Close();
    // Closing frees every sample.
    RunSample = CompressorSample = RailJointSample = ChatterSample = ReleaseSample = HornSample = 0;
    RunBaseFrequency = 0;
}

void SoundSetRandom(TSoundRandom random)
{
    SoundRandom = random;
}
