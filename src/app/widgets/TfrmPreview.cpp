/*
 * Builds a dialog that shows, for a build number the author types, what each soft entry of the
 * saved file tells a user on that build. Each keystroke restarts a single-shot pause timer, and
 * when it fires refresh checks the number, shows a waiting line and hands previewOf to
 * BackgroundWork, whose returned closure passes the finished text to showAnswer. showAnswer starts
 * the text over and showNextPiece appends it in pieces cut at line ends, one per turn of a
 * zero-interval timer. isPending is true while any of the three (pause timer, background work,
 * piece timer) is still running.
 */
#include "TfrmPreview.h"

#include "app/widgets/BackgroundWork.h"
#include "app/widgets/SingleLineValidator.h"
#include "editor/FieldInput.h"
#include "editor/UserNotification.h"
#include "platform/Cp932.h"
#include "platform/IniDocument.h"
#include "platform/IniFile.h"
#include "platform/SystemReason.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The first line gives the entry's number, its DistinctName converted from code page 932, its
// build and a down-grade mark when set; the lines under it say whether the user is notified and,
// if so, which notices he reads.
QString entryText(const UserNotification& entry, qint32 userBuild) {
    QString text = QStringLiteral("%1. %2 (ビルド %3%4)\n")
                       .arg(entry.entry)
                       .arg(Cp932::toUnicode(entry.distinctName))
                       .arg(entry.build)
                       .arg(entry.downGrade ? QStringLiteral("、バージョンダウン") : QString());
    if (!entry.notified) {
        // The reason depends only on equality: the same build as the user's gets the first text,
        // and any other build gets the second.
        const QString why = entry.build == userBuild
                                ? QStringLiteral("同じビルドです")
                                : QStringLiteral("古いビルドで、バージョンダウンの指定がありません");
        return text + QStringLiteral("    通知されません (%1)\n").arg(why);
    }
    text += QStringLiteral("    通知されます\n");
    if (entry.notices.isEmpty())
        return text + QStringLiteral("    お知らせはありません\n");
    for (const NoticeLine& notice : entry.notices) {
        QString shown = Cp932::toUnicode(notice.message);
        // CRLF becomes a single break first, so splitting at '\n' below leaves no stray '\r' at
        // the end of an indented line.
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // A target of "0" is labelled as being for all builds; any other target is labelled with
        // the user's build number, not with the target text.
        text += notice.target == "0" ? QStringLiteral("    お知らせ (すべてのビルド向け)：\n")
                                     : QStringLiteral("    お知らせ (ビルド %1 向け)：\n").arg(userBuild);
        for (const QString& line : shown.split(QLatin1Char('\n')))
            text += QStringLiteral("        ") + line + QLatin1Char('\n');
    }
    return text;
}

// What the preview shows for a user on that build, from the file as saved.
QString previewOf(const QString& path, qint32 userBuild) {
    QList<UserNotification> entries;
    try {
        // The file is read here, on the background thread; both catches turn every failure into
        // text, so the caller always gets something to show.
        entries = notificationsForBuild(*IniFile(path).snapshot(), userBuild);
    } catch (const EIniFileError& error) {
        return QStringLiteral("ファイルを読み込めませんでした。\n%1").arg(failureReason(error, Language::Japanese));
    } catch (...) {
        return QStringLiteral("ファイルを読み込めませんでした。");
    }
    if (entries.isEmpty())
        return QStringLiteral("ソフト情報がありません。");
    QString text;
    for (const UserNotification& entry : entries)
        text += entryText(entry, userBuild);
    return text;
}

} // namespace

