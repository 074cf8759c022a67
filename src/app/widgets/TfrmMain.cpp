#include "TfrmMain.h"

#include "app/ToolSettings.h"
#include "app/widgets/MainWindowArt.h"
#include "app/widgets/SingleLineValidator.h"
#include "app/widgets/SoftEntryWarnings.h"
#include "app/widgets/TfrmCheck.h"
#include "app/widgets/TfrmPreview.h"
#include "editor/CheckListing.h"
#include "editor/ItemFind.h"
#include "editor/LineBreaks.h"
#include "editor/NewUpdateInfoFile.h"
#include "editor/UpdateInfoFile.h"
#include "editor/ValueProblem.h"
#include "editor/VersionFill.h"
#include "guide/widgets/GuideAccess.h"
#include "platform/Cp932.h"
#include "platform/FilePath.h"
#include "platform/IniDocument.h"
#include "platform/IniFile.h"
#include "platform/IntegerText.h"
#include "platform/SystemReason.h"
#include "platform/widgets/Dialogs.h"
#include "registration/widgets/TQTindral.h"
#include "registration/widgets/ToolRegistration.h"
#include "ui_TfrmMain.h"
#include "version/SplitFileVersion.h"
#include "version/TVersionInfoReader.h"
#include "version/widgets/TfrmAbout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QTime>
#include <QTimer>
#include <QToolTip>
#include <cerrno>
#include <sys/stat.h>

TfrmMain* frmMain = nullptr;

namespace {

const QString infoRowText = QStringLiteral("[Info] セクション");
const QString placeholderName = QStringLiteral("Undefined - QRVL");
const QString infFilter = QStringLiteral("情報ファイル(*.inf)|*.inf|全てのファイル(*.*)|*.*");
constexpr int originalBytesRole = Qt::UserRole;
constexpr int shownTextRole = Qt::UserRole + 1;
// Of a loaded notice row, the index of the notice it shows; rows the author added have none.
constexpr int originRole = Qt::UserRole + 2;

// A notice row is edited in place as its entry fields are typed: the target build as one
// line of digits, the text as one line.
class NoticeCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setValidator(new SingleLineValidator(
                edit, index.column() == 0 ? SingleLineValidator::Digits::Ascii : SingleLineValidator::Digits::AsTyped));
        return editor;
    }
};

// A string table block as the author knows it: its language, then its name.
QString blockDescription(const QByteArray& block) {
    const QString name = QString::fromLatin1(block);
    const QString upper = name.toUpper();
    if (upper == QLatin1String("041103A4"))
        return QStringLiteral("日本語 (%1)").arg(name);
    if (upper.startsWith(QLatin1String("0411")))
        return QStringLiteral("日本語 Unicode (%1)").arg(name);
    if (upper.startsWith(QLatin1String("0000")))
        return QStringLiteral("言語中立 (%1)").arg(name);
    if (upper.startsWith(QLatin1String("0409")))
        return QStringLiteral("英語 (%1)").arg(name);
    return name;
}

