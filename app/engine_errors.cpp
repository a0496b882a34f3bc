// The application's table of engine error messages.
#include "app/engine_errors.h"

namespace {

// Texts of the codes -1000 to -1017, in order.
constexpr const char* kEngineErrorTexts[] = {
    "TTS Invalid Handle!",
    "Output Device Busy!",
    "Max. No. of TTS Engines Opened!",
    "WaveOut Buffer allocation failed!",
    "WaveOutOpen() failed!",
    "Invalid Sample Rate!",
    "Invalid Sample Format!",
    "Wave out problem!",
    "Invalid file handle!",
    "Invalid header format!",
    "Write error!",
    "Invalid setting!",
    "Invalid callback type!",
    "Invalid parameter!",
    "Out of memory!",
    "Not Waveout Device!",
    "Create Thread Failed!",
    "Not Enough Space in Buffer!",
};
constexpr int kFirstCode = TTS_ERR_INVALID_HANDLE;
// Counted from the array, so a text added at its end widens the accepted range by itself.
constexpr int kTextCount = int(sizeof kEngineErrorTexts / sizeof kEngineErrorTexts[0]);

}  // namespace

QString EngineErrorText(TtsStatus code) {
    // Codes run downwards while indexes run upwards: -1000 gives 0 and -1017 gives 17, the last
    // text. A code of 0 gives -1000 and a code of -1018 gives 18, and both fall through to the
    // unknown text.
    const int index = kFirstCode - int(code);
    if (index < 0 || index >= kTextCount) return QStringLiteral("Unknown error!");
    return QString::fromLatin1(kEngineErrorTexts[index]);
}
