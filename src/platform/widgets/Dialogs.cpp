#include "Dialogs.h"

#include "platform/FilePath.h"

#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <algorithm>

namespace {

Dialogs::Handler*& testHandler() {
    static Dialogs::Handler* handler = nullptr;
    return handler;
}

QMessageBox::Icon toQtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// "desc|*.inf|desc|*.*" to Qt's "desc (*.inf);;desc (*)", shown without the
// parenthesised patterns. "*.*" means every file here, as it does on the system the
// filters were written for.
QStringList toQtFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        result << parts[i] + QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    return result;
}

// Japanese text may break between any two characters, so a box that wraps its lines to
// its own width splits words (「確かめ／てください」). The text's lines stay whole: the
// label is made as wide as the widest of them, up to most of the screen.
void keepLinesWhole(QMessageBox& box, const QString& text) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    const QFontMetrics metrics(box.font());
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line) + 2);
    const QScreen* screen = box.screen();
    const int limit = screen ? screen->availableGeometry().width() * 3 / 4 : widest;
    label->setMinimumWidth(std::min(widest, limit));
}

} // namespace

MessageAnswer Dialogs::message(const MessageRequest& request) {
    if (testHandler())
        return testHandler()->message(request);

    QMessageBox box(toQtIcon(request.icon), request.caption, request.text, QMessageBox::NoButton, request.owner);
    // A box is a window of its own and would not inherit the owner's Japanese font.
    if (request.owner)
        box.setFont(request.owner->window()->font());
    keepLinesWhole(box, request.text);
    if (request.buttons == MessageButtons::YesNo) {
        QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
        box.setDefaultButton(request.defaultAnswer == MessageAnswer::No ? no : yes);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    if (request.buttons == MessageButtons::OverwriteReloadCancel || request.buttons == MessageButtons::ReloadCancel ||
        request.buttons == MessageButtons::SaveDiscardCancel) {
        QList<std::pair<MessageAnswer, QPushButton*>> buttons;
        if (request.buttons == MessageButtons::SaveDiscardCancel) {
            buttons.append(
                {MessageAnswer::Save, box.addButton(QStringLiteral("保存して終了(&S)"), QMessageBox::AcceptRole)});
            buttons.append(
                {MessageAnswer::Discard, box.addButton(QStringLiteral("破棄(&D)"), QMessageBox::DestructiveRole)});
        } else {
            if (request.buttons == MessageButtons::OverwriteReloadCancel)
                buttons.append({MessageAnswer::Overwrite,
                                box.addButton(QStringLiteral("自分の内容で上書き(&O)"), QMessageBox::AcceptRole)});
            buttons.append({MessageAnswer::Reload,
                            box.addButton(QStringLiteral("ファイルの内容を読み込む(&R)"), QMessageBox::ResetRole)});
        }
        buttons.append(
            {MessageAnswer::Cancel, box.addButton(QStringLiteral("キャンセル(&C)"), QMessageBox::RejectRole)});
        for (const auto& [answer, button] : buttons) {
            if (answer == request.defaultAnswer)
                box.setDefaultButton(button);
        }
        box.setEscapeButton(buttons.last().second);
        box.exec();
        for (const auto& [answer, button] : buttons) {
            if (box.clickedButton() == button)
                return answer;
        }
        return MessageAnswer::Cancel;
    }
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    return MessageAnswer::Ok;
}

std::optional<QString> Dialogs::openFile(const FileDialogRequest& request) {
    if (testHandler())
        return testHandler()->openFile(request);

    QFileDialog dialog(request.owner, request.title, request.initialDir);
    if (request.owner)
        dialog.setFont(request.owner->window()->font());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(request.saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(toQtFilters(request.filter));
    // A name typed without an extension gets the first filter's, as a saved file should.
    const QString firstPattern = request.filter.section(QLatin1Char('|'), 1, 1);
    if (request.saving && firstPattern.startsWith(QStringLiteral("*.")) && firstPattern != QStringLiteral("*.*"))
        dialog.setDefaultSuffix(firstPattern.mid(2));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The dialog knows names that are no UTF-8 only as U+FFFD; the file has its bytes.
    return FilePath::recovered(dialog.selectedFiles().constFirst());
}

void Dialogs::setHandlerForTesting(Handler* handler) {
    testHandler() = handler;
}
