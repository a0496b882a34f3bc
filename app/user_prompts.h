// The questions and messages the windows put to the user: message boxes and file dialogs behind
// a class, so that tests can answer them. DialogPrompts shows the real ones.
#pragma once

#include <QString>

class QWidget;

class UserPrompts {
public:
    enum class Icon { Information, Exclamation, Question };

    virtual ~UserPrompts() = default;
    // A message with an OK button.
    virtual void Message(QWidget* owner, const QString& caption, const QString& text, Icon icon) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool AskYesNo(QWidget* owner, const QString& caption, const QString& text) = 0;
    // A file to open; empty when cancelled.
    virtual QString OpenFileName(QWidget* owner, const QString& filter) = 0;
    // A file to save to, starting at initialPath, with the default suffix and an overwrite
    // prompt; empty when cancelled.
    virtual QString SaveFileName(QWidget* owner, const QString& initialPath, const QString& defaultSuffix) = 0;
};

class DialogPrompts final : public UserPrompts {
public:
    void Message(QWidget* owner, const QString& caption, const QString& text, Icon icon) override;
    bool AskYesNo(QWidget* owner, const QString& caption, const QString& text) override;
    QString OpenFileName(QWidget* owner, const QString& filter) override;
    QString SaveFileName(QWidget* owner, const QString& initialPath, const QString& defaultSuffix) override;
};
