#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

// "What a user on build X is told": the author types a build number and reads, entry by
// entry, whether the notifier tells a user on that build and which notices he reads.
// Read-only, from the file as saved: every new number reads the file afresh.
class TfrmPreview : public QDialog {
    Q_OBJECT
public:
    TfrmPreview(QWidget* parent, QString path);

    // The text shown for the build number typed.
    QString previewText() const;

private:
    void refresh();

    QString m_path;
    QLineEdit* edtUserBuild;
    QPlainTextEdit* memPreview;
};
