// The tts_ setters, getters, live changes and reset, and the settings prefix. Setters check the
// handle before the value; getters check the caller's pointer before the handle.
#include "engine/runtime/interface/settings.h"

#include <cstring>

#include "engine/runtime/interface/instance_table.h"

namespace {

// Both ends of the speed, volume and pitch ranges are allowed, so speed 50 and 250 both pass.
constexpr uint16_t kMinSpeed = 50, kMaxSpeed = 250;
constexpr uint16_t kMaxVolume = 16;
constexpr uint16_t kMinPitch = 50, kMaxPitch = 400;
// An exclusive bound, unlike the maxima around it: voices run from 0 to 9, and the number indexes
// VoicePitchTable and VoiceSpeedTable directly.
constexpr uint16_t kVoiceCount = 10;
constexpr uint16_t kMaxChr = 2;

bool SpeedInRange(uint16_t v) { return v >= kMinSpeed && v <= kMaxSpeed; }
bool VolumeInRange(uint16_t v) { return v <= kMaxVolume; }
bool PitchInRange(uint16_t v) { return v >= kMinPitch && v <= kMaxPitch; }

// Reads one setting into the caller's variable: pointer, then handle.
template <typename Read>
TtsStatus GetSetting(TtsHandle handle, uint16_t* out, Read read) {
    if (out == nullptr) return TTS_ERR_INVALID_PARAMETER;
    // The shared pointer keeps the record alive through the read, even if tts_Close unlinks the
    // handle meanwhile. On either error the caller's variable keeps its old value.
    std::shared_ptr<EngineInstance> instance = AcquireInstance(handle);
    if (!instance) return TTS_ERR_INVALID_HANDLE;
    *out = read(*instance);
    return TTS_OK;
}

// Writes one setting: handle, then range.
template <typename Write>
TtsStatus SetSetting(TtsHandle handle, bool valid, Write write) {
    std::shared_ptr<EngineInstance> instance = AcquireInstance(handle);
    if (!instance) return TTS_ERR_INVALID_HANDLE;
    // The caller has already worked out valid, but it is reported only here, so a bad handle with
    // a bad value answers TTS_ERR_INVALID_HANDLE. The write functor runs only past this point and
    // may rely on the range.
    if (!valid) return TTS_ERR_INVALID_SETTING;
    write(*instance);
    return TTS_OK;
}

// The release store of the flag publishes the value: a reader that acquires the flag as 1 also
// sees v or a newer value. A second post before the first is taken overwrites it, so only the
// latest counts.
void Post(std::atomic<uint16_t>& value, std::atomic<uint8_t>& flag, uint16_t v) {
    value.store(v, std::memory_order_release);
    flag.store(1, std::memory_order_release);
}

// Appends ESC "[" number letter.
char* PutCommand(char* out, uint32_t number, char letter) {
    *out++ = 0x1B;
    *out++ = '[';
    // Ten digits hold the largest uint32_t, 4294967295.
    char digits[10];
    int n = 0;
    // The digits come out lowest first and are copied back in reverse: 180 is stored as 0, 8, 1
    // and written as "180". The body runs at least once, so zero still gives one digit.
    do {
        digits[n++] = char('0' + number % 10);
        number /= 10;
    } while (number != 0);
    while (n > 0) *out++ = digits[--n];
    *out++ = letter;
    // The position after the letter is returned, with no NUL written, so that calls can be
    // chained.
    return out;
}

}  // namespace

uint32_t WriteSettingsPrefix(char* destination, const EngineInstance& instance) {
    const uint16_t volume = instance.volume.load();
    char* out = destination;
    out = PutCommand(out, instance.voice.load(), 'V');
    // The command counts down from full volume: 16 gives 0, 10 gives 6 and 0 gives 16. A value
    // above 16 gives 0 instead of wrapping to a huge unsigned number.
    out = PutCommand(out, volume <= kMaxVolume ? kMaxVolume - volume : 0, 'a');
    out = PutCommand(out, instance.speed.load(), 'r');
    // Pitch is sent halved and rounded down, so 50 to 400 becomes 25 to 200, and 101 is sent as
    // 50.
    out = PutCommand(out, instance.pitch.load() / 2u, 'p');
    out = PutCommand(out, instance.contextMode.load(), 'X');
    out = PutCommand(out, instance.chr.load(), 'c');
    *out++ = '\n';
    return uint32_t(out - destination);
}

void BuildSettingsPrefix(const char* text, char* destination, const EngineInstance& instance) {
    const uint32_t prefix = WriteSettingsPrefix(destination, instance);
    // The text starts right after the newline of the prefix, and its own NUL ends the whole
    // string.
    std::strcpy(destination + prefix, text);
}

void PostSpeedChange(EngineInstance& instance, uint16_t speed) {
    Post(instance.pendingSpeed, instance.speedChangePending, speed);
}

void PostVolumeChange(EngineInstance& instance, uint16_t volume) {
    Post(instance.pendingVolume, instance.volumeChangePending, volume);
}

void PostPitchChange(EngineInstance& instance, uint16_t pitch) {
    Post(instance.pendingPitch, instance.pitchChangePending, pitch);
}