TfrmPreview::TfrmPreview(QWidget* parent, QString path) : QDialog(parent), m_path(std::move(path)) {
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("利用者への通知の確認"));
    // A dialog is a window of its own and would not take the main window's Japanese font.
    if (parent)
        setFont(parent->window()->font());

    auto* note = new QLabel(QStringLiteral("保存済みのファイル %1 から、そのビルドの利用者に通知される内容を示します。")
                                .arg(QDir::toNativeSeparators(m_path)),
                            this);
    note->setWordWrap(true);
    edtUserBuild = new QLineEdit(this);
    edtUserBuild->setObjectName(QStringLiteral("edtUserBuild"));
    // ASCII digits only, as a single line.
    edtUserBuild->setValidator(new SingleLineValidator(edtUserBuild, SingleLineValidator::Digits::Ascii));
    edtUserBuild->setToolTip(QStringLiteral("利用者が使っているビルド番号"));
    auto* buildLabel = new QLabel(QStringLiteral("利用者のビルド番号(&B)："), this);
    buildLabel->setBuddy(edtUserBuild);
    memPreview = new QPlainTextEdit(this);
    memPreview->setObjectName(QStringLiteral("memPreview"));
    memPreview->setReadOnly(true);
    memPreview->setLineWrapMode(QPlainTextEdit::NoWrap);
    memPreview->setAccessibleName(QStringLiteral("通知の内容"));
    // Read-only: an undo record of each piece shown would only keep a copy of the answer.
    memPreview->setUndoRedoEnabled(false);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QStringLiteral("閉じる(&C)"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("btnClosePreview"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(buildLabel, edtUserBuild);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addWidget(memPreview, 1);
    layout->addWidget(buttons);
    resize(420, 360);

    // Each textChanged restarts this single-shot timer, so refresh runs typingPauseMs after the
    // last keystroke and not once per key.
    m_typingPause = new QTimer(this);
    m_typingPause->setSingleShot(true);
    m_typingPause->setInterval(typingPauseMs);
    connect(m_typingPause, &QTimer::timeout, this, &TfrmPreview::refresh);
    m_work = new BackgroundWork(this);
    // A zero interval fires on the next turn of the event loop, which lets the window handle input
    // between two pieces.
    m_nextPiece = new QTimer(this);
    m_nextPiece->setSingleShot(true);
    m_nextPiece->setInterval(0);
    connect(m_nextPiece, &QTimer::timeout, this, &TfrmPreview::showNextPiece);
    connect(edtUserBuild, &QLineEdit::textChanged, m_typingPause, qOverload<>(&QTimer::start));
    // The field is still empty here, so this shows the prompt at once without reading the file.
    refresh();
    edtUserBuild->setFocus();
}

QString TfrmPreview::previewText() const {
    return memPreview->toPlainText();
}

bool TfrmPreview::isPending() const {
    return m_typingPause->isActive() || m_work->isRunning() || m_nextPiece->isActive();
}

void TfrmPreview::showAnswer(const QString& text) {
    // Stopping the timer keeps pieces of an earlier answer from being appended after this one; a
    // position of 0 makes the first piece replace the contents.
    m_nextPiece->stop();
    m_answer = text;
    m_shownUpTo = 0;
    showNextPiece();
}

void TfrmPreview::showNextPiece() {
    // Whole lines of about this many characters at a time: setting megabytes at once
    // held the window for seconds.
    constexpr qsizetype pieceChars = 64 * 1024;
    // The cut is moved to just after the next line break. Example: with 200000 characters and
    // nothing shown yet, end starts at 65536 and moves past the first '\n' at or after that point;
    // with no '\n' left, the piece runs to the end of the text.
    qsizetype end = std::min(m_answer.size(), m_shownUpTo + pieceChars);
    if (end < m_answer.size()) {
        const qsizetype lineEnd = m_answer.indexOf(QLatin1Char('\n'), end);
        end = lineEnd < 0 ? m_answer.size() : lineEnd + 1;
    }
    const QString piece = QStringView(m_answer).sliced(m_shownUpTo, end - m_shownUpTo).toString();
    if (m_shownUpTo == 0) {
        memPreview->setPlainText(piece);
    } else {
        QTextCursor cursor(memPreview->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(piece);
    }
    m_shownUpTo = end;
    // Once the last piece is in, the copy is released, since memPreview now holds all of it.
    if (m_shownUpTo < m_answer.size())
        m_nextPiece->start();
    else
        m_answer.clear();
}

void TfrmPreview::refresh() {
    // The trimmed text is used only to spot an empty field; the number itself is read from the
    // untrimmed text below.
    const QString typed = edtUserBuild->text().trimmed();
    if (typed.isEmpty()) {
        // Work started for an earlier number is cancelled before the message replaces its answer.
        m_work->cancel();
        showAnswer(QStringLiteral("利用者のビルド番号を入力してください。"));
        return;
    }
    // Read as the entry editor reads the build it is given, blanks and all.
    const std::optional<qint32> build = FieldInput::build(edtUserBuild->text());
    if (!build) {
        m_work->cancel();
        showAnswer(QStringLiteral("ビルド番号を整数で入力してください。"));
        return;
    }
    // The lambda captures a copy of the path and the build rather than reading members on the
    // worker thread; the closure it returns carries the text back, and showAnswer is called from
    // that closure.
    showAnswer(QStringLiteral("ファイルを読み込んでいます..."));
    m_work->start([this, path = m_path, userBuild = *build]() -> std::function<void()> {
        const QString text = previewOf(path, userBuild);
        return [this, text] { showAnswer(text); };
    });
}
