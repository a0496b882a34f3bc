// The hook the application registers for tts_UserDic and tts_Close.
#include "app/user_dic_bridge.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QWidget>

#include <functional>

#include "app/manager_dialog.h"
#include "app/manager_services.h"
#include "app/user_prompts.h"

namespace {

// Runs fn on the GUI thread and waits for it.
void OnGuiThread(const std::function<void()>& fn) {
    QCoreApplication* app = QCoreApplication::instance();
    // Already on the GUI thread, a blocking queued call would wait for itself for ever, so fn runs
    // directly, as it does when there is no application object.
    if (app == nullptr || QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    // The caller sleeps until fn has run, which is why callers may capture locals by reference.
    // The GUI thread must not be waiting for this one meanwhile.
    QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
}

}  // namespace

// Construct it on the GUI thread: warnings_ belongs to the constructing thread, and queued
// warnings run there.
UserDicBridge::UserDicBridge(UserPrompts& prompts) : prompts_(prompts), warnings_(std::make_unique<QObject>()) {
    const TtsUserDicHook hook = {this, &UserDicBridge::IsWindow, &UserDicBridge::RaiseOpenManager,
                                 &UserDicBridge::OpenManager, &UserDicBridge::CloseManager,
                                 &UserDicBridge::DictionaryWarning};
    engineServices_ = EngineRegisterUserDicHook(&hook);
}

UserDicBridge::~UserDicBridge() {
    // Unhooked first, so that no later registration use carries this pointer.
    EngineRegisterUserDicHook(nullptr);
    // The dialog refers to managerServices_, so it must go before the members are destroyed. The
    // QPointer is null if the dialog is already gone, and deleting null does nothing.
    delete manager_.data();
}

ManagerDialog* UserDicBridge::Manager() const { return manager_; }

void UserDicBridge::AddWindow(QWidget* window) {
    std::lock_guard<std::mutex> lock(windowsLock_);
    // The token is the widget's own address, later cast back to a widget, so a window must be
    // removed before it is destroyed.
    windows_.insert(static_cast<TtsWindow>(window));
}

void UserDicBridge::RemoveWindow(QWidget* window) {
    std::lock_guard<std::mutex> lock(windowsLock_);
    windows_.erase(static_cast<TtsWindow>(window));
}

int UserDicBridge::IsWindow(void* context, TtsWindow window) {
    auto* self = static_cast<UserDicBridge*>(context);
    std::lock_guard<std::mutex> lock(self->windowsLock_);
    return self->windows_.count(window) != 0 ? 1 : 0;
}

int UserDicBridge::RaiseOpenManager(void* context, TtsHandle /*handle*/) {
    auto* self = static_cast<UserDicBridge*>(context);
    int raised = 0;
    OnGuiThread([self, &raised] {
        // A hidden manager counts as not open and gives 0.
        if (self->manager_.isNull() || !self->manager_->isVisible()) return;
        self->manager_->raise();
        self->manager_->activateWindow();
        raised = 1;
    });
    return raised;
}

int UserDicBridge::OpenManager(void* context, TtsHandle handle, TtsWindow parent) {
    auto* self = static_cast<UserDicBridge*>(context);
    OnGuiThread([self, handle, parent] {
        // The old dialog goes first, because the next line frees the services it refers to.
        delete self->manager_.data();
        self->managerServices_ = std::make_unique<EngineManagerServices>(*self->engineServices_, handle);
        self->managerHandle_ = handle;
        // The parent is one of the registered windows (the engine checked the token).
        self->manager_ = new ManagerDialog(*self->managerServices_, self->prompts_, static_cast<QWidget*>(parent));
        self->manager_->show();
    });
    return 1;
}

void UserDicBridge::CloseManager(void* context, TtsHandle handle) {
    auto* self = static_cast<UserDicBridge*>(context);
    OnGuiThread([self, handle] {
        // Closing another handle leaves the manager alone: it belongs to the handle it was opened
        // for.
        if (self->manager_.isNull() || self->managerHandle_ != handle) return;
        self->manager_->CloseManager();
        delete self->manager_.data();
    });
}

void UserDicBridge::DictionaryWarning(void* context, const char* message) {
    auto* self = static_cast<UserDicBridge*>(context);
    // The engine may hold its locks: the message waits for the event loop.
    const QString text = QFile::decodeName(message);
    // With warnings_ as context, a warning still queued when the bridge is destroyed is dropped
    // instead of reaching a dead self.
    QMetaObject::invokeMethod(self->warnings_.get(), [self, text] { self->ShowDictionaryWarning(text); },
                              Qt::QueuedConnection);
}

void UserDicBridge::ShowDictionaryWarning(const QString& message) {
    QWidget* owner = manager_.isNull() || !manager_->isVisible() ? nullptr : manager_.data();
    if (owner == nullptr) {
        // The lock ends with this block, before the modal message runs an event loop in which
        // windows may be added or removed.
        std::lock_guard<std::mutex> lock(windowsLock_);
        if (!windows_.empty()) owner = static_cast<QWidget*>(*windows_.begin());
    }
    prompts_.Message(owner, QString(), message, UserPrompts::Icon::Exclamation);
}
