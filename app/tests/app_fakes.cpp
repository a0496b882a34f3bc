// The fakes of the widget tests.
#include "app/tests/app_fakes.h"

#include <algorithm>

// Scripted answers for the widget tests. Calls that go through Record are logged in order, and the
// bare call name then picks a status from the failing table, or TTS_OK when it is not there;
// settings such as the pitch are stored before that, so they change even when the answer is a
// failure. Open counts its failures down instead. Prompts take their answers from the front of a
// queue, and the word services work on one sorted vector of upper-case words.
TtsStatus FakeEngine::Record(const char* name) {
    calls << QString::fromLatin1(name);
    const auto f = failing.find(name);
    return f != failing.end() ? f->second : TTS_OK;
}

TtsStatus FakeEngine::Record(const char* name, int value) {
    calls << QStringLiteral("%1 %2").arg(QString::fromLatin1(name)).arg(value);
    // The lookup leaves the value out: an entry for "SetPitch" answers for every pitch, although
    // the log says "SetPitch 85".
    const auto f = failing.find(name);
    return f != failing.end() ? f->second : TTS_OK;
}

TtsStatus FakeEngine::Open(int32_t device, uint32_t format, TtsHandle* handle) {
    calls << QStringLiteral("Open %1 %2").arg(device).arg(format, 0, 16);
    // With openFailures at 2, two calls fail and leave handle and openedDevice untouched; the
    // third succeeds.
    if (openFailures > 0) {
        --openFailures;
        return openFailure;
    }
    openedDevice = device;
    *handle = 7;
    return TTS_OK;
}

TtsStatus FakeEngine::Speak(TtsHandle, const char* text) {
    spoken = text;
    return Record("Speak");
}

TtsStatus FakeEngine::Reset(TtsHandle) {
    voice = 0;
    ctx = 0;
    pitch = 85;
    speed = 150;
    volume = 16;
    return Record("Reset");
}

TtsStatus FakeEngine::SetVoice(TtsHandle, uint16_t v) {
    static constexpr uint16_t kPitch[10] = {85, 50, 125, 73, 129, 89, 117, 203, 208, 152};
    static constexpr uint16_t kSpeed[10] = {150, 150, 150, 150, 150, 120, 150, 150, 150, 150};
    voice = v;
    // Both tables have ten entries, so v must be 0 to 9; voice 5 gives pitch 89 and speed 120.
    pitch = kPitch[v];
    speed = kSpeed[v];
    return Record("SetVoice", v);
}

TtsStatus FakeEngine::CallBack(TtsHandle, EndOfSpeechCallback callback, uintptr_t data) {
    endCallback = callback;
    endData = data;
    return Record("CallBack");
}

bool FakePrompts::AskYesNo(QWidget*, const QString&, const QString& text) {
    questions << text;
    if (answers.empty()) return true;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

QString FakePrompts::SaveFileName(QWidget*, const QString& initialPath, const QString&) {
    saveStarts << initialPath;
    if (saveNames.empty()) return QString();
    const QString name = saveNames.front();
    saveNames.pop_front();
    return name;
}

ManagerServices::SpeakResult FakeServices::Speak(const QByteArray& text, QByteArray* out) {
    std::lock_guard<std::mutex> guard(lock);
    spoken << text;
    // Filled in whatever speakResult says, busy answers included.
    if (out != nullptr) *out = transcription;
    return speakResult;
}

int FakeServices::FindWord(const QByteArray& word) {
    const QByteArray upper = word.toUpper();
    for (size_t i = 0; i < words.size(); ++i)
        if (words[i].first == upper) return int(i);
    return -1;
}

ManagerServices::AddResult FakeServices::AddWord(const QByteArray& word, const QByteArray& pronunciation) {
    // A scripted refusal returns before the words or the modified mark change.
    if (addResult != AddResult::Added) return addResult;
    const int at = FindWord(word);
    if (at >= 0) words[size_t(at)].second = pronunciation;
    else words.emplace_back(word.toUpper(), pronunciation);
    // Sorting can move entries, so an index taken before an add may point at another word after
    // it.
    std::sort(words.begin(), words.end());
    modified = true;
    return AddResult::Added;
}

void FakeServices::DeleteWord(const QByteArray& word) {
    const int at = FindWord(word);
    if (at >= 0) words.erase(words.begin() + at);
    modified = true;
}

bool FakeServices::Entry(int i, QByteArray* word, QByteArray* pronunciation) {
    if (i < 0 || i >= int(words.size())) return false;
    *word = words[size_t(i)].first;
    *pronunciation = words[size_t(i)].second;
    return true;
}
