#pragma once

#include "editor/EntryChange.h"
#include "editor/EntryEdit.h"
#include "editor/EntryOperation.h"
#include "editor/EntryProblem.h"
#include "editor/ItemFind.h"
#include "editor/LoadedText.h"
#include "editor/NoticeKeys.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class AutoFill;
class EIniFileError;
class IniDocument;
class QLabel;
class QAction;
class RecentFilesMenu;
class QLineEdit;
class QTimer;
class QTreeWidgetItem;
class SoftEntryWarnings;
class TQTindral;
class TfrmCheck;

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
    // Opens the path the author typed once he has finished naming it: Enter, leaving the
    // field or a pause in typing. Nothing happens when nothing was typed since.
    void edtUpfileSettle();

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
    // Opens (or brings up) the check window on the file as saved.
    void actCheckExecute();

    // The item list's entries as wholes, each one save: row is the entry's row (its
    // number); the Info row, a row not saved yet and a list with edits pending are left alone.
    void actRemoveEntryExecute(int row);
    void actCopyEntryExecute(int row);
    void actMoveEntryExecute(int row, int to);
    // Gives the sections beyond a gap in the numbering the numbers that list them again.
    void actCloseGapsExecute();

    QByteArray EncodeLineBreaks(const QByteArray& text) const;
    QByteArray DecodeLineBreaks(const QByteArray& text) const;

    bool isModified() const { return FModified; }

