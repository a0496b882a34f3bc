// The in-band command table of the escape parser: the limits and defaults of each command letter,
// its effect on the current VoiceSettings and the frame flags, and its forwarded form in the
// CommandRing (ESC, letter, count n, n argument bytes).
#include <algorithm>

#include "engine/core/engine_context.h"
#include "engine/runtime/input/escape_parser.h"

namespace {

// Carries out one parsed command in two steps: ApplyCommand checks the numbers, updates the
// current settings or frame flags and collects argument bytes in a Forward, then
// ExecuteEscapeCommand writes these to the CommandRing. Current settings therefore change at once,
// while the forwarded form travels in order with the text around it. H, S and w act here only and
// send nothing.
constexpr uint8_t kEsc = 0x1B;

// Highest speed index at each skim level.
constexpr int32_t SpeedCapByLevel[10] = {25, 20, 16, 13, 13, 13, 13, 13, 13, 13};
// Upper bound of each of the 22 parameter bytes of the l command.
constexpr uint8_t VoiceParameterLimits[22] = {80,  80,  80,  80,  80,  80,  80,  80,  80,  255, 255,
                                              255, 255, 204, 204, 204, 255, 255, 31,  15,  15,  127};

// Option number p (1..16) selects bit p - 1.
constexpr uint32_t OptionBit(int32_t option) { return uint32_t{1} << (option - 1); }

// The bits of the numbers that name options 1..highest; other numbers are ignored.
uint32_t OptionBits(const EscapeCommand& command, int32_t highest) {
    uint32_t bits = 0;
    for (int i = 0; i < command.count; ++i) {
        const int32_t option = command.numbers[i];
        // Omitted numbers (-1) and 0 fail the test, which also keeps the shift in OptionBit within
        // range. Numbers 1 and 3 give binary 101.
        if (option >= 1 && option <= highest) bits |= OptionBit(option);
    }
    return bits;
}

// The first number, or `omitted` when it was not written.
int32_t FirstOr(const EscapeCommand& command, int32_t omitted) {
    return command.count > 0 && command.numbers[0] >= 0 ? command.numbers[0] : omitted;
}

// The default applies when the number was not reached. After a ";" the parser starts the next
// number at 0, so "5;" yields 0 here for index 1, not `omitted`.
int32_t NumberOr(const EscapeCommand& command, int index, int32_t omitted) {
    return command.count > index && command.numbers[index] >= 0 ? command.numbers[index] : omitted;
}

// skimLevel indexes the table, so it must stay within 0..9; command f clamps it to that.
int32_t CapForSkim(int32_t speedIndex, int32_t skimLevel) {
    return skimLevel != 0 ? std::min(speedIndex, SpeedCapByLevel[skimLevel]) : speedIndex;
}

// The forwarded form being built.
struct Forward {
    uint8_t bytes[EscapeParserState::kMaxNumbers] = {};
    int count = 0;
    bool send = true;

