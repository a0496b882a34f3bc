// The application's side of tts_UserDic: it registers with the engine which windows are its own,
// how the pronunciation manager is opened, raised and closed, and shows the engine's warning of a
// damaged user dictionary. One manager per process; every widget is made on the GUI thread,
// whichever thread the engine calls from.
#pragma once

#include <QPointer>

#include <memory>
#include <mutex>
#include <set>

#include "engine/runtime/tts_userdic.h"

class ManagerDialog;
class ManagerServices;
class UserPrompts;
class QObject;
class QString;
class QWidget;

class UserDicBridge {
public:
    explicit UserDicBridge(UserPrompts& prompts);
    ~UserDicBridge();
    UserDicBridge(const UserDicBridge&) = delete;
    UserDicBridge& operator=(const UserDicBridge&) = delete;

    // Windows that may be given to tts_UserDic as the manager's parent.
    void AddWindow(QWidget* window);
    void RemoveWindow(QWidget* window);

    ManagerDialog* Manager() const;

private:
    static int IsWindow(void* context, TtsWindow window);
    static int RaiseOpenManager(void* context, TtsHandle handle);
    static int OpenManager(void* context, TtsHandle handle, TtsWindow parent);
    static void CloseManager(void* context, TtsHandle handle);
    static void DictionaryWarning(void* context, const char* message);
    // GUI thread: the warning over the manager, or else over one of the application's windows.
    void ShowDictionaryWarning(const QString& message);

    UserPrompts& prompts_;
    // Warnings wait for the GUI thread's event loop here; they go with the bridge.
    std::unique_ptr<QObject> warnings_;
    const TtsManagerServices* engineServices_ = nullptr;
    std::mutex windowsLock_;
    std::set<TtsWindow> windows_;
    // GUI thread only.
    QPointer<ManagerDialog> manager_;
    std::unique_ptr<ManagerServices> managerServices_;
    TtsHandle managerHandle_ = 0;
};
