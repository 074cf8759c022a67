/*
 * Edits an update information file in INI form: the path field names the file, edtUpfileChange
 * reads it once into a snapshot and fills the item list with an Info row followed by one row per
 * Soft entry, and the selected row shows either the Info group or the Soft group. Fields are
 * filled while m_loading is set, so their change signals count as no edits. A real edit sets
 * FModified, locks the list and path field, and enables that group's Save and Cancel. m_loaded
 * keeps each loaded value's original bytes, so fieldBytes writes untouched text back byte for byte
 * and encodes only changed text to code page 932.
 */
#include "TfrmMain.h"

#include "app/MainWindowArt.h"
#include "app/SingleLineValidator.h"
#include "app/ToolSettings.h"
#include "editor/LineBreaks.h"
#include "editor/UpdateInfoFile.h"
#include "editor/VersionFill.h"
#include "guide/GuideAccess.h"
#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/IniDocument.h"
#include "platform/IniFile.h"
#include "platform/IntegerText.h"
#include "platform/SystemReason.h"
#include "registration/TQTindral.h"
#include "ui_TfrmMain.h"
#include "version/SplitFileVersion.h"
#include "version/TVersionInfoReader.h"
#include "version/TfrmAbout.h"

#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTimer>

TfrmMain* frmMain = nullptr;

namespace {

const QString infoRowText = QStringLiteral("[Info] セクション");
const QString placeholderName = QStringLiteral("Undefined - QRVL");
// Item data roles for each notice cell: the bytes the file held and the text first shown for them,
// so btnSetSoftClick can ask that pair for the bytes of the cell's current text.
constexpr int originalBytesRole = Qt::UserRole;
constexpr int shownTextRole = Qt::UserRole + 1;

// Only the target build of a notice row can be edited in place, as one line of digits.
class TargetBuildDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // Returning no editor keeps the message column closed to in-place editing; the target
        // build in column 0 gets the default editor.
        if (index.column() != 0)
            return nullptr;
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The editor exists only once editing starts, so the constructor's loop over line edits
        // never reaches it; it gets the same Digits::Ascii validator as the build fields get.
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setValidator(new SingleLineValidator(edit, SingleLineValidator::Digits::Ascii));
        return editor;
    }
};