    // Has no bounds check: the longest form, that of i, adds four bytes.
    void Add(int32_t value) { bytes[count++] = static_cast<uint8_t>(value); }
    // Low byte first, the order in which stage 1 puts the option set together again.
    void Add16(uint32_t value) {
        Add(static_cast<int32_t>(value & 0xFF));
        Add(static_cast<int32_t>((value >> 8) & 0xFF));
    }
};

// Needed by w, which forwards nothing: the stage records would otherwise keep their earlier
// values.
void CopySettingsToRecords(EngineContext& ctx) {
    const VoiceSettings& v = ctx.voiceSettings;
    for (StageRecord& r : ctx.stageRecords) {
        r.inputMode = v.inputMode;
        r.phraseBoundary = v.phraseBoundary;
        r.speedIndex = v.speedIndex;
        r.pitch = v.pitch;
        r.attenuation = v.attenuation;
        r.skimLevel = v.skimLevel;
        r.optionsN = v.optionsN;
        r.optionsA = v.optionsA;
        r.voice = v.voice;
    }
}

void RestoreVoiceDefaults(EngineContext& ctx) {
    // A default-constructed VoiceSettings supplies the values. Fields are copied one by one, so
    // parameterBytes set by l survive.
    const VoiceSettings defaults;
    VoiceSettings& v = ctx.voiceSettings;
    v.inputMode = defaults.inputMode;
    v.phraseBoundary = defaults.phraseBoundary;
    v.speedIndex = defaults.speedIndex;
    v.wordsPerMinute = defaults.wordsPerMinute;
    v.pitch = defaults.pitch;
    v.attenuation = defaults.attenuation;
    v.skimLevel = defaults.skimLevel;
    v.optionsN = defaults.optionsN;
    v.optionsA = defaults.optionsA;
    v.voice = defaults.voice;
    CopySettingsToRecords(ctx);
}

// Applies the command; false when it is invalid. `out` receives the forwarded arguments.
bool ApplyCommand(EngineContext& ctx, const EscapeCommand& c, Forward& out) {
    VoiceSettings& v = ctx.voiceSettings;
    // Each case checks its numbers before it writes anything, so a rejected command leaves
    // settings and flags as they were.
    switch (c.letter) {
    case 'A':
        v.optionsA |= OptionBits(c, 7);
        // The whole resulting set is forwarded, not the change. From an empty set, options 6 and 7
        // give 0x60, sent as 0x60, 0.
        out.Add16(v.optionsA);
        return true;
    case 'D':
        v.optionsA &= ~OptionBits(c, 7);
        // Sends what remains after the removal; stage 1 replaces its own copy with it, just as for
        // A.
        out.Add16(v.optionsA);
        return true;
    case 'N':
        v.optionsN |= OptionBits(c, 16);
        out.Add16(v.optionsN);
        return true;
    case 'F':
        v.optionsN &= ~OptionBits(c, 16);
        out.Add16(v.optionsN);
        return true;
    case 'C':
        if (c.count > 0) return false;
        ctx.holdOutput = 0;
        return true;
    case 'H':
        if (c.count > 0) return false;
        ctx.holdOutput = 1;
        out.send = false;
        return true;
    case 'I':
    case 'P': {
        if (c.count > 1) return false;
        const int32_t value = FirstOr(c, c.letter == 'I' ? 0 : 1);
        if (value > 1) return false;
        (c.letter == 'I' ? v.inputMode : v.phraseBoundary) = value;
        out.Add(value);
        return true;
    }
    case 'S':
        if (c.count > 0) return false;
        ctx.resetRequested = 1;
        out.send = false;
        return true;
    case 'V':
        if (c.count > 1) return false;
        v.voice = std::min(FirstOr(c, 0), 9);
        out.Add(v.voice);
        return true;
    case 'a':
        if (c.count > 1) return false;
        v.attenuation = std::min(FirstOr(c, 0), 16);
        out.Add(v.attenuation);
        return true;
    case 'c': {
        if (c.count > 1) return false;
        const int32_t quality = FirstOr(c, 0);
        // Out of range falls back to 0 instead of the nearest limit: 3 gives 0, not 2.
        out.Add(quality <= 2 ? quality : 0);
        return true;
    }
    case 'f':
        if (c.count > 1) return false;
        v.skimLevel = std::min(FirstOr(c, 0), 9);
        // Only ever lowers the speed. Level 3 takes 20 down to 13, and a later level 0 leaves it
        // at 13.
        v.speedIndex = std::min(v.speedIndex, SpeedCapByLevel[v.skimLevel]);
        out.Add(v.skimLevel);
        out.Add(v.speedIndex);
        return true;
    case 'g':
    case 's':
        if (c.count > 1) return false;
        // A written 0 is raised to 1; only an omitted number gives 100.
        out.Add(std::clamp(FirstOr(c, 100), 1, 255));
        return true;
    case 'i':
        if (c.count > 4) return false;
        // Without a first number a single 1 is sent. Otherwise up to four bytes go out, which
        // FillCommandNode packs low byte first: 5;1 becomes 261.
        if (FirstOr(c, -1) < 0) {
            out.Add(1);
        } else {
            for (int k = 0; k < c.count; ++k) out.Add(c.numbers[k]);
        }
        return true;
    case 'l': {
        if (c.count > 2) return false;
        const int32_t index = FirstOr(c, -1);
        if (index < 0 || index > 21) return false;
        // The limit depends on the index: 40 for index 18 is cut to 31.
        const int32_t value = std::min(NumberOr(c, 1, VoiceParameterDefaults[index]),
                                       int32_t{VoiceParameterLimits[index]});
        v.parameterBytes[index] = static_cast<uint8_t>(value);
        out.Add(index);
        out.Add(value);
        return true;
    }
    case 'p': {
        if (c.count > 1) return false;
        const int32_t value = std::clamp(FirstOr(c, 42), 25, 200);
        // The setting holds twice the number, but the number itself is forwarded, since the
        // doubled value can reach 400 and would not fit a byte.
        v.pitch = 2 * value;
        out.Add(value);
        return true;
    }
    case 'r': {
        if (c.count > 1) return false;
        int32_t wpm = FirstOr(c, 0);
        if (wpm == 0) {
            wpm = 150;
        } else if (wpm < 50) {
            wpm = 50;
        }
        v.wordsPerMinute = wpm;
        // Rounds to the nearest step of 8 above 50: 150 gives 104 >> 3 = 13, 50 gives 0. The inner
        // limit matters at the top, where 255 would give 26. wordsPerMinute keeps the rate before
        // any skim cap.
        v.speedIndex = CapForSkim(std::min((wpm - 46) >> 3, 25), v.skimLevel);
        out.Add(v.speedIndex);
        return true;
    }
    case 't': {
        if (c.count > 3) return false;
        const int32_t tone = NumberOr(c, 0, 0);
        if (tone > 9) return false;
        // All three arguments are sent even when omitted, because FillCommandNode tells the
        // command forms apart by their count.
        out.Add(tone);
        out.Add(std::clamp(NumberOr(c, 1, 100), 1, 255));
        out.Add(std::clamp(NumberOr(c, 2, 50), 30, 243));
        return true;
    }
    case 'v':
        if (c.count > 1) return false;
        v.speedIndex = CapForSkim(std::min(FirstOr(c, 13), 25), v.skimLevel);
        // Worked out from the capped index, so both fields agree: 13 gives 154, 25 gives 250.
        v.wordsPerMinute = 8 * v.speedIndex + 50;
        out.Add(v.speedIndex);
        return true;
    case 'w':
        if (c.count > 0) return false;
        RestoreVoiceDefaults(ctx);
        out.send = false;
        return true;
    case 'x':
        if (c.count > 0) return false;
        ctx.holdOutput = 0;
        // Set here at once, while the x itself still travels through the ring.
        ctx.flushPending = 1;
        return true;
    default:
        return false;  // X, e and every other letter mean nothing here
    }
}

}  // namespace

bool ExecuteEscapeCommand(EngineContext& ctx, const EscapeCommand& command) {
    Forward out;
    if (!ApplyCommand(ctx, command, out)) return false;
    if (!out.send) return true;
    CommandRing& ring = ctx.commandRing;
    // The 3 covers ESC, letter and count. A partly written command would make stage 1 take
    // following text as its arguments. The settings have already been applied by now.
    if (ring.FreeSpace() < static_cast<uint32_t>(out.count) + 3) return true;  // dropped whole
    ring.Put(kEsc);
    ring.Put(command.letter);
    ring.Put(static_cast<uint8_t>(out.count));
    for (int k = 0; k < out.count; ++k) ring.Put(out.bytes[k]);
    return true;
}