extern "C" {

TTS_API TtsStatus tts_GetVoice(TtsHandle handle, uint16_t* voice) {
    return GetSetting(handle, voice, [](const EngineInstance& i) { return i.voice.load(); });
}

TTS_API TtsStatus tts_SetVoice(TtsHandle handle, uint16_t voice) {
    // Nothing is posted to a running worker; the voice reaches texts prepared after this call,
    // through their prefix.
    return SetSetting(handle, voice < kVoiceCount, [voice](EngineInstance& i) {
        i.voice.store(voice);
        // A new voice replaces pitch and speed with its own defaults, so a caller who wants other
        // values must set them after the voice.
        i.pitch.store(VoicePitchTable[voice]);
        i.speed.store(VoiceSpeedTable[voice]);
    });
}

TTS_API TtsStatus tts_GetSpeed(TtsHandle handle, uint16_t* speed) {
    return GetSetting(handle, speed, [](const EngineInstance& i) { return i.speed.load(); });
}

TTS_API TtsStatus tts_SetSpeed(TtsHandle handle, uint16_t speed) {
    return SetSetting(handle, SpeedInRange(speed), [speed](EngineInstance& i) { i.speed.store(speed); });
}

TTS_API TtsStatus tts_GetVolume(TtsHandle handle, uint16_t* volume) {
    return GetSetting(handle, volume, [](const EngineInstance& i) { return i.volume.load(); });
}

TTS_API TtsStatus tts_SetVolume(TtsHandle handle, uint16_t volume) {
    return SetSetting(handle, VolumeInRange(volume), [volume](EngineInstance& i) { i.volume.store(volume); });
}

TTS_API TtsStatus tts_GetPitch(TtsHandle handle, uint16_t* pitch) {
    return GetSetting(handle, pitch, [](const EngineInstance& i) { return i.pitch.load(); });
}

TTS_API TtsStatus tts_SetPitch(TtsHandle handle, uint16_t pitch) {
    return SetSetting(handle, PitchInRange(pitch), [pitch](EngineInstance& i) { i.pitch.store(pitch); });
}

TTS_API TtsStatus tts_GetCtx(TtsHandle handle, uint16_t* ctx) {
    return GetSetting(handle, ctx, [](const EngineInstance& i) {
        // Callers see only 0 or 1, while the field holds the mode number that goes into the
        // prefix.
        return uint16_t(i.contextMode.load() == kContextModeIntelligent ? 1 : 0);
    });
}

TTS_API TtsStatus tts_SetCtx(TtsHandle handle, uint16_t ctx) {
    return SetSetting(handle, ctx <= 1, [ctx](EngineInstance& i) {
        i.contextMode.store(ctx == 1 ? kContextModeIntelligent : 0);
    });
}

TTS_API TtsStatus tts_GetChr(TtsHandle handle, uint16_t* chr) {
    return GetSetting(handle, chr, [](const EngineInstance& i) { return i.chr.load(); });
}

TTS_API TtsStatus tts_SetChr(TtsHandle handle, uint16_t chr) {
    return SetSetting(handle, chr <= kMaxChr, [chr](EngineInstance& i) { i.chr.store(chr); });
}

TTS_API TtsStatus tts_ChangeSpeed(TtsHandle handle, uint16_t speed) {
    return SetSetting(handle, SpeedInRange(speed), [speed](EngineInstance& i) {
        // The stored value serves the prefixes of later texts, and the post reaches the text being
        // spoken. When idle, the store is enough, since tts_Speak clears the pending flags before
        // it starts a worker.
        i.speed.store(speed);
        if (i.speaking.load()) PostSpeedChange(i, speed);
    });
}

TTS_API TtsStatus tts_ChangeVolume(TtsHandle handle, uint16_t volume) {
    return SetSetting(handle, VolumeInRange(volume), [volume](EngineInstance& i) {
        i.volume.store(volume);
        if (i.speaking.load()) PostVolumeChange(i, volume);
    });
}

TTS_API TtsStatus tts_ChangePitch(TtsHandle handle, uint16_t pitch) {
    return SetSetting(handle, PitchInRange(pitch), [pitch](EngineInstance& i) {
        i.pitch.store(pitch);
        if (i.speaking.load()) PostPitchChange(i, pitch);
    });
}

TTS_API TtsStatus tts_Reset(TtsHandle handle) {
    // With no value to check, only a bad handle can fail.
    return SetSetting(handle, true, [](EngineInstance& i) {
        i.contextMode.store(0);
        i.volume.store(16);
        i.voice.store(0);
        i.chr.store(TTS_CHR_NORMAL);
        i.pitch.store(VoicePitchTable[0]);
        i.speed.store(VoiceSpeedTable[0]);
        if (i.speaking.load()) {
            // Only pitch, volume and speed can change in running speech; voice, context mode and
            // chr wait for the next prepared text.
            PostPitchChange(i, VoicePitchTable[0]);
            PostVolumeChange(i, 16);
            PostSpeedChange(i, VoiceSpeedTable[0]);
        } else {
            // With nothing speaking, changes still pending are dropped so that they cannot
            // override the defaults just stored.
            i.speedChangePending.store(0);
            i.volumeChangePending.store(0);
            i.pitchChangePending.store(0);
        }
    });
}

}  // extern "C"
