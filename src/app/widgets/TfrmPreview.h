#pragma once

#include <QDialog>

class BackgroundWork;
class QLineEdit;
class QPlainTextEdit;
class QTimer;

// "What a user on build X is told": the author types a build number and reads, entry by
// entry, whether the notifier tells a user on that build and which notices he reads.
// Read-only, from the file as saved: every new number reads the file afresh, once the
// author pauses typing, and off the window's thread, so typing never waits for a large file.
class TfrmPreview : public QDialog {
    Q_OBJECT
public:
    TfrmPreview(QWidget* parent, QString path);

    // The text shown for the build number typed.
    QString previewText() const;
    // True while the answer for the number typed is still to come.
    bool isPending() const;

    // How long typing must pause before the file is read for the number typed.
    static constexpr int typingPauseMs = 300;

private:
    void refresh();
    // Shows text in place of what was shown: a large answer piece by piece, a turn of the
    // event loop each, so that the window keeps working while it fills.
    void showAnswer(const QString& text);
    void showNextPiece();

    QString m_path;
    QLineEdit* edtUserBuild;
    QPlainTextEdit* memPreview;
    QTimer* m_typingPause;
    BackgroundWork* m_work;
    // The answer being shown and how much of it is in memPreview yet.
    QString m_answer;
    qsizetype m_shownUpTo = 0;
    QTimer* m_nextPiece;
};
