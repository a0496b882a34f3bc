// EngineManagerServices: the manager's services, straight onto the engine library's table.
#include <QFile>

#include "app/manager_services.h"

namespace {

// Passes each request on to the function table services_ and turns its plain C results into the
// types the dialogs use: nonzero integers into bool, status codes into enums, filled char buffers
// into Qt strings. Only the silence test and speaking use handle_; the dictionary calls take no
// handle.
constexpr uint32_t kTranscriptionBytes = 512;
constexpr uint32_t kPathBytes = 256;

}  // namespace

bool EngineManagerServices::IsSilent() { return services_.isSilent(handle_) != 0; }

ManagerServices::SpeakResult EngineManagerServices::Speak(const QByteArray& text, QByteArray* transcription) {
    char out[kTranscriptionBytes] = {};
    const int result = services_.speak(handle_, text.constData(), out, sizeof out);
    // The engine gets the buffer even when the caller passes null and wants no transcription. The
    // copy ends at the first zero byte.
    if (transcription != nullptr) *transcription = QByteArray(out);
    switch (result) {
        case TTS_MANAGER_SPOKEN: return SpeakResult::Spoken;
        case TTS_MANAGER_ENGINE_BUSY: return SpeakResult::EngineBusy;
        case TTS_MANAGER_DEVICE_BUSY: return SpeakResult::DeviceBusy;
        default: return SpeakResult::Failed;
    }
}

int EngineManagerServices::FindWord(const QByteArray& word) { return services_.findWord(word.constData()); }

ManagerServices::AddResult EngineManagerServices::AddWord(const QByteArray& word, const QByteArray& pronunciation) {
    switch (services_.addWord(word.constData(), pronunciation.constData())) {
        case TTS_LEXICON_ADDED: return AddResult::Added;
        case TTS_LEXICON_FULL: return AddResult::Full;
        default: return AddResult::Failed;
    }
}

void EngineManagerServices::DeleteWord(const QByteArray& word) { services_.deleteWord(word.constData()); }

int EngineManagerServices::WordCount() { return services_.wordCount(); }

bool EngineManagerServices::Entry(int i, QByteArray* word, QByteArray* pronunciation) {
    char w[TTS_LEXICON_FIELD_MAX + 1] = {};
    char p[TTS_LEXICON_FIELD_MAX + 1] = {};
    // Returns before the outputs are written, so the caller's strings keep their old contents when
    // there is no entry.
    if (services_.entry(i, w, p) == 0) return false;
    *word = QByteArray(w);
    *pronunciation = QByteArray(p);
    return true;
}

void EngineManagerServices::Hold(bool hold) { services_.hold(hold ? 1 : 0); }
void EngineManagerServices::Reload() { services_.reload(); }
bool EngineManagerServices::IsModified() { return services_.isModified() != 0; }

QString EngineManagerServices::Path() {
    char path[kPathBytes] = {};
    services_.path(path, sizeof path);
    // The counterpart of encodeName in SetPath, so a path with non-ASCII characters keeps its
    // meaning in both directions.
    return QFile::decodeName(path);
}

bool EngineManagerServices::PathIsDefault() { return services_.pathIsDefault() != 0; }
bool EngineManagerServices::SetPath(const QString& path) { return services_.setPath(QFile::encodeName(path).constData()) != 0; }
// Zero means success. SaveUserLexicon gives any other value to strerror, so it has to stay an
// errno value.
int EngineManagerServices::Save() { return services_.save(); }
bool EngineManagerServices::RememberPath() { return services_.rememberPath() != 0; }