// The widgets hold text with "\n" line breaks; the file's notice holds CR LF before escaping.
QString shownMemoText(const QByteArray& bytes) {
    return Cp932::toUnicode(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString memoTextWithCrLf(const QString& text) {
    QString result = text;
    return result.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// Trims characters 0..32 only, as the file's rule trims bytes: a full-width space stays.
QString trimmedText(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString placeholderRow(int index) {
    return QString::number(index) + QStringLiteral(". ") + placeholderName;
}

// The characters code page 932 cannot hold, for a message that quotes them in 「」.
QString unsavableCharacters(const QString& text) {
    return Cp932::unstorableCharacters(text).join(QStringLiteral("」「"));
}

bool isRegularFile(const QString& path) {
    struct stat st;
    return ::stat(FilePath::toNative(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isMissing(const QString& path) {
    struct stat st;
    return ::stat(FilePath::toNative(path).constData(), &st) != 0 && errno == ENOENT;
}

// The columns are narrow, so a row shows all of itself on hover.
void setNoticeToolTip(QTreeWidgetItem* item) {
    const QString tip = QStringLiteral("対象ビルド：%1\n内容：%2").arg(item->text(0), item->text(1));
    item->setToolTip(0, tip);
    item->setToolTip(1, tip);
}

QTreeWidgetItem* noticeItem(const EditedNotice& row) {
    const NoticeLine& notice = row.row;
    auto* item = new QTreeWidgetItem;
    if (row.origin >= 0)
        item->setData(0, originRole, row.origin);
    const QString target = Cp932::toUnicode(notice.target);
    const QString message = LoadedText::shownCut(notice.message).text();
    item->setText(0, target);
    item->setText(1, message);
    item->setData(0, originalBytesRole, notice.target);
    item->setData(0, shownTextRole, target);
    item->setData(1, originalBytesRole, notice.message);
    item->setData(1, shownTextRole, message);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    setNoticeToolTip(item);
    return item;
}

LoadedText loadedCell(const QTreeWidgetItem* item, int column) {
    return LoadedText(item->data(column, originalBytesRole).toByteArray(),
                      item->data(column, shownTextRole).toString());
}

// A value in a question, on one line and not too long to read.
QString quoted(const QByteArray& value) {
    constexpr qsizetype shown = 80;
    QString text = Cp932::toUnicode(value);
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (text.size() > shown)
        text = text.left(shown) + QStringLiteral("…");
    return QStringLiteral("「%1」").arg(text);
}

// The caption of the field a key belongs to, as the editor of that section shows it.
QString fieldCaption(const QByteArray& section, const QByteArray& key) {
    if (isNoticeKey(key) && section != "Info") {
        const QByteArray target = key.mid(6);
        return QStringLiteral("お知らせ (対象ビルド %1)")
            .arg(target.isEmpty() ? QStringLiteral("0") : Cp932::toUnicode(target));
    }
    static const QHash<QByteArray, QString> info = {{"Version", QStringLiteral("WMX バージョン")},
                                                    {"Author", QStringLiteral("作者名")},
                                                    {"URL", QStringLiteral("URL")},
                                                    {"Notice", QStringLiteral("お知らせ")}};
    static const QHash<QByteArray, QString> soft = {{"Build", QStringLiteral("ビルド番号")},
                                                    {"Version", QStringLiteral("バージョン")},
                                                    {"Update", QStringLiteral("アップデート日付")},
                                                    {"GetAt", QStringLiteral("入手先 URL")},
                                                    {"DownGrade", QStringLiteral("バージョンダウン")}};
    return (section == "Info" ? info : soft).value(key, Cp932::toUnicode(key));
}

// The conflict question: what the file holds now against what the author wrote.
QString conflictText(const QByteArray& section, const QList<EntryChange::Conflict>& conflicts) {
    using Kind = EntryChange::Conflict::Kind;
    QStringList lines;
    for (const EntryChange::Conflict& conflict : conflicts) {
        switch (conflict.kind) {
        case Kind::EntryGone:
            lines << QStringLiteral("[%1] がファイルからなくなりました。").arg(QString::fromLatin1(section));
            break;
        case Kind::EntryReplaced:
            lines << QStringLiteral("[%1] は別のソフト情報になりました。\n  ファイル：DistinctName=%2\n  読み込んだ時："
                                    "DistinctName=%3")
                         .arg(QString::fromLatin1(section), quoted(conflict.fileValue), quoted(conflict.ownValue));
            break;
        case Kind::Field:
        case Kind::Notice:
            lines << QStringLiteral("%1\n  ファイル：%2\n  編集中：%3")
                         .arg(fieldCaption(section, conflict.key),
                              conflict.fileValue.isEmpty() && conflict.kind == Kind::Notice
                                  ? QStringLiteral("(なし)")
                                  : quoted(conflict.fileValue),
                              conflict.removal ? QStringLiteral("(削除)") : quoted(conflict.ownValue));
            break;
        }
    }
    return QStringLiteral("読み込んだ後に、ほかのプログラムがファイルの同じ項目を変更しました。\n\n%1\n\n"
                          "「自分の内容で上書き」は編集中の内容を保存します。\n"
                          "「ファイルの内容を読み込む」は、これらの項目をファイルの内容にします"
                          "（入力した文字は Ctrl+Z で戻せます）。ほかの編集はそのまま残ります。\n"
                          "「キャンセル」は何も保存しません。編集はそのまま残ります。")
        .arg(lines.join(QStringLiteral("\n")));
}

// The file's value in place of the author's text, as an edit he can undo (Ctrl+Z), so
// taking the file's values never loses what he typed.
void replaceUndoably(QLineEdit* edit, const QString& text) {
    const QValidator* oneLine = edit->validator();
    edit->setValidator(nullptr);
    edit->selectAll();
    edit->insert(text);
    edit->setValidator(oneLine);
    edit->setCursorPosition(0);
}

// Thrown out of a save that met a conflict, so that nothing is written before the author answers.
struct ChangeConflict {};

} // namespace

TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TfrmMain>()) {
    m_ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    applyMainWindowArt({.localGuide = m_ui->btnHTMLWMX, .onlineGuide = m_ui->btnWMXOnline});
    // Tooltips, file dialogs and boxes without an owner (the registration's, shown while this
    // window is being built) are windows of their own: they take the window's Japanese font.
    QApplication::setFont(font());
    QToolTip::setFont(font());
    setAccessibleNames();
    // The designed size is the smallest; the size the author left it at comes back, before
    // the window is centred.
    QSize remembered = ToolSettings::readWindowSize();
    if (const QScreen* shownOn = screen())
        remembered = remembered.boundedTo(shownOn->availableSize());
    resize(remembered.expandedTo(minimumSize()));

    m_ui->grpInfo->hide();
    m_ui->grpSoft->hide();
    m_ui->updWMXVer->setAssociate(m_ui->edtWMXVer);
    m_ui->updWMXVer->setRange(6, 100);
    m_ui->updWMXVer->setPosition(6);
    m_ui->lsvNotice->setItemDelegate(new NoticeCellDelegate(m_ui->lsvNotice));
    auto* deleteNotices = new QShortcut(QKeySequence::Delete, m_ui->lsvNotice);
    deleteNotices->setContext(Qt::WidgetShortcut);
    connect(deleteNotices, &QShortcut::activated, this, &TfrmMain::btnDelSoftNoticeClick);
    // A build number is typed in plain digits: no input method composes into it.
    m_ui->edtSoftBuild->setAttribute(Qt::WA_InputMethodEnabled, false);
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        const bool number = edit == m_ui->edtSoftBuild || edit == m_ui->edtWMXVer || edit == m_ui->edtBuild;
        edit->setValidator(new SingleLineValidator(edit, number ? SingleLineValidator::Digits::Ascii
                                                                : SingleLineValidator::Digits::AsTyped));
    }
    m_upfileSettle = new QTimer(this);
    m_upfileSettle->setObjectName(QStringLiteral("tmrUpfileSettle"));
    m_upfileSettle->setSingleShot(true);
    m_upfileSettle->setInterval(500);
    m_status = m_ui->lblStatus;
    auto* fileMenu = new QMenu(m_ui->btnFile);
    actNewFile = fileMenu->addAction(QStringLiteral("新規作成(&N)..."));
    actNewFile->setObjectName(QStringLiteral("actNewFile"));
    actSaveAs = fileMenu->addAction(QStringLiteral("名前を付けて保存(&A)..."));
    actSaveAs->setObjectName(QStringLiteral("actSaveAs"));
    fileMenu->addSeparator();
    actPreview = fileMenu->addAction(QStringLiteral("利用者への通知を確認(&P)..."));
    actPreview->setObjectName(QStringLiteral("actPreview"));
    m_ui->btnFile->setMenu(fileMenu);
    // Only a file that is open can be saved under another name or previewed.
    connect(fileMenu, &QMenu::aboutToShow, this, [this] {
        const bool open = isRegularFile(upfilePath());
        actSaveAs->setEnabled(open);
        actPreview->setEnabled(open);
    });
    // The saved entry's warnings get a row of their own under its editor, shown only
    // when there are any; the whole check is on the file menu and F7.
    m_softWarnings = new SoftEntryWarnings(m_ui->grpSoft);
    m_ui->laySoft->addWidget(m_softWarnings, m_ui->laySoft->rowCount(), 0, 1, m_ui->laySoft->columnCount());
    actCheck = fileMenu->addAction(QStringLiteral("公開前のチェック(&K)..."));
    actCheck->setObjectName(QStringLiteral("actCheck"));
    actCheck->setToolTip(QStringLiteral("公開する前に、保存されている内容を確認します (F7)"));
    actCheck->setShortcut(QKeySequence(Qt::Key_F7));
    actCheck->setShortcutContext(Qt::WindowShortcut);
    // Menu actions reach their shortcut only when the window holds them too.
    addAction(actCheck);
    connect(actCheck, &QAction::triggered, this, &TfrmMain::actCheckExecute);
    connect(m_softWarnings, &SoftEntryWarnings::clicked, this, &TfrmMain::actCheckExecute);
    connectHandlers();

    // What the window does not need to come up waits until it is shown: the search field's
    // clear button, whose icon is looked up in the desktop's icon theme (it shows only once
    // something is typed, and takes no room of its own in the layout), the notice list's
    // columns (the list is hidden until an entry is opened), and registering with the
    // update notifier, which reads and writes its file, many times on a first start.
    QTindral1 = createToolRegistration(this);
    QTimer::singleShot(0, this, [this] {
        m_ui->edtFind->setClearButtonEnabled(true);
        fitNoticeColumns(m_ui->lsvNotice);
        if (QTindral1)
            QTindral1->Loaded();
    });
}

TfrmMain::~TfrmMain() {
    // The path field loses its focus while the window's children are destroyed, which
    // must not settle a typed path into a window that is half gone.
    disconnect(m_ui->edtUpfile, nullptr, this, nullptr);
}

// Controls whose caption is a symbol or that have no label of their own get a name that
// screen readers can say.
void TfrmMain::setAccessibleNames() {
    const struct {
        QWidget* control;
        const char16_t* name;
    } names[] = {
        {m_ui->btnSelFile, u"情報ファイルを選ぶ"},
        {m_ui->lstContent, u"項目の選択"},
        {m_ui->updWMXVer, u"WMX バージョンの増減"},
        {m_ui->btnToday, u"今日の日付を挿入"},
        {m_ui->edtMes, u"お知らせの内容"},
        {m_ui->btnAdd, u"お知らせを追加"},
        {m_ui->lsvNotice, u"お知らせの一覧"},
        {m_ui->btnWMXOnline, u"オンラインで ZORP を参照"},
        {m_ui->btnHTMLWMX, u"ローカルで ZORP を参照"},
    };
    for (const auto& entry : names)
        entry.control->setAccessibleName(QString::fromUtf16(entry.name));
}

void TfrmMain::connectHandlers() {
    connect(m_ui->edtUpfile, &QLineEdit::textChanged, this, &TfrmMain::edtUpfileTextChanged);
    connect(m_ui->edtUpfile, &QLineEdit::editingFinished, this, &TfrmMain::edtUpfileSettle);
    connect(m_ui->edtUpfile, &QLineEdit::returnPressed, this, &TfrmMain::edtUpfileSettle);
    connect(m_upfileSettle, &QTimer::timeout, this, &TfrmMain::edtUpfileSettle);
    connect(m_ui->btnSelFile, &QPushButton::clicked, this, &TfrmMain::btnSelFileClick);
    // Enter settles a typed name: one that names nothing yet is offered as a new file,
    // unless the author kept his edits of the open one.
    connect(m_ui->edtUpfile, &QLineEdit::returnPressed, this, [this] {
        const QString path = upfilePath();
        if (!FModified && !path.trimmed().isEmpty() && isMissing(path))
            offerNewFile(path);
    });
    connect(m_ui->edtFind, &QLineEdit::textChanged, this, &TfrmMain::applyFind);
    connect(m_ui->edtFind, &QLineEdit::returnPressed, this, &TfrmMain::openFoundItem);
    // A reload rebuilds the list; the search still applies to the new rows.
    connect(m_ui->lstContent->model(), &QAbstractItemModel::rowsInserted, this, &TfrmMain::applyFind);
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        m_ui->edtFind->setFocus(Qt::ShortcutFocusReason);
        m_ui->edtFind->selectAll();
    });
    connect(actNewFile, &QAction::triggered, this, &TfrmMain::actNewFileExecute);
    connect(actSaveAs, &QAction::triggered, this, &TfrmMain::actSaveAsExecute);
    connect(actPreview, &QAction::triggered, this, &TfrmMain::actPreviewExecute);
    connect(m_ui->lstContent, &TListBox::Click, this, &TfrmMain::lstContentClick);
    connect(m_ui->btnAddSoft, &QPushButton::clicked, this, &TfrmMain::btnAddSoftClick);
    connect(m_ui->btnAbout, &QPushButton::clicked, this, &TfrmMain::btnAboutClick);
    connect(m_ui->btnHTMLWMX, &QPushButton::clicked, this, &TfrmMain::btnHTMLWMXClick);
    connect(m_ui->btnWMXOnline, &QPushButton::clicked, this, &TfrmMain::btnWMXOnlineClick);

    for (QLineEdit* edit : {m_ui->edtWMXVer, m_ui->edtAuthor, m_ui->edtURL})
        connect(edit, &QLineEdit::textChanged, this, &TfrmMain::edtWMXVerChange);
    connect(m_ui->memNotice, &QPlainTextEdit::textChanged, this, &TfrmMain::edtWMXVerChange);
    connect(m_ui->btnSetInfo, &QPushButton::clicked, this, &TfrmMain::btnSetInfoClick);
    connect(m_ui->btnCancelInfo, &QPushButton::clicked, this, &TfrmMain::btnCancelInfoClick);

    for (QLineEdit* edit :
         {m_ui->edtSoftBuild, m_ui->edtDistinct, m_ui->edtDisplay, m_ui->edtSoftVer, m_ui->edtUpdate, m_ui->edtSource})
        connect(edit, &QLineEdit::textChanged, this, &TfrmMain::edtDistinctChange);
    connect(m_ui->chkVersionDown, &QCheckBox::toggled, this, &TfrmMain::edtDistinctChange);
    connect(m_ui->lsvNotice, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        // Only the author's in-place edit changes a row that is already listed.
        {
            const QSignalBlocker tipIsNoEdit(m_ui->lsvNotice);
            setNoticeToolTip(item);
        }
        edtDistinctChange();
    });
    for (QLineEdit* edit : {m_ui->edtBuild, m_ui->edtMes})
        connect(edit, &QLineEdit::textChanged, this, [this] { m_noticeTyped = !m_loading; });
    connect(m_ui->btnAdd, &QPushButton::clicked, this, &TfrmMain::btnAddClick);
    connect(m_ui->btnDelSoftNotice, &QPushButton::clicked, this, &TfrmMain::btnDelSoftNoticeClick);
    connect(m_ui->btnToday, &QPushButton::clicked, this, &TfrmMain::btnTodayClick);
    connect(m_ui->btnAutoSet, &QPushButton::clicked, this, &TfrmMain::btnAutoSetClick);
    connect(m_ui->btnSetSoft, &QPushButton::clicked, this, &TfrmMain::btnSetSoftClick);
    connect(m_ui->btnCancelSoft, &QPushButton::clicked, this, &TfrmMain::btnCancelSoftClick);
}

void TfrmMain::showEvent(QShowEvent* event) {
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
        else if (focusWidget() == m_ui->edtUpfile)
            target = nullptr; // Enter there settles the path; it saves nothing
        else
            target = infoShown ? m_ui->btnSetInfo : softShown ? m_ui->btnSetSoft : nullptr;
    } else if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        target = infoShown ? m_ui->btnCancelInfo : softShown ? m_ui->btnCancelSoft : nullptr;
    }
    if (target != nullptr && target->isEnabled() && target->isVisible()) {
        // Escape is easily pressed by mistake: edits are thrown away only when the author says so.
        const bool cancels = target == m_ui->btnCancelInfo || target == m_ui->btnCancelSoft;
        if (!cancels || !FModified || confirmDiscard())
            target->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmMain::FormShow() {
    try {
        setUpfilePath(ToolSettings::readUpdateLocation());
    } catch (const std::exception&) {
        // Opening the last file at start is a convenience; the window must still come up.
    }
}

bool TfrmMain::FormClose() {
    if (FModified && !confirmDiscard())
        return false;
    if (!ToolSettings::writeUpdateLocation(upfilePath()))
        settingsNotWritten();
    ToolSettings::writeWindowSize(isMaximized() || isFullScreen() ? normalGeometry().size() : size());
    return true;
}

void TfrmMain::btnSelFileClick() {
    // The dialog starts beside the file named, not in the last folder it showed.
    const QString named = QDir::fromNativeSeparators(upfilePath());
    const QString folder = named.isEmpty() ? QString() : QFileInfo(named).absolutePath();
    // A name that names no file yet may be chosen too: the window offers to create it.
    const std::optional<QString> chosen =
        Dialogs::openFile({this, QStringLiteral("情報ファイルの選択"), infFilter, folder, QString(), false});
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
    if (isMissing(*chosen)) {
        offerNewFile(*chosen);
        return;
    }
    setUpfilePath(QDir::toNativeSeparators(QFileInfo(*chosen).absoluteFilePath()));
}

QString TfrmMain::upfilePath() const {
    const QString text = m_ui->edtUpfile->text();
    return text == FilePath::shown(m_upfilePath) ? m_upfilePath : text;
}

void TfrmMain::setUpfilePath(const QString& path) {
    const QString shown = FilePath::shown(path);
    // Two names can show alike (one in UTF-8, one in code page 932): the field's text
    // stays, so its change event must be raised here for the other file.
    const bool otherFileShownAlike = m_ui->edtUpfile->text() == shown && upfilePath() != path;
    m_upfilePath = path;
    m_ui->edtUpfile->setText(shown);
    if (otherFileShownAlike)
        edtUpfileChange();
}

void TfrmMain::edtUpfileTextChanged() {
    if (m_ui->edtUpfile->isModified()) {
        m_upfileTyped = true;
        m_upfileSettle->start();
        return;
    }
    openNamedFile();
}

void TfrmMain::edtUpfileSettle() {
    if (!m_upfileTyped)
        return;
    // While a box or dialog of another action is open, that action finishes on the file it
    // began with; the typed path opens after it.
    if (QApplication::activeModalWidget() != nullptr) {
        m_upfileSettle->start();
        return;
    }
    openNamedFile();
}

void TfrmMain::openNamedFile() {
    m_upfileSettle->stop();
    m_upfileTyped = false;
    if (FModified) {
        if (!confirmDiscard()) {
            const QSignalBlocker keepTheOpenFile(m_ui->edtUpfile);
            m_ui->edtUpfile->setText(m_openedPath);
            return;
        }
        discardEdits();
    }
    edtUpfileChange();
}

bool TfrmMain::settlePathBeforeSave() {
    if (!m_upfileTyped)
        return true;
    edtUpfileSettle();
    return FModified;
}

bool TfrmMain::confirmDiscard() {
    return Dialogs::message({this, QStringLiteral("変更の破棄を確認"),
                             QStringLiteral("表示中の内容が変更されています。編集を破棄しますか？"),
                             MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::No}) == MessageAnswer::Yes;
}

void TfrmMain::discardEdits() {
    setModified(false);
    for (QPushButton* button : {m_ui->btnSetInfo, m_ui->btnCancelInfo, m_ui->btnSetSoft, m_ui->btnCancelSoft})
        button->setEnabled(false);
    m_ui->lstContent->setEnabled(true);
}

void TfrmMain::offerNewFile(const QString& path) {
    if (Dialogs::message({this, QStringLiteral("新しいファイルの作成"),
                          QStringLiteral("%1\nはありません。\n新しいアップデート情報ファイルとして作成しますか？")
                              .arg(QDir::toNativeSeparators(FilePath::shown(path))),
                          MessageIcon::Question, MessageButtons::YesNo}) == MessageAnswer::Yes)
        createAndOpen(path);
}

bool TfrmMain::createAndOpen(const QString& path) {
    try {
        createUpdateInfoFile(path);
    } catch (const EIniFileError& error) {
        const QString reason = error.code() == EEXIST ? QStringLiteral("同じ名前のファイルが既にあります。")
                                                      : failureReason(error, Language::Japanese);
        Dialogs::message({this, QStringLiteral("作成の失敗"),
                          QStringLiteral("ファイルを作成できませんでした。\n%1\n%2")
                              .arg(QDir::toNativeSeparators(FilePath::shown(error.path())), reason),
                          MessageIcon::Error, MessageButtons::Ok});
        return false;
    }
    openPath(path);
    return true;
}

void TfrmMain::openPath(const QString& path) {
    const QString absolute = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (upfilePath() == absolute)
        edtUpfileChange();
    else
        setUpfilePath(absolute);
}

void TfrmMain::actNewFileExecute() {
    if (FModified)
        return;
    const QString named = QDir::fromNativeSeparators(upfilePath());
    const QString folder = named.isEmpty() ? QString() : QFileInfo(named).absolutePath();
    const std::optional<QString> chosen = Dialogs::openFile(
        {this, QStringLiteral("新しい情報ファイルの作成"), infFilter, folder, QString(), false, true});
    if (chosen)
        createAndOpen(*chosen);
}

void TfrmMain::actSaveAsExecute() {
    const QString current = upfilePath();
    if (FModified || !isRegularFile(current))
        return;
    const std::optional<QString> chosen =
        Dialogs::openFile({this, QStringLiteral("名前を付けて保存"), infFilter, QFileInfo(current).absolutePath(),
                           QFileInfo(current).fileName(), false, true});
    if (!chosen || QFileInfo(*chosen).absoluteFilePath() == QFileInfo(current).absoluteFilePath())
        return;
    if (!isMissing(*chosen) &&
        Dialogs::message({this, QStringLiteral("上書きの確認"),
                          QStringLiteral("%1\nは既にあります。\n置き換えますか？")
                              .arg(QDir::toNativeSeparators(FilePath::shown(*chosen))),
                          MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::No}) != MessageAnswer::Yes)
        return;
    try {
        copyUpdateInfoFile(current, *chosen);
    } catch (const EIniFileError& error) {
        showWriteFailure(error);
        return;
    }
    openPath(*chosen);
}

void TfrmMain::edtUpfileChange() {
    m_openedPath = m_ui->edtUpfile->text();
    m_status->clear();
    m_softWarnings->clearRows();
    if (m_check && m_check->isVisible() && m_check->checkedPath() != upfilePath())
        m_check->checkFile(upfilePath());
    auto hideEditors = [this] {
        m_ui->grpInfo->setEnabled(false);
        m_ui->grpInfo->hide();
        m_ui->grpSoft->setEnabled(false);
        m_ui->grpSoft->hide();
    };
    if (!isRegularFile(upfilePath())) {
        hideEditors();
        return;
    }
    IniFile file(upfilePath());
    // Everything shown comes from one reading, so the fields and the list agree.
    std::shared_ptr<const IniDocument> snapshot;
    try {
        snapshot = currentFile();
    } catch (const EIniFileError& error) {
        hideEditors();
        Dialogs::message({this, QStringLiteral("読み込みの失敗"),
                          QStringLiteral("ファイルを読み込めませんでした。\n%1\n%2")
                              .arg(QDir::toNativeSeparators(FilePath::shown(error.path())),
                                   failureReason(error, Language::Japanese)),
                          MessageIcon::Error, MessageButtons::Ok});
        return;
    }
    m_ui->lstContent->clear();
    m_ui->lstContent->addItem(infoRowText);
    const QScopedValueRollback fillingIsNoEdit(m_loading, true);

    try {
        m_loadedInfo = loadInfo(*snapshot);
        int version = snapshot->ReadInteger("Info", "Version", 6);
        if (version <= 5) {
            try {
                file.WriteInteger("Info", "Version", 6);
                version = 6;
                m_loadedInfo.version = "6";
                Dialogs::message({this, QStringLiteral("WMX バージョンの自動修正"),
                                  QStringLiteral("WMX バージョンを自動的に 6 に設定しました"), MessageIcon::Information,
                                  MessageButtons::Ok});
            } catch (const EIniFileError& error) {
                // The author still gets to see and fix the file; only the correction is lost.
                showWriteFailure(error);
            }
        }
        m_ui->updWMXVer->setPosition(static_cast<qint16>(version));
        m_loadedVersion = static_cast<qint16>(m_ui->updWMXVer->position());
        loadText(m_ui->edtAuthor, snapshot->ReadWholeString("Info", "Author", {}));
        loadText(m_ui->edtURL, snapshot->ReadWholeString("Info", "URL", {}));
        // Left alone, the notice goes back as the file holds it, whole and escapes unchanged.
        const QByteArray notice = snapshot->ReadWholeString("Info", "Notice", {});
        const QByteArray cut = IniDocument::cutValue(notice);
        m_loaded[m_ui->memNotice] = LoadedText(notice, shownMemoText(DecodeLineBreaks(cut)));
        m_ui->memNotice->setPlainText(Cp932::toUnicode(cut));
        QStringList rows;
        for (const QByteArray& row : softEntryRows(*snapshot))
            rows << Cp932::toUnicode(row);
        m_ui->lstContent->addItems(rows);
        if (snapshot->ValueExists("Info", "Software"))
            file.DeleteKey("Info", "Software");
        m_ui->memNotice->setPlainText(m_loaded[m_ui->memNotice].text());
        m_loaded[m_ui->memNotice] = LoadedText(notice, m_ui->memNotice->toPlainText());
    } catch (const std::exception&) {
        // Loading shows what it could read; the closing steps below still run.
    }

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
    return m_written ? m_written : IniFile(upfilePath()).snapshot();
}

void TfrmMain::edtWMXVerChange() {
    if (m_loading)
        return;
    setModified(true);
    m_ui->btnSetInfo->setEnabled(true);
    m_ui->btnCancelInfo->setEnabled(true);
    m_ui->lstContent->setEnabled(false);
}

void TfrmMain::btnSetInfoClick() {
    if (!settlePathBeforeSave() || !wmxVersionInRange())
        return;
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
    // A version the up-down had to bring into its range at load is no edit of the author's.
    const EntryChange change = infoChange(
        m_loadedInfo, {version != m_loadedVersion ? std::optional(version) : std::nullopt, *author, *url, *notice});
    QList<EntryChange::Conflict> conflicts;
    const std::shared_ptr<const IniDocument> written = saveChange(change, &conflicts);
    if (!conflicts.isEmpty())
        takeFileValuesForInfo(conflicts);
    if (!written)
        return;
    // What was saved is the new base of the next save.
    m_loadedInfo = loadInfo(*written);
    m_loadedVersion = version;
    m_loaded[m_ui->edtAuthor] = LoadedText(m_loadedInfo.author, m_ui->edtAuthor->text());
    m_loaded[m_ui->edtURL] = LoadedText(m_loadedInfo.url, m_ui->edtURL->text());
    m_loaded[m_ui->memNotice] = LoadedText(m_loadedInfo.notice, m_ui->memNotice->toPlainText());
    setModified(false);
    m_ui->btnSetInfo->setEnabled(false);
    m_ui->btnCancelInfo->setEnabled(false);
    m_ui->lstContent->setEnabled(true);
    showSaved(QStringLiteral("[Info]"));
}

// Cancel ends clean even when there is no file to reload from.
void TfrmMain::btnCancelInfoClick() {
    discardEdits();
    edtUpfileChange();
}

bool TfrmMain::wmxVersionInRange() {
    bool number = false;
    const int shown = m_ui->edtWMXVer->text().toInt(&number, 10);
    const int lowest = m_ui->updWMXVer->minimum();
    const int highest = m_ui->updWMXVer->maximum();
    if (number && shown >= lowest && shown <= highest)
        return true;
    warn(QStringLiteral("WMX バージョンの誤り"),
         QStringLiteral("WMX バージョンは %1 から %2 までの整数で入力してください").arg(lowest).arg(highest),
         m_ui->edtWMXVer);
    return false;
}

void TfrmMain::lstContentClick() {
    if (FModified) {
        if (Dialogs::message({this, QStringLiteral("変更の破棄を確認"),
                              QStringLiteral("表示中の内容が変更されています。編集を破棄しますか？"),
                              MessageIcon::Question, MessageButtons::YesNo}) == MessageAnswer::No) {
            // The highlight goes back to the entry whose edits are kept.
            m_ui->lstContent->setCurrentRow(m_ui->grpSoft->isVisible() ? m_softRow : 0);
            return;
        }
        setModified(false);
    }
    m_softWarnings->clearRows();
    const int row = m_ui->lstContent->currentRow();
    m_ui->lblAutoSetSource->clear();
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
    m_softRow = row;
    m_ui->edtMes->clear();
    m_ui->edtBuild->clear();
    m_noticeTyped = false;
    m_ui->grpSoft->setTitle(QStringLiteral("Soft セクション") + QString::number(row));

    m_loadedEntry = LoadedSoftEntry();
    m_loadedEntry.section = softSectionName(row);
    try {
        m_loadedEntry = loadSoftEntry(*currentFile(), softSectionName(row));
        const SoftEntryFields& entry = m_loadedEntry.fields;
        m_loadedBuild = entry.build;
        m_ui->edtSoftBuild->setText(QString::number(entry.build));
        loadText(m_ui->edtDistinct, entry.distinctName);
        loadText(m_ui->edtDisplay, entry.displayName);
        loadText(m_ui->edtSoftVer, entry.version);
        loadText(m_ui->edtUpdate, entry.update);
        loadText(m_ui->edtSource, entry.getAt);
        loadNoticeRows(m_loadedEntry.untouchedRows(false));
        m_ui->chkVersionDown->setChecked(entry.downGrade);
    } catch (const std::exception&) {
        // An entry that cannot be read shows what was filled so far, clean.
    }

    setModified(false);
    m_ui->btnSetSoft->setEnabled(false);
    m_ui->btnCancelSoft->setEnabled(false);
    m_ui->lstContent->setEnabled(true);
    // Told when the entry is picked, not again each time a save shows it.
    if (const int hidden = m_loadedEntry.hiddenNotices(); hidden > 0 && !m_written)
        Dialogs::message({this, QStringLiteral("表示しないお知らせ"),
                          QStringLiteral("このソフト情報には、通知ソフトが読まないお知らせが %1 件あります"
                                         "（キー名の一覧 16384 バイトに入らないもの）。\n"
                                         "ここには通知ソフトが読むお知らせだけを表示します。"
                                         "表示しないお知らせは、保存してもファイルの同じ場所にそのまま残ります。")
                              .arg(hidden),
                          MessageIcon::Information, MessageButtons::Ok});
}

void TfrmMain::loadNoticeRows(const QList<EditedNotice>& rows) {
    const QSignalBlocker rowsAreNotEdits(m_ui->lsvNotice);
    m_ui->lsvNotice->clear();
    for (const EditedNotice& row : rows)
        m_ui->lsvNotice->addTopLevelItem(noticeItem(row));
}

QList<EditedNotice> TfrmMain::noticeRowsAsLoaded() const {
    QList<EditedNotice> rows;
    for (int i = 0; i < m_ui->lsvNotice->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_ui->lsvNotice->topLevelItem(i);
        const QVariant origin = item->data(0, originRole);
        rows.append(EditedNotice{origin.isValid() ? origin.toInt() : -1, NoticeLine{}});
    }
    return rows;
}

void TfrmMain::btnAddClick() {
    if (m_ui->edtMes->text().isEmpty())
        return;
    auto* item = new QTreeWidgetItem({trimmedText(m_ui->edtBuild->text()), trimmedText(m_ui->edtMes->text())});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    setNoticeToolTip(item);
    m_ui->lsvNotice->addTopLevelItem(item);
    m_noticeTyped = false;
    edtDistinctChange();
}

// What the author typed as a notice is saved with the entry even when he forgot "↓".
void TfrmMain::addTypedNotice() {
    if (m_noticeTyped)
        btnAddClick();
}

void TfrmMain::btnDelSoftNoticeClick() {
    const QList<QTreeWidgetItem*> selected = m_ui->lsvNotice->selectedItems();
    if (selected.isEmpty())
        return;
    qDeleteAll(selected);
    edtDistinctChange();
}

void TfrmMain::btnTodayClick() {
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
    setModified(false);
    lstContentClick();
}

void TfrmMain::btnSetSoftClick() {
    if (!settlePathBeforeSave())
        return;
    addTypedNotice();
    if (trimmedText(m_ui->edtDistinct->text()).isEmpty()) {
        warn(QStringLiteral("必須項目の未入力"), QStringLiteral("DistinctName は必須です"), m_ui->edtDistinct);
        return;
    }
    const std::optional<qint32> build = parseInteger(trimmedText(m_ui->edtSoftBuild->text()).toLatin1());
    if (!build) {
        warn(QStringLiteral("ビルド番号の誤り"), QStringLiteral("ビルド番号は整数で入力してください"),
             m_ui->edtSoftBuild);
        return;
    }

    SoftEntryFields entry;
    entry.build = *build;
    QList<EditedNotice> rows = noticeRowsAsLoaded();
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
        const auto target = loadedCell(item, 0).bytesFor(item->text(0));
        const auto message = loadedCell(item, 1).bytesFor(item->text(1));
        if (!target || !message) {
            warnAtNotice(item, QStringLiteral("保存できない文字"),
                         QStringLiteral("%1 の%2に、ファイルに保存できない文字「%3」が含まれています")
                             .arg(rowName, target ? QStringLiteral("内容") : QStringLiteral("対象ビルド"),
                                  unsavableCharacters(item->text(target ? 1 : 0))));
            return;
        }
        const auto lineBreak = ValueProblem::inOneLineValue(*target + *message);
        if (lineBreak) {
            warnAtNotice(item, QStringLiteral("保存できない文字"),
                         QStringLiteral("%1 に、ファイルに保存できない改行文字 (%2) が含まれています")
                             .arg(rowName, lineBreak->lineBreak));
            return;
        }
        if (ValueProblem::inNoticeTarget(*target)) {
            warnAtNotice(item, QStringLiteral("使えない文字"),
                         QStringLiteral("%1 の対象ビルドに「=」は使えません").arg(rowName));
            return;
        }
        rows[i].row = NoticeLine{*target, *message};
    }
    entry.downGrade = m_ui->chkVersionDown->isChecked();

    // The notices not shown stay as they are.
    const EntryChange change = softEntryChange(m_loadedEntry, entry, rows + m_loadedEntry.untouchedRows(true));
    QList<EntryChange::Conflict> conflicts;
    const std::shared_ptr<const IniDocument> written = saveChange(change, &conflicts);
    if (!conflicts.isEmpty())
        takeFileValuesForSoft(conflicts);
    if (!written)
        return;
    const QScopedValueRollback showWhatWasWritten(m_written, written);
    stayOnSavedEntry(m_softRow);
}