// The widgets hold text with "\n" line breaks; the file's notice holds CR LF before escaping.
QString shownMemoText(const QByteArray& bytes) {
    return Cp932::toUnicode(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString memoTextWithCrLf(const QString& text) {
    QString result = text;
    // Example: "a", line feed, "b" becomes "a", CR LF, "b"; shownMemoText turns it back, so the
    // memo's text and its file bytes convert both ways.
    return result.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// Trims characters 0..32 only, as the file's rule trims bytes: a full-width space stays.
QString trimmedText(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Example: a space, "12" and a tab give "12"; a leading U+3000 ideographic space is above 32
    // and is kept.
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QString folderOf(const QString& path) {
    // Examples: "C:/tools/app.exe" gives "C:/tools", "/app.exe" gives "/", and a bare "app.exe"
    // gives an empty folder.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString placeholderRow(int index) {
    // Row n of the item list gets "n. Undefined - QRVL", with row 0 being the Info row, so
    // btnAddSoftClick can spot an unfilled row by comparing each row with the text for its own
    // index.
    return QString::number(index) + QStringLiteral(". ") + placeholderName;
}

// The characters code page 932 cannot hold, for a message that quotes them in 「」.
QString unsavableCharacters(const QString& text) {
    // With two such characters X and Y this gives X」「Y, which the messages wrap as 「X」「Y」.
    return Cp932::unstorableCharacters(text).join(QStringLiteral("」「"));
}

// "CR" or "LF" for the first line break in a value, or nothing.
QString lineBreakIn(const QByteArray& value) {
    // Whichever break comes first wins: a value holding LF and then CR reports LF.
    for (const char c : value) {
        if (c == '\r')
            return QStringLiteral("CR");
        if (c == '\n')
            return QStringLiteral("LF");
    }
    return {};
}

// Why a file could not be read or written, in the author's language.
QString failureReason(const EIniFileError& error) {
    // A non-negative size marks the too-large case; otherwise an OS error code, turned into text
    // by systemReason, is preferred over the error's own reason.
    if (error.fileSize() >= 0)
        return QStringLiteral("ファイルの大きさ %1 バイトが、扱える上限 %2 バイト (64 MiB) を超えています。")
            .arg(error.fileSize())
            .arg(IniFile::maxFileSize);
    return error.code() != 0 ? systemReason(error.code()) : error.reason();
}

// The columns are narrow, so a row shows all of itself on hover.
void setNoticeToolTip(QTreeWidgetItem* item) {
    const QString tip = QStringLiteral("対象ビルド：%1\n内容：%2").arg(item->text(0), item->text(1));
    item->setToolTip(0, tip);
    item->setToolTip(1, tip);
}

QTreeWidgetItem* noticeItem(const NoticeLine& notice) {
    auto* item = new QTreeWidgetItem;
    const QString target = Cp932::toUnicode(notice.target);
    const QString message = LoadedText::shownCut(notice.message).text();
    item->setText(0, target);
    item->setText(1, message);
    // Both cells keep the file's bytes and the text shown for them; rows added by btnAddClick
    // carry neither, so loadedCell returns an empty pair for them.
    item->setData(0, originalBytesRole, notice.target);
    item->setData(0, shownTextRole, target);
    item->setData(1, originalBytesRole, notice.message);
    item->setData(1, shownTextRole, message);
    // Editable lets the delegate open its editor on the target build; the delegate refuses column
    // 1.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    setNoticeToolTip(item);
    return item;
}

LoadedText loadedCell(const QTreeWidgetItem* item, int column) {
    return LoadedText(item->data(column, originalBytesRole).toByteArray(),
                      item->data(column, shownTextRole).toString());
}

} // namespace

TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TfrmMain>()) {
    m_ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(466, 405);
    applyMainWindowArt(this);

    // Neither editor group is shown until edtUpfileChange has read a file.
    m_ui->grpInfo->hide();
    m_ui->grpSoft->hide();
    m_ui->updWMXVer->setAssociate(m_ui->edtWMXVer);
    // The WMX version spin runs from 6 to 100 and starts at 6, the value edtUpfileChange also
    // forces on versions of 5 and below.
    m_ui->updWMXVer->setRange(6, 100);
    m_ui->updWMXVer->setPosition(6);
    m_ui->lsvNotice->setItemDelegate(new TargetBuildDelegate(m_ui->lsvNotice));
    // A build number is typed in plain digits: no input method composes into it.
    m_ui->edtSoftBuild->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Every line edit gets a one-line validator; the three number fields take only ASCII digits,
    // the rest take characters as typed.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        const bool number = edit == m_ui->edtSoftBuild || edit == m_ui->edtWMXVer || edit == m_ui->edtBuild;
        edit->setValidator(new SingleLineValidator(edit, number ? SingleLineValidator::Digits::Ascii
                                                                : SingleLineValidator::Digits::AsTyped));
    }
    // Handlers are connected only after the setup above, so none of that setup fires them or marks
    // anything edited.
    connectHandlers();

    // Registering with the update notifier reads and writes its file, many times on a
    // first start: after the window is shown, so that it does not wait for them.
    QTindral1 = createToolRegistration(this);
    // The zero-delay timer runs once the event loop is running; the QPointer check skips the call
    // if the registration object is gone by then.
    QTimer::singleShot(0, this, [this] {
        if (QTindral1)
            QTindral1->Loaded();
    });
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::connectHandlers() {
    // Every text change of the path field runs edtUpfileChange, so typing or choosing a path
    // reloads at once.
    connect(m_ui->edtUpfile, &QLineEdit::textChanged, this, &TfrmMain::edtUpfileChange);
    connect(m_ui->btnSelFile, &QPushButton::clicked, this, &TfrmMain::btnSelFileClick);
    connect(m_ui->lstContent, &TListBox::Click, this, &TfrmMain::lstContentClick);
    connect(m_ui->btnAddSoft, &QPushButton::clicked, this, &TfrmMain::btnAddSoftClick);
    connect(m_ui->btnAbout, &QPushButton::clicked, this, &TfrmMain::btnAboutClick);
    connect(m_ui->btnHTMLWMX, &QPushButton::clicked, this, &TfrmMain::btnHTMLWMXClick);
    connect(m_ui->btnWMXOnline, &QPushButton::clicked, this, &TfrmMain::btnWMXOnlineClick);

    // Each Info group field routes its changes to edtWMXVerChange, which marks the Info group as
    // edited.
    for (QLineEdit* edit : {m_ui->edtWMXVer, m_ui->edtAuthor, m_ui->edtURL})
        connect(edit, &QLineEdit::textChanged, this, &TfrmMain::edtWMXVerChange);
    connect(m_ui->memNotice, &QPlainTextEdit::textChanged, this, &TfrmMain::edtWMXVerChange);
    connect(m_ui->btnSetInfo, &QPushButton::clicked, this, &TfrmMain::btnSetInfoClick);
    connect(m_ui->btnCancelInfo, &QPushButton::clicked, this, &TfrmMain::btnCancelInfoClick);

    // Each Soft group field and the version-down box route their changes to edtDistinctChange,
    // which marks the Soft group as edited.
    for (QLineEdit* edit :
         {m_ui->edtSoftBuild, m_ui->edtDistinct, m_ui->edtDisplay, m_ui->edtSoftVer, m_ui->edtUpdate, m_ui->edtSource})
        connect(edit, &QLineEdit::textChanged, this, &TfrmMain::edtDistinctChange);
    connect(m_ui->chkVersionDown, &QCheckBox::toggled, this, &TfrmMain::edtDistinctChange);
    connect(m_ui->lsvNotice, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        // Only the author's in-place edit of a target build changes a row that is already listed.
        if (column != 0)
            return;
        {
            // Setting a tooltip changes item data and would emit itemChanged for column 0 again;
            // blocking the signals stops that recursion.
            const QSignalBlocker tipIsNoEdit(m_ui->lsvNotice);
            setNoticeToolTip(item);
        }
        edtDistinctChange();
    });
    connect(m_ui->btnAdd, &QPushButton::clicked, this, &TfrmMain::btnAddClick);
    connect(m_ui->btnDelSoftNotice, &QPushButton::clicked, this, &TfrmMain::btnDelSoftNoticeClick);
    connect(m_ui->btnToday, &QPushButton::clicked, this, &TfrmMain::btnTodayClick);
    connect(m_ui->btnAutoSet, &QPushButton::clicked, this, &TfrmMain::btnAutoSetClick);
    connect(m_ui->btnSetSoft, &QPushButton::clicked, this, &TfrmMain::btnSetSoftClick);
    connect(m_ui->btnCancelSoft, &QPushButton::clicked, this, &TfrmMain::btnCancelSoftClick);
}

void TfrmMain::showEvent(QShowEvent* event) {
    // Spontaneous shows come from the window system, such as a restore; only the program's own
    // show loads the last path.
    if (!event->spontaneous())
        FormShow();
    QWidget::showEvent(event);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

// Enter and Escape press the visible group's Save and Cancel, as a form's default and
// cancel buttons do, but only while those are enabled; the memo keeps Enter for itself.
// In the notice entry fields Enter adds the notice, so a typed notice is never saved
// away unadded.
void TfrmMain::keyPressEvent(QKeyEvent* event) {
    const bool infoShown = m_ui->grpInfo->isVisible();
    const bool softShown = m_ui->grpSoft->isVisible();
    QPushButton* target = nullptr;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()))
            target = focused;
        else if (focusWidget() == m_ui->edtMes || focusWidget() == m_ui->edtBuild)
            target = m_ui->btnAdd;
        else
            target = infoShown ? m_ui->btnSetInfo : softShown ? m_ui->btnSetSoft : nullptr;
    } else if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        target = infoShown ? m_ui->btnCancelInfo : softShown ? m_ui->btnCancelSoft : nullptr;
    }
    // A disabled or hidden target falls through to the base handler, so with nothing edited Enter
    // and Escape do nothing here.
    if (target != nullptr && target->isEnabled() && target->isVisible()) {
        target->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmMain::FormShow() {
    try {
        // The last path goes into the path field, whose change signal then loads the file.
        m_ui->edtUpfile->setText(ToolSettings::readUpdateLocation());
    } catch (const std::exception&) {
        // Opening the last file at start is a convenience; the window must still come up.
    }
}

bool TfrmMain::FormClose() {
    // Enter on this question must not throw the edits away.
    if (FModified &&
        Dialogs::message({this, QStringLiteral("変更の破棄を確認"),
                          QStringLiteral("表示中の内容が変更されています。編集を破棄しますか？"), MessageIcon::Question,
                          MessageButtons::YesNo, MessageAnswer::No}) != MessageAnswer::Yes)
        return false;
    // The path is remembered only once the window really closes.
    ToolSettings::writeUpdateLocation(m_ui->edtUpfile->text());
    return true;
}

void TfrmMain::btnSelFileClick() {
    // The dialog starts beside the file named, not in the last folder it showed.
    const QString named = QDir::fromNativeSeparators(m_ui->edtUpfile->text());
    // An empty field gives no start folder, leaving the choice to the dialog.
    const QString folder = named.isEmpty() ? QString() : QFileInfo(named).absolutePath();
    const std::optional<QString> chosen = Dialogs::openFile(
        {this, QStringLiteral("情報ファイルの選択"),
         QStringLiteral("情報ファイル(*.inf)|*.inf|全てのファイル(*.*)|*.*"), folder, QString(), true});
    if (!chosen)
        return;
    // The path field keeps one line: cut at the break, the name could open another file.
    if (chosen->contains(QLatin1Char('\n')) || chosen->contains(QLatin1Char('\r'))) {
        Dialogs::message(
            {this, QStringLiteral("開けないファイル名"),
             QStringLiteral("改行を含む名前のファイルは開けません。\n%1").arg(QDir::toNativeSeparators(*chosen)),
             MessageIcon::Warning, MessageButtons::Ok});
        return;
    }
    // Stored as an absolute path with native separators; setting it loads the file through
    // edtUpfileChange.
    m_ui->edtUpfile->setText(QDir::toNativeSeparators(QFileInfo(*chosen).absoluteFilePath()));
}

void TfrmMain::edtUpfileChange() {
    // Both groups are disabled as well as hidden, so their keys and buttons do nothing without a
    // file.
    auto hideEditors = [this] {
        m_ui->grpInfo->setEnabled(false);
        m_ui->grpInfo->hide();
        m_ui->grpSoft->setEnabled(false);
        m_ui->grpSoft->hide();
    };
    if (!QFileInfo(m_ui->edtUpfile->text()).isFile()) {
        hideEditors();
        return;
    }
    // Writes made during loading go to the file through this object, while every read comes from
    // the snapshot below.
    IniFile file(m_ui->edtUpfile->text());
    // Everything shown comes from one reading, so the fields and the list agree.
    std::shared_ptr<const IniDocument> snapshot;
    try {
        // While a Soft save is shown again this is the written snapshot; otherwise the file is
        // read anew.
        snapshot = currentFile();
    } catch (const EIniFileError& error) {
        hideEditors();
        Dialogs::message({this, QStringLiteral("読み込みの失敗"),
                          QStringLiteral("ファイルを読み込めませんでした。\n%1\n%2")
                              .arg(QDir::toNativeSeparators(error.path()), failureReason(error)),
                          MessageIcon::Error, MessageButtons::Ok});
        return;
    }
    // The list is rebuilt from scratch: row 0 is the Info row and the Soft entries follow in
    // order.
    m_ui->lstContent->clear();
    m_ui->lstContent->addItem(infoRowText);
    // Until the function returns, field changes count as no edits; the rollback restores the
    // earlier flag even when an exception leaves the block.
    const QScopedValueRollback fillingIsNoEdit(m_loading, true);

    try {
        int version = snapshot->ReadInteger("Info", "Version", 6);
        // A version of 5 or below is raised to 6 in the file itself and shown as 6, with a
        // message.
        if (version <= 5) {
            try {
                file.WriteInteger("Info", "Version", 6);
                version = 6;
                Dialogs::message({this, QStringLiteral("WMX バージョンの自動修正"),
                                  QStringLiteral("WMX バージョンを自動的に 6 に設定しました"), MessageIcon::Information,
                                  MessageButtons::Ok});
            } catch (const EIniFileError& error) {
                // The author still gets to see and fix the file; only the correction is lost.
                showWriteFailure(error);
            }
        }
        m_ui->updWMXVer->setPosition(static_cast<qint16>(version));
        loadText(m_ui->edtAuthor, snapshot->ReadWholeString("Info", "Author", {}));
        loadText(m_ui->edtURL, snapshot->ReadWholeString("Info", "URL", {}));
        // Left alone, the notice goes back as the file holds it, whole and escapes unchanged.
        const QByteArray notice = snapshot->ReadWholeString("Info", "Notice", {});
        // The memo shows the value as cutValue cuts it, with escaped line breaks decoded and CR LF
        // turned into line feeds, while m_loaded keeps the whole raw value beside that text.
        const QByteArray cut = IniDocument::cutValue(notice);
        m_loaded[m_ui->memNotice] = LoadedText(notice, shownMemoText(DecodeLineBreaks(cut)));
        m_ui->memNotice->setPlainText(Cp932::toUnicode(cut));
        QStringList rows;
        for (const QByteArray& row : softEntryRows(*snapshot))
            rows << Cp932::toUnicode(row);
        m_ui->lstContent->addItems(rows);
        // A Software key found in the Info section is removed from the file during loading.
        if (snapshot->ValueExists("Info", "Software"))
            file.DeleteKey("Info", "Software");
        m_ui->memNotice->setPlainText(m_loaded[m_ui->memNotice].text());
        // m_loaded records the text the memo itself returns, so an untouched memo compares equal
        // in fieldBytes and its original bytes are written back.
        m_loaded[m_ui->memNotice] = LoadedText(notice, m_ui->memNotice->toPlainText());
    } catch (const std::exception&) {
        // Loading shows what it could read; the closing steps below still run.
    }

    // Whatever the load reached, the window ends on the Info group and row 0, unmodified, with
    // Save and Cancel off and the list enabled.
    m_ui->grpInfo->setEnabled(true);
    m_ui->grpInfo->show();
    m_ui->grpSoft->setEnabled(false);
    m_ui->grpSoft->hide();
    m_ui->lstContent->setCurrentRow(0);
    setModified(false);
    m_ui->btnSetInfo->setEnabled(false);
    m_ui->btnCancelInfo->setEnabled(false);
    m_ui->lstContent->setEnabled(true);
}

std::shared_ptr<const IniDocument> TfrmMain::currentFile() const {
    // m_written is set by btnSetSoftClick while it shows its save again; when it is empty, each
    // call reads the file again.
    return m_written ? m_written : IniFile(m_ui->edtUpfile->text()).snapshot();
}

void TfrmMain::edtWMXVerChange() {
    // Changes made while fields are filled from the file are ignored.
    if (m_loading)
        return;
    setModified(true);
    m_ui->btnSetInfo->setEnabled(true);
    m_ui->btnCancelInfo->setEnabled(true);
    // The list is locked so that the author cannot move to another row while an edit is pending.
    m_ui->lstContent->setEnabled(false);
}

void TfrmMain::btnSetInfoClick() {
    // Fields are checked in the order author, URL, notice; the first that cannot be stored warns,
    // takes the focus and stops the save before anything is written.
    const auto author = fieldBytes(m_ui->edtAuthor, QStringLiteral("作者名"), m_ui->edtAuthor->text());
    if (!author)
        return;
    const auto url = fieldBytes(m_ui->edtURL, QStringLiteral("URL"), m_ui->edtURL->text());
    if (!url)
        return;
    const auto notice = fieldBytes(m_ui->memNotice, QStringLiteral("お知らせ"), m_ui->memNotice->toPlainText());
    if (!notice)
        return;

    const int version = static_cast<qint16>(m_ui->updWMXVer->position());
    try {
        // writeInfoSection writes the Info section in one update; on failure the state stays
        // modified, so the edits remain for another try.
        IniFile(m_ui->edtUpfile->text()).Update([&](IniDocument& document) {
            writeInfoSection(document, version, *author, *url, *notice);
        });
    } catch (const EIniFileError& error) {
        showWriteFailure(error);
        return;
    }
    setModified(false);
    m_ui->btnSetInfo->setEnabled(false);
    m_ui->btnCancelInfo->setEnabled(false);
    m_ui->lstContent->setEnabled(true);
}

void TfrmMain::btnCancelInfoClick() {
    // Reloading the file refills the Info fields and clears the modified state, discarding the
    // edits.
    edtUpfileChange();
}

void TfrmMain::lstContentClick() {
    // Only the answer No keeps the edits and the current group; any other answer clears the flag
    // and goes on.
    if (FModified) {
        if (Dialogs::message({this, QStringLiteral("変更の破棄を確認"),
                              QStringLiteral("表示中の内容が変更されています。編集を破棄しますか？"),
                              MessageIcon::Question, MessageButtons::YesNo}) == MessageAnswer::No)
            return;
        setModified(false);
    }
    const int row = m_ui->lstContent->currentRow();
    // Row 0, or no row at all (-1), brings back the Info group; its fields are not refilled here.
    if (row <= 0) {
        m_ui->grpInfo->show();
        m_ui->grpSoft->hide();
        m_ui->grpInfo->setEnabled(true);
        return;
    }
    m_ui->grpInfo->hide();
    m_ui->grpSoft->show();
    m_ui->grpSoft->setEnabled(true);
    // Filling the fields is no edit: the list stays enabled and keeps the focus.
    const QScopedValueRollback fillingIsNoEdit(m_loading, true);
    m_ui->edtMes->clear();
    m_ui->edtBuild->clear();
    // The title carries the row number: row 2 gives "Soft セクション2".
    m_ui->grpSoft->setTitle(QStringLiteral("Soft セクション") + QString::number(row));

    try {
        // The entry is read through currentFile, so after a Soft save the fields show the written
        // snapshot.
        const SoftEntryFields entry = readSoftEntry(*currentFile(), softSectionName(row));
        // Kept for comparison with a build filled in by btnAutoSetClick.
        m_loadedBuild = entry.build;
        // The build is shown as a plain number and gets no m_loaded entry.
        m_ui->edtSoftBuild->setText(QString::number(entry.build));
        loadText(m_ui->edtDistinct, entry.distinctName);
        loadText(m_ui->edtDisplay, entry.displayName);
        loadText(m_ui->edtSoftVer, entry.version);
        loadText(m_ui->edtUpdate, entry.update);
        loadText(m_ui->edtSource, entry.getAt);
        loadNoticeRows(entry.notices);
        m_ui->chkVersionDown->setChecked(entry.downGrade);
    } catch (const std::exception&) {
        // An entry that cannot be read shows what was filled so far, clean.
    }

    // An entry that fails to read still ends clean and unmodified, with Save and Cancel off.
    setModified(false);
    m_ui->btnSetSoft->setEnabled(false);
    m_ui->btnCancelSoft->setEnabled(false);
    m_ui->lstContent->setEnabled(true);
}

void TfrmMain::loadNoticeRows(const QList<NoticeLine>& notices) {
    // Signals are blocked, so rebuilding the rows raises no itemChanged and marks nothing as
    // edited.
    const QSignalBlocker rowsAreNotEdits(m_ui->lsvNotice);
    m_ui->lsvNotice->clear();
    for (const NoticeLine& notice : notices)
        m_ui->lsvNotice->addTopLevelItem(noticeItem(notice));
}

void TfrmMain::btnAddClick() {
    // A notice needs a message; its target build may be empty.
    if (m_ui->edtMes->text().isEmpty())
        return;
    // Both texts are trimmed of control characters and spaces at either end; the new row carries
    // no loaded bytes.
    auto* item = new QTreeWidgetItem({trimmedText(m_ui->edtBuild->text()), trimmedText(m_ui->edtMes->text())});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    setNoticeToolTip(item);
    m_ui->lsvNotice->addTopLevelItem(item);
    edtDistinctChange();
}

void TfrmMain::btnDelSoftNoticeClick() {
    const QList<QTreeWidgetItem*> selected = m_ui->lsvNotice->selectedItems();
    if (selected.isEmpty())
        return;
    // Only the first selected row is removed; deleting an item also takes it out of its tree.
    delete selected.constFirst();
    edtDistinctChange();
}

void TfrmMain::btnTodayClick() {
    // The date text comes from updateDate; setting it counts as an edit through the change signal
    // of edtUpdate.
    m_ui->edtUpdate->setText(updateDate(QDate::currentDate()));
}

void TfrmMain::edtDistinctChange() {
    if (m_loading)
        return;
    setModified(true);
    m_ui->btnSetSoft->setEnabled(true);
    m_ui->btnCancelSoft->setEnabled(true);
    m_ui->lstContent->setEnabled(false);
}

void TfrmMain::btnCancelSoftClick() {
    // The flag is cleared first so that lstContentClick asks nothing about discarding; it then
    // refills the current row from the file.
    setModified(false);
    lstContentClick();
}

void TfrmMain::btnSetSoftClick() {
    // Checks run in this order; the first failure warns, focuses the field concerned and writes
    // nothing.
    if (trimmedText(m_ui->edtDistinct->text()).isEmpty()) {
        warn(QStringLiteral("必須項目の未入力"), QStringLiteral("DistinctName は必須です"), m_ui->edtDistinct);
        return;
    }
    // The build is trimmed and parsed from its Latin-1 bytes; a value that parseInteger rejects is
    // refused.
    const std::optional<qint32> build = parseInteger(trimmedText(m_ui->edtSoftBuild->text()).toLatin1());
    if (!build) {
        warn(QStringLiteral("ビルド番号の誤り"), QStringLiteral("ビルド番号は整数で入力してください"),
             m_ui->edtSoftBuild);
        return;
    }

    SoftEntryFields entry;
    entry.build = *build;
    // Each remaining text field, its name for messages and where its bytes go in entry; the loop
    // below stops at the first field that fieldBytes refuses.
    const struct {
        QLineEdit* edit;
        QString name;
        QByteArray* target;
    } fields[] = {
        {m_ui->edtDistinct, QStringLiteral("DistinctName"), &entry.distinctName},
        {m_ui->edtDisplay, QStringLiteral("DisplayName"), &entry.displayName},
        {m_ui->edtSoftVer, QStringLiteral("バージョン"), &entry.version},
        {m_ui->edtUpdate, QStringLiteral("アップデート日付"), &entry.update},
        {m_ui->edtSource, QStringLiteral("入手先 URL"), &entry.getAt},
    };
    for (const auto& field : fields) {
        const auto bytes = fieldBytes(field.edit, field.name, field.edit->text());
        if (!bytes)
            return;
        *field.target = *bytes;
    }
    for (int i = 0; i < m_ui->lsvNotice->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_ui->lsvNotice->topLevelItem(i);
        const QString rowName = QStringLiteral("お知らせ の %1 行目").arg(i + 1);
        // Each cell yields its bytes from the pair stored at load, or nothing when its text cannot
        // be stored.
        const auto target = loadedCell(item, 0).bytesFor(item->text(0));
        const auto message = loadedCell(item, 1).bytesFor(item->text(1));
        if (!target || !message) {
            warnAtNotice(item, QStringLiteral("保存できない文字"),
                         QStringLiteral("%1 の%2に、ファイルに保存できない文字「%3」が含まれています")
                             .arg(rowName, target ? QStringLiteral("内容") : QStringLiteral("対象ビルド"),
                                  unsavableCharacters(item->text(target ? 1 : 0))));
            return;
        }
        // Target and message are checked together; a line break in either blocks the save.
        const QString lineBreak = lineBreakIn(*target + *message);
        if (!lineBreak.isEmpty()) {
            warnAtNotice(
                item, QStringLiteral("保存できない文字"),
                QStringLiteral("%1 に、ファイルに保存できない改行文字 (%2) が含まれています").arg(rowName, lineBreak));
            return;
        }
        // The target build becomes part of the key "Notice<build>", whose name ends at "=".
        if (target->contains('=')) {
            warnAtNotice(item, QStringLiteral("使えない文字"),
                         QStringLiteral("%1 の対象ビルドに「=」は使えません").arg(rowName));
            return;
        }
        entry.notices << NoticeLine{*target, *message};
    }
    entry.downGrade = m_ui->chkVersionDown->isChecked();

    // The section to write follows from the selected row, as it does in lstContentClick.
    const QByteArray section = softSectionName(m_ui->lstContent->currentRow());
    std::shared_ptr<const IniDocument> written;
    try {
        // The update returns the document as it stands after writing, which the refresh below
        // reads instead of the file.
        written = IniFile(m_ui->edtUpfile->text()).UpdateToSnapshot([&](IniDocument& document) {
            writeSoftEntry(document, section, entry);
        });
    } catch (const EIniFileError& error) {
        showWriteFailure(error);
        return;
    }
    // m_written holds that snapshot only during the two calls below and returns to its earlier
    // value afterwards.
    const QScopedValueRollback showWhatWasWritten(m_written, written);
    // The current row is refilled first, with no question about discarding; then the whole file is
    // shown again, which rebuilds the list and ends on the Info group.
    btnCancelSoftClick();
    edtUpfileChange();
}

void TfrmMain::btnAddSoftClick() {
    for (int i = 0; i < m_ui->lstContent->count(); ++i) {
        // Row i of an unfilled entry reads "i. Undefined - QRVL"; any such row blocks adding
        // another.
        if (m_ui->lstContent->item(i)->text() == placeholderRow(i)) {
            Dialogs::message({this, QStringLiteral("未入力ソフト情報を検知"),
                              QStringLiteral("ソフト情報が未入力なアイテムが存在します\n"
                                             "先に設定してから追加してください"),
                              MessageIcon::Error, MessageButtons::Ok});
            return;
        }
    }
    // Example: the Info row and two entries make three rows, so the new row reads "3. Undefined -
    // QRVL" and is scrolled into view.
    m_ui->lstContent->addItem(placeholderRow(m_ui->lstContent->count()));
    m_ui->lstContent->scrollToItem(m_ui->lstContent->item(m_ui->lstContent->count() - 1));
}

void TfrmMain::btnAutoSetClick() {
    const int row = m_ui->lstContent->currentRow();
    // The executable is remembered per list row; the dialog is given that path and its folder.
    const QString remembered = ToolSettings::readLocation(row);
    const std::optional<QString> chosen = Dialogs::openFile(
        {this, QStringLiteral("自動取得するファイルの指定"),
         QStringLiteral("実行ファイル(*.exe)|*.exe|全てのファイル(*.*)|*.*"), folderOf(remembered), remembered, true});
    // What the file lacked, for the author: the filling stops there.
    QString missing;
    std::optional<qint32> filledBuild;
    if (chosen) {
        // Until the reader has opened the file, the whole version information counts as missing.
        missing = QStringLiteral("バージョン情報");
        try {
            const TVersionInfoReader reader(*chosen);
            const QString productNameMissing = QStringLiteral("日本語 (041103A4) の ProductName");
            const QString fileVersionMissing = QStringLiteral("日本語 (041103A4) の FileVersion");
            // Which value is expected first depends on DistinctName: the product name if the field
            // is empty, else the file version.
            const bool distinctNameEmpty = m_ui->edtDistinct->text().isEmpty();
            missing = distinctNameEmpty ? productNameMissing : fileVersionMissing;
            fillFromVersionResource(
                reader, distinctNameEmpty,
                [&](const QByteArray& productName) {
                    m_ui->edtDistinct->setText(Cp932::toUnicode(productName));
                    m_ui->edtDisplay->setText(Cp932::toUnicode(productName));
                    // The product name goes into both DistinctName and DisplayName; the file
                    // version is the next value expected.
                    missing = fileVersionMissing;
                },
                [&](const SplitVersion& version) {
                    m_ui->edtSoftVer->setText(Cp932::toUnicode(version.displayVersion));
                    m_ui->edtSoftBuild->setText(Cp932::toUnicode(version.build));
                    // With version and build filled nothing is missing; the build is parsed as
                    // btnSetSoftClick will parse it, for the comparison below.
                    missing.clear();
                    filledBuild = parseInteger(trimmedText(m_ui->edtSoftBuild->text()).toLatin1());
                });
        } catch (const EVersionInfoError&) {
            // A file without the values fills what it has; the choice is remembered all the same.
        }
    }
    // The path is remembered even when reading failed; a cancelled dialog keeps the earlier path.
    ToolSettings::writeLocation(row, chosen.value_or(remembered));
    // Something can be missing only when a file was chosen, so chosen holds a value in this
    // branch.
    if (!missing.isEmpty()) {
        Dialogs::message({this, QStringLiteral("自動取得できない項目"),
                          QStringLiteral("%1\nに %2 が見つかりませんでした。\nそれより後の項目は設定していません。")
                              .arg(QDir::toNativeSeparators(*chosen), missing),
                          MessageIcon::Information, MessageButtons::Ok});
    } else if (filledBuild && *filledBuild < m_loadedBuild && !m_ui->chkVersionDown->isChecked()) {
        // Example: loaded build 120, filled build 118 and the version-down box clear give this
        // warning; the fields keep the lower build.
        Dialogs::message({this, QStringLiteral("バージョンダウン"),
                          QStringLiteral("ビルド番号が %1 から %2 に下がります。\n"
                                         "「バージョンダウン」をチェックしないと、ユーザーには通知されません。")
                              .arg(m_loadedBuild)
                              .arg(*filledBuild),
                          MessageIcon::Warning, MessageButtons::Ok});
    }
}

void TfrmMain::btnAboutClick() {
    TfrmAbout::showFor(this);
}

void TfrmMain::btnHTMLWMXClick() {
    openLocalGuide(this);
}

void TfrmMain::btnWMXOnlineClick() {
    openOnlineGuide(this);
}

QByteArray TfrmMain::EncodeLineBreaks(const QByteArray& text) const {
    // The global qualifier calls the free function; unqualified, the name would find this member
    // and recurse.
    return ::EncodeLineBreaks(text);
}

QByteArray TfrmMain::DecodeLineBreaks(const QByteArray& text) const {
    return ::DecodeLineBreaks(text);
}

void TfrmMain::loadText(QLineEdit* edit, const QByteArray& bytes) {
    // The pair of file bytes and shown text lets fieldBytes write an untouched value back byte for
    // byte.
    m_loaded[edit] = LoadedText::shownCut(bytes);
    // A value is shown whole as read, so that it is written back unchanged; only what
    // the author types or pastes is kept to one line.
    const QValidator* oneLine = edit->validator();
    edit->setValidator(nullptr);
    edit->setText(m_loaded[edit].text());
    edit->setValidator(oneLine);
    // A long value shows its beginning, not its end.
    edit->setCursorPosition(0);
}

std::optional<QByteArray> TfrmMain::fieldBytes(QWidget* field, const QString& fieldName, const QString& text) {
    // Text equal to what was shown at load returns the loaded bytes unchanged; any other text is
    // encoded to code page 932, with the memo's line feeds made CR LF first.
    const LoadedText loaded = m_loaded.value(field);
    const auto bytes = text == loaded.text()
                           ? std::optional(loaded.bytes())
                           : Cp932::fromUnicode(field == m_ui->memNotice ? memoTextWithCrLf(text) : text);
    if (!bytes) {
        warn(QStringLiteral("保存できない文字"),
             QStringLiteral("%1 に、ファイルに保存できない文字「%2」が含まれています")
                 .arg(fieldName, unsavableCharacters(text)),
             field);
        return std::nullopt;
    }
    // A line break the file read inside a value cannot be written back as one line.
    const QString lineBreak = field == m_ui->memNotice ? QString() : lineBreakIn(*bytes);
    if (!lineBreak.isEmpty()) {
        warn(QStringLiteral("保存できない文字"),
             QStringLiteral("%1 に、ファイルに保存できない改行文字 (%2) が含まれています").arg(fieldName, lineBreak),
             field);
        return std::nullopt;
    }
    return bytes;
}

void TfrmMain::showWriteFailure(const EIniFileError& error) {
    Dialogs::message({this, QStringLiteral("保存の失敗"),
                      QStringLiteral("ファイルに書き込めませんでした。\n%1\n%2")
                          .arg(QDir::toNativeSeparators(error.path()), failureReason(error)),
                      MessageIcon::Error, MessageButtons::Ok});
}

void TfrmMain::warn(const QString& caption, const QString& text, QWidget* focus) {
    Dialogs::message({this, caption, text, MessageIcon::Warning, MessageButtons::Ok});
    // The focus then goes to the field the warning names.
    focus->setFocus();
}

void TfrmMain::warnAtNotice(QTreeWidgetItem* row, const QString& caption, const QString& text) {
    m_ui->lsvNotice->setCurrentItem(row);
    m_ui->lsvNotice->scrollToItem(row);
    warn(caption, text, m_ui->lsvNotice);
}

// The path field and its button stay locked while edits wait, as the list is, so that
// no other file replaces them unasked.
void TfrmMain::setModified(bool modified) {
    FModified = modified;
    m_ui->edtUpfile->setEnabled(!modified);
    m_ui->btnSelFile->setEnabled(!modified);
}
