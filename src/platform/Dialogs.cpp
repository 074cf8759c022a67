/*
 * Puts up the tool's modal message boxes and file dialogs from request structs, or passes each
 * request to an installed test handler, which answers it without any window opening. The handler
 * pointer lives in one function-local static that setHandlerForTesting writes and both entry
 * points read before doing anything else. Message boxes map the icon enum to Qt's icons and offer
 * either Japanese Yes/No buttons or a single OK. File dialogs turn the '|'-separated filter string
 * into Qt name filters and can give a saved name a default extension.
 */
#include "Dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace {

// A function-local static, so the pointer starts null before any call and is shared by every
// caller; it is returned by reference so setHandlerForTesting can assign through it.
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
    // Reached only for a value outside the four enumerators, such as one cast from an integer.
    return QMessageBox::NoIcon;
}

// "desc|*.inf|desc|*.*" to Qt's "desc (*.inf);;desc (*)", shown without the
// parenthesised patterns. "*.*" means every file here, as it does on the system the
// filters were written for.
QStringList toQtFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    // Walks description/pattern pairs; a trailing description without a pattern is dropped, so
    // "Profiles|*.inf|All" yields one filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        // Qt separates the patterns of one filter with spaces, so "All|*.*" becomes "All (*)" and
        // "*.inf;*.ini" becomes "*.inf *.ini".
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        result << parts[i] + QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    return result;
}

} // namespace

MessageAnswer Dialogs::message(const MessageRequest& request) {
    if (testHandler())
        return testHandler()->message(request);

    // NoButton, so only the buttons added below appear.
    QMessageBox box(toQtIcon(request.icon), request.caption, request.text, QMessageBox::NoButton, request.owner);
    // A box is a window of its own and would not inherit the owner's Japanese font.
    if (request.owner)
        box.setFont(request.owner->window()->font());
    if (request.buttons == MessageButtons::YesNo) {
        QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
        box.setDefaultButton(request.defaultAnswer == MessageAnswer::No ? no : yes);
        box.setEscapeButton(no);
        box.exec();
        // Anything but a click on yes, including Escape, which clicks no, counts as No.
        return box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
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
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(request.saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // No overwrite question is asked here, so a caller that saves over an existing file must ask
    // itself if it needs to.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(toQtFilters(request.filter));
    // A name typed without an extension gets the first filter's, as a saved file should.
    const QString firstPattern = request.filter.section(QLatin1Char('|'), 1, 1);
    // The second '|' field is the first pattern: "*.inf" gives the suffix "inf", while "*.*" or
    // "*" gives none.
    if (request.saving && firstPattern.startsWith(QStringLiteral("*.")) && firstPattern != QStringLiteral("*.*"))
        dialog.setDefaultSuffix(firstPattern.mid(2));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // A cancel and an empty selection both give nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void Dialogs::setHandlerForTesting(Handler* handler) {
    testHandler() = handler;
}
