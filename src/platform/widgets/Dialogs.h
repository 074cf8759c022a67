#pragma once

#include <QString>
#include <optional>

class QWidget;

enum class MessageIcon { Information, Warning, Error, Question };
// OverwriteReloadCancel: a save that met another program's change asks whether to write
// the author's values over it, take the file's values into the editor, or do neither;
// ReloadCancel the same where writing over it is not offered. SaveDiscardCancel: closing
// with pending edits asks whether to save them first, throw them away, or stay.
enum class MessageButtons { Ok, YesNo, OverwriteReloadCancel, ReloadCancel, SaveDiscardCancel };
enum class MessageAnswer { Ok, Yes, No, Overwrite, Reload, Cancel, Save, Discard };

struct MessageRequest {
    QWidget* owner = nullptr; // null: a box with no owner window
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
    // The button Enter presses in a box of more than one button.
    MessageAnswer defaultAnswer = MessageAnswer::Yes;
};

struct FileDialogRequest {
    QWidget* owner = nullptr;
    QString title;
    // Pairs of description and pattern separated by '|'; the first pair is preselected.
    // Only the descriptions are shown, so they carry any pattern the user should read.
    QString filter;
    QString initialDir;
    QString fileName;
    bool fileMustExist = true;
    // A dialog to save under a name: its button saves, and an existing file is not
    // questioned there (the caller asks before it replaces one).
    bool saving = false;
};

// The one way the tool asks the user anything modal. Tests install a handler that
// records each request and answers it, so no real box or dialog ever opens there.
class Dialogs {
public:
    class Handler {
    public:
        virtual ~Handler() = default;
        virtual MessageAnswer message(const MessageRequest& request) = 0;
        virtual std::optional<QString> openFile(const FileDialogRequest& request) = 0;
    };

    static MessageAnswer message(const MessageRequest& request);
    // The chosen file's full path, or nothing when the user cancelled.
    static std::optional<QString> openFile(const FileDialogRequest& request);

    // Null restores the real dialogs. The handler is not owned.
    static void setHandlerForTesting(Handler* handler);
};
