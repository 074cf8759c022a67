#pragma once

#include <QString>
#include <optional>

class QWidget;

enum class MessageIcon { Information, Warning, Error, Question };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

struct MessageRequest {
    QWidget* owner = nullptr; // null: a box with no owner window
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
};

struct FileDialogRequest {
    QWidget* owner = nullptr;
    QString title;
    QString filter; // pairs of description and pattern separated by '|'; the first pair is preselected
    QString initialDir;
    QString fileName;
    bool fileMustExist = true;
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