// The list is rebuilt from the file as written, and the author stays where he was: the
// saved entry selected and loaded again, the list at its scroll position.
void TfrmMain::stayOnSavedEntry(int row) {
    const int scrolled = m_ui->lstContent->verticalScrollBar()->value();
    edtUpfileChange();
    if (row < m_ui->lstContent->count()) {
        m_ui->lstContent->setCurrentRow(row);
        lstContentClick();
    }
    m_ui->lstContent->doItemsLayout();
    m_ui->lstContent->verticalScrollBar()->setValue(scrolled);
    showSaved(QStringLiteral("[Soft%1]").arg(row));
    try {
        m_softWarnings->showRows(CheckListing(*currentFile()).rowsOfEntry(row));
    } catch (const EIniFileError&) {
        // The save itself went through; without a reading there is only nothing to warn of.
    }
}

void TfrmMain::showSaved(const QString& section) {
    m_status->setText(QStringLiteral("%1 を保存しました (%2)")
                          .arg(section, QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
    if (m_check && m_check->isVisible())
        m_check->checkFile(upfilePath(), m_ui->grpSoft->isVisible() ? m_softRow : -1);
}

void TfrmMain::actCheckExecute() {
    if (!m_check) {
        m_check = new TfrmCheck(this);
        connect(m_check, &TfrmCheck::entryRequested, this, &TfrmMain::openCheckedEntry);
    }
    m_check->checkFile(upfilePath(), m_ui->grpSoft->isVisible() ? m_softRow : -1);
    m_check->show();
    m_check->raise();
    m_check->activateWindow();
}

void TfrmMain::openCheckedEntry(int row) {
    if (row >= m_ui->lstContent->count())
        return;
    raise();
    activateWindow();
    m_ui->lstContent->setCurrentRow(row);
    lstContentClick();
}

std::shared_ptr<const IniDocument> TfrmMain::saveChange(const EntryChange& change,
                                                        QList<EntryChange::Conflict>* reload) {
    const QString path = upfilePath();
    bool overwrite = false;
    if (isMissing(path)) {
        if (Dialogs::message({this, QStringLiteral("ファイルがありません"),
                              QStringLiteral("保存先のファイルが見つかりません。移動または削除されたようです。\n%1\n"
                                             "このファイルを新しく作り、表示中の内容だけを保存しますか？")
                                  .arg(QDir::toNativeSeparators(FilePath::shown(path))),
                              MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::No}) != MessageAnswer::Yes) {
            // The author may want to name the file's new place instead.
            lockPath(false);
            return nullptr;
        }
        overwrite = true;
    }
    for (;;) {
        QList<EntryChange::Conflict> conflicts;
        try {
            return IniFile(path).UpdateToSnapshot([&](IniDocument& document) {
                conflicts = overwrite ? QList<EntryChange::Conflict>() : change.conflictsWith(document);
                if (!conflicts.isEmpty())
                    throw ChangeConflict{};
                change.applyTo(document);
            });
        } catch (const ChangeConflict&) {
        } catch (const EIniFileError& error) {
            showWriteFailure(error);
            return nullptr;
        }
        const MessageAnswer answer = Dialogs::message({this, QStringLiteral("ほかのプログラムによる変更"),
                                                       conflictText(change.section(), conflicts), MessageIcon::Warning,
                                                       MessageButtons::OverwriteReloadCancel, MessageAnswer::Cancel});
        if (answer == MessageAnswer::Reload)
            *reload = conflicts;
        if (answer != MessageAnswer::Overwrite)
            return nullptr;
        overwrite = true;
    }
}

void TfrmMain::takeFileValuesForSoft(const QList<EntryChange::Conflict>& conflicts) {
    std::shared_ptr<const IniDocument> file;
    try {
        file = IniFile(upfilePath()).snapshot();
    } catch (const EIniFileError& error) {
        showReadFailure(error);
        return;
    }
    const LoadedSoftEntry fresh = loadSoftEntry(*file, m_loadedEntry.section);
    QSet<QByteArray> taken;
    bool whole = false;
    bool notices = false;
    for (const EntryChange::Conflict& conflict : conflicts) {
        taken.insert(conflict.key);
        whole = whole || conflict.kind == EntryChange::Conflict::Kind::EntryGone ||
                conflict.kind == EntryChange::Conflict::Kind::EntryReplaced;
        notices = notices || conflict.kind == EntryChange::Conflict::Kind::Notice;
    }
    const QScopedValueRollback fillingIsNoEdit(m_loading, true);
    const struct {
        QLineEdit* edit;
        QByteArray key;
        QByteArray SoftEntryFields::*member;
    } fields[] = {
        {m_ui->edtDistinct, "DistinctName", &SoftEntryFields::distinctName},
        {m_ui->edtDisplay, "DisplayName", &SoftEntryFields::displayName},
        {m_ui->edtSoftVer, "Version", &SoftEntryFields::version},
        {m_ui->edtUpdate, "Update", &SoftEntryFields::update},
        {m_ui->edtSource, "GetAt", &SoftEntryFields::getAt},
    };
    for (const auto& field : fields) {
        const bool edited = field.edit->text() != m_loaded.value(field.edit).text();
        if (!edited) {
            loadText(field.edit, fresh.fields.*field.member);
            continue;
        }
        m_loaded[field.edit] = LoadedText::shownCut(fresh.fields.*field.member);
        if (whole || taken.contains(field.key))
            replaceUndoably(field.edit, m_loaded[field.edit].text());
    }
    const QString build = QString::number(fresh.fields.build);
    if (trimmedText(m_ui->edtSoftBuild->text()) == QString::number(m_loadedEntry.fields.build))
        m_ui->edtSoftBuild->setText(build);
    else if (whole || taken.contains("Build"))
        replaceUndoably(m_ui->edtSoftBuild, build);
    m_loadedBuild = fresh.fields.build;
    if (whole || taken.contains("DownGrade") || m_ui->chkVersionDown->isChecked() == m_loadedEntry.fields.downGrade)
        m_ui->chkVersionDown->setChecked(fresh.fields.downGrade);

    // Rows the author added stay; a loaded row shows the file's notice it stood for, or,
    // when a notice conflicted, the file's whole list comes in and the rows the author
    // changed stay beside it as added ones.
    const QSignalBlocker rowsAreNotEdits(m_ui->lsvNotice);
    QSet<int> shown;
    for (int i = m_ui->lsvNotice->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* item = m_ui->lsvNotice->topLevelItem(i);
        const QVariant origin = item->data(0, originRole);
        if (!origin.isValid())
            continue;
        const LoadedNotice& old = m_loadedEntry.notices.at(origin.toInt());
        const auto same = std::find_if(fresh.notices.cbegin(), fresh.notices.cend(), [&old](const LoadedNotice& n) {
            return !n.hidden && n.key == old.key && n.value == old.value;
        });
        const bool changed = item->text(0) != loadedCell(item, 0).text() || item->text(1) != loadedCell(item, 1).text();
        if (whole || notices || same == fresh.notices.cend()) {
            if (changed)
                item->setData(0, originRole, QVariant());
            else
                delete item;
            continue;
        }
        item->setData(0, originRole, int(same - fresh.notices.cbegin()));
        shown.insert(int(same - fresh.notices.cbegin()));
    }
    // The file's other notices go after the rows it already had, before the added ones.
    int at = 0;
    for (int i = 0; i < m_ui->lsvNotice->topLevelItemCount(); ++i) {
        if (m_ui->lsvNotice->topLevelItem(i)->data(0, originRole).isValid())
            at = i + 1;
    }
    for (const EditedNotice& row : fresh.untouchedRows(false)) {
        const LoadedNotice& notice = fresh.notices.at(row.origin);
        const bool removedByAuthor =
            !whole && !notices &&
            std::any_of(m_loadedEntry.notices.cbegin(), m_loadedEntry.notices.cend(),
                        [&notice](const LoadedNotice& n) { return n.key == notice.key && n.value == notice.value; });
        if (!shown.contains(row.origin) && !removedByAuthor)
            m_ui->lsvNotice->insertTopLevelItem(at++, noticeItem(row));
    }
    m_loadedEntry = fresh;
}

void TfrmMain::takeFileValuesForInfo(const QList<EntryChange::Conflict>& conflicts) {
    std::shared_ptr<const IniDocument> file;
    try {
        file = IniFile(upfilePath()).snapshot();
    } catch (const EIniFileError& error) {
        showReadFailure(error);
        return;
    }
    const LoadedInfo fresh = loadInfo(*file);
    QSet<QByteArray> taken;
    for (const EntryChange::Conflict& conflict : conflicts)
        taken.insert(conflict.key);
    const QScopedValueRollback fillingIsNoEdit(m_loading, true);
    if (taken.contains("Version") || m_ui->updWMXVer->position() == m_loadedVersion) {
        m_ui->updWMXVer->setPosition(static_cast<qint16>(parseInteger(fresh.version).value_or(6)));
        m_loadedVersion = static_cast<qint16>(m_ui->updWMXVer->position());
    }
    const struct {
        QLineEdit* edit;
        QByteArray key;
        QByteArray value;
    } fields[] = {{m_ui->edtAuthor, "Author", fresh.author}, {m_ui->edtURL, "URL", fresh.url}};
    for (const auto& field : fields) {
        if (field.edit->text() == m_loaded.value(field.edit).text()) {
            loadText(field.edit, field.value);
            continue;
        }
        m_loaded[field.edit] = LoadedText::shownCut(field.value);
        if (taken.contains(field.key))
            replaceUndoably(field.edit, m_loaded[field.edit].text());
    }
    const QString notice = shownMemoText(DecodeLineBreaks(IniDocument::cutValue(fresh.notice)));
    if (m_ui->memNotice->toPlainText() == m_loaded.value(m_ui->memNotice).text()) {
        m_ui->memNotice->setPlainText(notice);
    } else if (taken.contains("Notice")) {
        QTextCursor all(m_ui->memNotice->document());
        all.select(QTextCursor::Document);
        all.insertText(notice);
    } else {
        m_loaded[m_ui->memNotice] = LoadedText(fresh.notice, notice);
        m_loadedInfo = fresh;
        return;
    }
    m_loaded[m_ui->memNotice] = LoadedText(fresh.notice, m_ui->memNotice->toPlainText());
    m_loadedInfo = fresh;
}

void TfrmMain::actPreviewExecute() {
    const QString path = upfilePath();
    if (!isRegularFile(path))
        return;
    // Beside the window, not in its way: the author may edit and save, then look again.
    auto* preview = new TfrmPreview(this, path);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->show();
}

QStringList TfrmMain::entryNames() const {
    QStringList names;
    for (int row = 1; row < m_ui->lstContent->count(); ++row) {
        const QString text = m_ui->lstContent->item(row)->text();
        names << text.mid(text.indexOf(QStringLiteral(". ")) + 2);
    }
    return names;
}

void TfrmMain::applyFind() {
    const QString query = m_ui->edtFind->text();
    const QStringList names = entryNames();
    for (int row = 1; row <= names.size(); ++row)
        m_ui->lstContent->setRowHidden(row, !itemMatches(row, names[row - 1], query));
}

void TfrmMain::openFoundItem() {
    const int row = itemToOpen(entryNames(), m_ui->edtFind->text());
    if (row < 0 || !m_ui->lstContent->isEnabled())
        return;
    m_ui->lstContent->setCurrentRow(row);
    m_ui->lstContent->scrollToItem(m_ui->lstContent->item(row));
    m_ui->lstContent->setFocus();
    lstContentClick();
}

void TfrmMain::btnAddSoftClick() {
    for (int i = 0; i < m_ui->lstContent->count(); ++i) {
        if (m_ui->lstContent->item(i)->text() == placeholderRow(i)) {
            Dialogs::message({this, QStringLiteral("未入力ソフト情報を検知"),
                              QStringLiteral("ソフト情報が未入力なアイテムが存在します\n"
                                             "先に設定してから追加してください"),
                              MessageIcon::Error, MessageButtons::Ok});
            return;
        }
    }
    // The new row must be seen, whatever the search shows.
    m_ui->edtFind->clear();
    m_ui->lstContent->addItem(placeholderRow(m_ui->lstContent->count()));
    m_ui->lstContent->scrollToItem(m_ui->lstContent->item(m_ui->lstContent->count() - 1));
}

void TfrmMain::btnAutoSetClick() {
    const int row = m_ui->lstContent->currentRow();
    const QString remembered = ToolSettings::readLocation(row);
    const std::optional<QString> chosen = Dialogs::openFile(
        {this, QStringLiteral("自動取得するファイルの指定"),
         QStringLiteral("実行ファイル(*.exe)|*.exe|全てのファイル(*.*)|*.*"), folderOf(remembered), remembered, true});
    // What the file lacked, for the author: the filling stops there.
    QString missing;
    std::optional<qint32> filledBuild;
    if (chosen) {
        missing = QStringLiteral("バージョン情報");
        try {
            const TVersionInfoReader reader(*chosen);
            const VersionFillSource source = versionFillSource(reader, kDefaultFillBlock, BlockFallback::OtherBlocks);
            const QString block =
                source.block.isEmpty() ? QStringLiteral("文字列情報") : blockDescription(source.block);
            const QString productNameMissing = QStringLiteral("%1 の ProductName").arg(block);
            const QString fileVersionMissing = QStringLiteral("%1 の FileVersion").arg(block);
            const bool distinctNameEmpty = m_ui->edtDistinct->text().isEmpty();
            missing = distinctNameEmpty ? productNameMissing : fileVersionMissing;
            fillFromVersionResource(
                reader, source, distinctNameEmpty,
                [&](const QByteArray& productName) {
                    m_ui->edtDistinct->setText(Cp932::toUnicode(productName));
                    m_ui->edtDisplay->setText(Cp932::toUnicode(productName));
                    missing = fileVersionMissing;
                },
                [&](const SplitVersion& version) {
                    m_ui->edtSoftVer->setText(Cp932::toUnicode(version.displayVersion));
                    m_ui->edtSoftBuild->setText(Cp932::toUnicode(version.build));
                    missing.clear();
                    filledBuild = parseInteger(trimmedText(m_ui->edtSoftBuild->text()).toLatin1());
                });
            showAutoSetSource(source);
        } catch (const EVersionInfoError&) {
            // A file without the values fills what it has; the choice is remembered all the same.
        }
    }
    const bool locationStored = ToolSettings::writeLocation(row, chosen.value_or(remembered));
    if (!missing.isEmpty()) {
        Dialogs::message({this, QStringLiteral("自動取得できない項目"),
                          QStringLiteral("%1\nに %2 が見つかりませんでした。\nそれより後の項目は設定していません。")
                              .arg(QDir::toNativeSeparators(*chosen), missing),
                          MessageIcon::Information, MessageButtons::Ok});
    } else if (filledBuild && *filledBuild < m_loadedBuild && !m_ui->chkVersionDown->isChecked()) {
        Dialogs::message({this, QStringLiteral("バージョンダウン"),
                          QStringLiteral("ビルド番号が %1 から %2 に下がります。\n"
                                         "「バージョンダウン」をチェックしないと、ユーザーには通知されません。")
                              .arg(m_loadedBuild)
                              .arg(*filledBuild),
                          MessageIcon::Warning, MessageButtons::Ok});
    }
    if (!locationStored)
        settingsNotWritten();
}

void TfrmMain::settingsNotWritten() {
    if (m_settingsNotWrittenSaid)
        return;
    m_settingsNotWrittenSaid = true;
    Dialogs::message({this, QStringLiteral("設定の保存"),
                      QStringLiteral("設定ファイル\n%1\nに書き込めません。\n"
                                     "開いていたファイルと自動取得に使ったファイルは、次の起動時には引き継がれません。")
                          .arg(QDir::toNativeSeparators(ToolSettings::filePath())),
                      MessageIcon::Warning, MessageButtons::Ok});
}

void TfrmMain::showAutoSetSource(const VersionFillSource& source) {
    QString text = QStringLiteral("自動取得元: ");
    if (!source.block.isEmpty())
        text += blockDescription(source.block);
    if (source.versionFromFixedInfo)
        text += source.block.isEmpty() ? QStringLiteral("固定情報") : QStringLiteral("、バージョンは固定情報");
    m_ui->lblAutoSetSource->setText(text);
    m_ui->lblAutoSetSource->setToolTip(text);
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
    return ::EncodeLineBreaks(text);
}

QByteArray TfrmMain::DecodeLineBreaks(const QByteArray& text) const {
    return ::DecodeLineBreaks(text);
}

void TfrmMain::loadText(QLineEdit* edit, const QByteArray& bytes) {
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
    const auto lineBreak = field == m_ui->memNotice ? std::nullopt : ValueProblem::inOneLineValue(*bytes);
    if (lineBreak) {
        warn(QStringLiteral("保存できない文字"),
             QStringLiteral("%1 に、ファイルに保存できない改行文字 (%2) が含まれています")
                 .arg(fieldName, lineBreak->lineBreak),
             field);
        return std::nullopt;
    }
    return bytes;
}

void TfrmMain::showReadFailure(const EIniFileError& error) {
    Dialogs::message(
        {this, QStringLiteral("読み込みの失敗"),
         QStringLiteral("ファイルを読み込めませんでした。\n%1\n%2")
             .arg(QDir::toNativeSeparators(FilePath::shown(error.path())), failureReason(error, Language::Japanese)),
         MessageIcon::Error, MessageButtons::Ok});
}

void TfrmMain::showWriteFailure(const EIniFileError& error) {
    lockPath(false);
    Dialogs::message(
        {this, QStringLiteral("保存の失敗"),
         QStringLiteral("ファイルに書き込めませんでした。\n%1\n%2")
             .arg(QDir::toNativeSeparators(FilePath::shown(error.path())), failureReason(error, Language::Japanese)),
         MessageIcon::Error, MessageButtons::Ok});
}

void TfrmMain::warn(const QString& caption, const QString& text, QWidget* focus) {
    Dialogs::message({this, caption, text, MessageIcon::Warning, MessageButtons::Ok});
    focus->setFocus();
}

void TfrmMain::warnAtNotice(QTreeWidgetItem* row, const QString& caption, const QString& text) {
    m_ui->lsvNotice->setCurrentItem(row);
    m_ui->lsvNotice->scrollToItem(row);
    warn(caption, text, m_ui->lsvNotice);
}

// The path field and its button stay locked while edits wait on a file that is there, as
// the list is, so that no other file replaces them unasked. Without a file (or after a
// failed save) they stay usable, so that the author can always name the right one.
void TfrmMain::setModified(bool modified) {
    FModified = modified;
    if (modified)
        m_status->clear();
    lockPath(modified && isRegularFile(upfilePath()));
    m_ui->btnFile->setEnabled(!modified);
    m_ui->edtFind->setEnabled(!modified);
}

void TfrmMain::lockPath(bool locked) {
    m_ui->edtUpfile->setEnabled(!locked);
    m_ui->btnSelFile->setEnabled(!locked);
}
