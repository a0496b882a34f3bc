// The lexicon save: the question, the save-as choice, the write and the path setting.
#include "app/lexicon_save.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstring>

#include "app/manager_services.h"
#include "app/user_prompts.h"

namespace {

constexpr const char* kDefaultFileName = "english.dic";
constexpr const char* kDefaultSuffix = "dic";

// The wait cursor, restored on every way out.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The default path is kept unless the user answers No and chooses another file.
void ChoosePath(ManagerServices& services, UserPrompts& prompts, QWidget* owner) {
    const QString caption = QString::fromLatin1(kLexiconCaption);
    const QString path = services.Path();
    if (prompts.AskYesNo(owner, caption, QString::fromLatin1(kSaveLexiconQuestion).arg(path))) return;
    const QString start = QFileInfo(path).absolutePath() + QLatin1Char('/') + QString::fromLatin1(kDefaultFileName);
    const QString chosen = prompts.SaveFileName(owner, start, QString::fromLatin1(kDefaultSuffix));
    if (!chosen.isEmpty() && services.SetPath(chosen)) return;
    prompts.Message(owner, caption, QString::fromLatin1(kSaveLexiconNotice).arg(services.Path()),
                    UserPrompts::Icon::Exclamation);
}

}  // namespace

bool SaveUserLexicon(ManagerServices& services, UserPrompts& prompts, QWidget* owner) {
    WaitCursor wait;
    if (services.PathIsDefault()) ChoosePath(services, prompts, owner);
    const int error = services.Save();
    if (error != 0) {
        prompts.Message(owner, QString(),
                        QString::fromLatin1(kCannotSaveLexicon).arg(services.Path(), QString::fromLocal8Bit(std::strerror(error))),
                        UserPrompts::Icon::Exclamation);
        return false;
    }
    // A failure leaves the path marked as default, so the question comes again next time.
    if (services.PathIsDefault()) services.RememberPath();
    return true;
}
