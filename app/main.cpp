// CSpeechApp: the demo program. It attaches the engine, runs the main window (modeless, so that
// the help window and the pronunciation manager take input beside it), and detaches the engine
// when the window has ended.
#include <QApplication>

#include "app/engine_interface.h"
#include "app/speech_dialog.h"
#include "app/user_dic_bridge.h"
#include "app/user_prompts.h"

namespace {

int InitInstance() {
    TtsEngine engine;
    DialogPrompts prompts;
    engine.Attach();
    {
        UserDicBridge bridge(prompts);
        CSpeechDlg dialog(engine, prompts);
        bridge.AddWindow(&dialog);
        if (dialog.OnInitDialog()) dialog.Run();
        bridge.RemoveWindow(&dialog);
    }
    engine.Detach();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Wendlar"));
    return InitInstance();
}
