#pragma once

#include "platform/widgets/Dialogs.h"

#include <QList>
#include <QQueue>

// Installs itself as the dialog handler for its lifetime. Records every message box
// and file dialog and answers them from queues; an unexpected box is answered Ok, No or Cancel
// and an unexpected file dialog is cancelled, which the test then sees in the record.
class ScriptedDialogs : public Dialogs::Handler {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    void answerNextMessage(MessageAnswer answer) { m_answers.enqueue(answer); }
    void chooseNextFile(const std::optional<QString>& path) { m_files.enqueue(path); }

    QList<MessageRequest> messages;
    QList<FileDialogRequest> fileDialogs;

    MessageAnswer message(const MessageRequest& request) override;
    std::optional<QString> openFile(const FileDialogRequest& request) override;

private:
    QQueue<MessageAnswer> m_answers;
    QQueue<std::optional<QString>> m_files;
};