signals:
    // The work left until the window had been painted once is done.
    void startUpFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void connectHandlers();
    // Typing waits for the path to settle; a path set by code opens at once.
    void edtUpfileTextChanged();
    void openNamedFile();
    bool settlePathBeforeSave();
    // Enter on this question keeps the edits.
    bool confirmDiscard();
    void discardEdits();
    void lockPath(bool locked);
    void hideEditors();
    // The Info section's fields from a reading of the file.
    void loadInfoFields(const IniDocument& file);
    // A WMX version below 6 is written as 6 at once, saying so; a failed write leaves
    // the version read.
    int correctedVersion(int version);
    // The soft-entry editor shown and filled with the entry in row, as read; the caller
    // marks the filling as no edit.
    void loadSoftFields(int row, const LoadedSoftEntry& entry);
    // Says that the loaded entry holds notices the notifier does not read, if it does.
    void sayHiddenNotices();
    bool wmxVersionInRange();
    // False after warning that the typed notice cannot be added.
    bool addTypedNotice();
    bool addNoticeRow();
    void stayOnSavedEntry(int row);
    void showSaved(const QString& section);
    void setAccessibleNames();
    // The row a finding of the check window names, opened as a click on it would, with
    // the keyboard in the field of the key it is about (or the editor's first field).
    void openCheckedEntry(int row, const QByteArray& field);
    void focusField(bool info, const QByteArray& key);
    // A file dragged over (drop false) or dropped on the window: whether it is taken
    // there, as an update information file to open or an executable to fill from.
    bool fileDropped(const QString& path, QWidget* over, bool drop);
    // The soft-entry fields filled from the executable chosen (nothing: none was), the
    // one remembered for the entry's row being remembered.
    void autoFillFrom(const std::optional<QString>& chosen, const QString& remembered);
    // The pending edits saved as 保存(S) saves them; false when they are still pending.
    bool saveBeforeClose();
    void loadText(QLineEdit* edit, const QByteArray& bytes);
    void loadNoticeRows(const QList<EditedNotice>& rows);
    // The bytes to write for a field, or nothing after warning that the field holds
    // text the file cannot store.
    std::optional<QByteArray> fieldBytes(QWidget* field, const QString& fieldName, const QString& text);
    // The soft entry's fields as typed, or nothing after warning at the first one that
    // cannot be saved.
    std::optional<SoftEntryFields> softEntryInput();
    // The notice rows as the list shows them, or nothing after warning at the first row
    // that cannot be saved.
    std::optional<QList<EditedNotice>> noticeRowsInput();
    void showReadFailure(const EIniFileError& error);
    void showWriteFailure(const EIniFileError& error);
    void warn(const QString& caption, const QString& text, QWidget* focus);
    // Selects the notice row the warning is about and puts the focus on the list.
    void warnAtNotice(QTreeWidgetItem* row, const QString& caption, const QString& text);
    // A value the shared rules refuse, worded at its field; value is the text at fault.
    void warnAtProblem(const EntryProblem& problem, const QString& value);
    // Saved all the same: the values the notifier reads only the start of.
    void warnLongValues(const QList<EntryProblem::LongValue>& values);
    void setModified(bool modified);
    // The file the path field names: the exact path last put there, while the field
    // shows it, otherwise the text typed. Names that are no UTF-8 show readably.
    QString upfilePath() const;
    void setUpfilePath(const QString& path);
    // Says once per window that the tool settings cannot be kept anywhere.
    void settingsNotWritten();
    // An auto-fill's values into the soft-entry fields and, once all were read, under
    // them where they came from. Gives the build filled, if any.
    std::optional<qint32> applyAutoFill(const AutoFill& fill);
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
    // The item list's rows as shown, the Info row first.
    QStringList itemRows() const;
    QList<ItemNames> entryNames() const;
    // The file as it stands now: what a save just wrote, or else one new reading.
    std::shared_ptr<const IniDocument> currentFile() const;
    // What a save in the window came to. file: as written, or, with take set, as found
    // when the author chose to take its contents; null when nothing was written.
    struct SaveResult {
        std::shared_ptr<const IniDocument> file;
        SaveOutcome outcome;
        bool take = false;
    };
    // Writes the edit to the file in the path field: the model decides, the window asks
    // what it cannot (a missing file made anew, another program's change) and says why.
    SaveResult saveEdit(const EntryEdit& edit);
    // Asks whether to make the missing file anew with what the editor shows.
    bool askRecreate(const QString& path, const QByteArray& section);
    // The file's contents taken into the soft-entry editor as the model decides them.
    void takeFileForSoft(const IniDocument& file, const SaveOutcome& outcome);
    void takeFileNoticeRows(const LoadedSoftEntry& fresh, const EntryEdit::Taken& taken);
    void takeFileValuesForInfo(const IniDocument& file, const QList<EntryChange::Conflict>& conflicts);
    // The Info notice from the file into the memo, when the author left it alone or its
    // key conflicted (his text comes back with undo).
    void takeFileNotice(const QByteArray& notice, bool conflicted);
    // The item list's rows from a reading of the file.
    void showItemRows(const IniDocument& file);
    // What the soft-entry editor holds against what it loaded, as the model needs it.
    EntryEdit::Editor softEditorState() const;
    // Says a pasted text's line breaks were joined into one line or cut off there.
    void sayLineBreaksPasted(bool joined);
    // The notice rows with the loaded notice each shows (-1 for one the author added).
    QList<EditedNotice> noticeRowsAsLoaded() const;

    // The item list's context menu and keys for whole entries.
    void createEntryActions();
    void lstContentContextMenu(const QPoint& at);
    // Enables the entry actions for the entry at row; in the menu only those that can move it.
    void enableEntryActions(int row, bool inMenu);
    // The row the entry actions work on: the one the menu is open on, else the current one.
    int entryActionRow() const;
    bool isListedEntry(int row) const;
    // Saves the operation, then shows the list as written with its entry selected. Another
    // program's change of the entry is asked about and never undone.
    void saveEntryOperation(const EntryOperation& operation);

    std::unique_ptr<Ui::TfrmMain> m_ui;
    QPointer<TQTindral> QTindral1;
    bool m_firstPainted = false;
    bool FModified = false;
    // Set while fields are filled from the file: those changes are no edits.
    bool m_loading = false;
    // The build of the entry as loaded, against which an auto-fill is compared.
    qint32 m_loadedBuild = 1;
    QHash<QWidget*, LoadedText> m_loaded;
    // Set by a save while it shows its result again: the file as the save left it.
    std::shared_ptr<const IniDocument> m_written;
    QTimer* m_upfileSettle = nullptr;
    // The path last opened (or tried), which the path field shows again when the author
    // keeps his edits instead of opening what he typed.
    QString m_openedPath;
    bool m_upfileTyped = false;
    // A notice typed into the entry fields and not yet added as a row.
    bool m_noticeTyped = false;
    // The entry the soft-entry editor loaded: what its save writes, whatever the list shows.
    int m_softRow = 0;
    QLabel* m_status = nullptr;
    QString m_upfilePath;
    bool m_settingsNotWrittenSaid = false;
    // What the editors were loaded from: a save writes only what differs from it.
    LoadedSoftEntry m_loadedEntry;
    LoadedInfo m_loadedInfo;
    // The WMX version the up-down showed when the Info section was loaded.
    int m_loadedVersion = minInfoVersion;
    QAction* actNewFile = nullptr;
    QAction* actSaveAs = nullptr;
    QAction* actPreview = nullptr;
    QAction* actCheck = nullptr;
    // The saved entry's own findings, beside the editor until another entry is loaded.
    SoftEntryWarnings* m_softWarnings = nullptr;
    QPointer<TfrmCheck> m_check;
    // The reading the item list shows, against which an entry operation is made.
    std::shared_ptr<const IniDocument> m_listedFile;
    int m_listedEntries = 0;
    int m_menuRow = -1;
    QAction* actRemoveEntry = nullptr;
    QAction* actCopyEntry = nullptr;
    QAction* actMoveEntryUp = nullptr;
    QAction* actMoveEntryDown = nullptr;
    RecentFilesMenu* m_recent = nullptr;
    // The names of the entries the list was loaded with, row 1 first.
    QList<ItemNames> m_entryNames;
    // Whether the search finds hiragana as katakana and the other way round.
    QAction* m_kanaAlike = nullptr;
};

extern TfrmMain* frmMain;
