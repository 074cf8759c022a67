#pragma once

#include "editor/LoadedText.h"
#include "editor/NoticeKeys.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class EIniFileError;
class QLineEdit;
class TQTindral;

namespace Ui {
class TfrmMain;
}

// The main window: the path field, the item list and the two editor groups that share
// one place. Handlers are plain methods so that they can also call one another.
class TfrmMain : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    void FormShow();
    // False keeps the window open (the author chose to keep pending edits).
    bool FormClose();

    void btnSelFileClick();
    void edtUpfileChange();

    void edtWMXVerChange();
    void btnSetInfoClick();
    void btnCancelInfoClick();

    void lstContentClick();
    void btnAddClick();
    void btnDelSoftNoticeClick();
    void btnTodayClick();
    void edtDistinctChange();
    void btnCancelSoftClick();
    void btnSetSoftClick();

    void btnAddSoftClick();
    void btnAutoSetClick();

    void btnAboutClick();
    void btnHTMLWMXClick();
    void btnWMXOnlineClick();

    QByteArray EncodeLineBreaks(const QByteArray& text) const;
    QByteArray DecodeLineBreaks(const QByteArray& text) const;

    bool isModified() const { return FModified; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void connectHandlers();
    void loadText(QLineEdit* edit, const QByteArray& bytes);
    void loadNoticeRows(const QList<NoticeLine>& notices);
    // The bytes to write for a field, or nothing after warning that the field holds
    // text the file cannot store.
    std::optional<QByteArray> fieldBytes(QWidget* field, const QString& fieldName, const QString& text);
    void showWriteFailure(const EIniFileError& error);
    void warn(const QString& caption, const QString& text, QWidget* focus);

    std::unique_ptr<Ui::TfrmMain> m_ui;
    QPointer<TQTindral> QTindral1;
    bool FModified = false;
    QHash<QWidget*, LoadedText> m_loaded;
};

extern TfrmMain* frmMain;
