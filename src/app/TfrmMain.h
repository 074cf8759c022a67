#pragma once

#include "editor/LoadedText.h"
#include "editor/NoticeKeys.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class EIniFileError;
class IniDocument;
class QAction;
class QLineEdit;
class QTreeWidgetItem;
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

    // The file menu behind btnFile: a new file, and the open file under a new name.
    void actNewFileExecute();
    void actSaveAsExecute();
    // Shows what a user on a given build is told, from the file as saved.
    void actPreviewExecute();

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
    void setAccessibleNames();
    void loadText(QLineEdit* edit, const QByteArray& bytes);
    void loadNoticeRows(const QList<NoticeLine>& notices);
    // The bytes to write for a field, or nothing after warning that the field holds
    // text the file cannot store.
    std::optional<QByteArray> fieldBytes(QWidget* field, const QString& fieldName, const QString& text);
    void showWriteFailure(const EIniFileError& error);
    void warn(const QString& caption, const QString& text, QWidget* focus);
    // Selects the notice row the warning is about and puts the focus on the list.
    void warnAtNotice(QTreeWidgetItem* row, const QString& caption, const QString& text);
    void setModified(bool modified);
    // Asks whether to create a new file at a path that names none, creates it and opens it.
    void offerNewFile(const QString& path);
    // Creates the file and names it in the path field, which opens it; false after saying why not.
    bool createAndOpen(const QString& path);
    // Names a path in the path field and opens it, also when the field already held it.
    void openPath(const QString& path);
    // Shows the item rows the search field asks for; every row keeps its number.
    void applyFind();
    // Opens the row the search field names (Enter there).
    void openFoundItem();
    QStringList entryNames() const;
    // The file as it stands now: what a save just wrote, or else one new reading.
    std::shared_ptr<const IniDocument> currentFile() const;

    std::unique_ptr<Ui::TfrmMain> m_ui;
    QPointer<TQTindral> QTindral1;
    bool FModified = false;
    // Set while fields are filled from the file: those changes are no edits.
    bool m_loading = false;
    // The build of the entry as loaded, against which an auto-fill is compared.
    qint32 m_loadedBuild = 1;
    QHash<QWidget*, LoadedText> m_loaded;
    // Set by a save while it shows its result again: the file as the save left it.
    std::shared_ptr<const IniDocument> m_written;
    QAction* actNewFile = nullptr;
    QAction* actSaveAs = nullptr;
    QAction* actPreview = nullptr;
};

extern TfrmMain* frmMain;
