#include "TfrmMain.h"

#include "app/DropUse.h"
#include "app/ToolSettings.h"
#include "app/widgets/FileDropFilter.h"
#include "app/widgets/Fonts.h"
#include "app/widgets/LineEditFill.h"
#include "app/widgets/LockedSave.h"
#include "app/widgets/MainWindowArt.h"
#include "app/widgets/NoticeCellDelegate.h"
#include "app/widgets/NoticeRowItem.h"
#include "app/widgets/RecentFilesMenu.h"
#include "app/widgets/SingleLineValidator.h"
#include "app/widgets/SoftEntryWarnings.h"
#include "app/widgets/TfrmCheck.h"
#include "app/widgets/TfrmPreview.h"
#include "editor/AutoFill.h"
#include "editor/CheckListing.h"
#include "editor/ConflictWording.h"
#include "editor/EditorField.h"
#include "editor/EntryOperationWording.h"
#include "editor/FieldInput.h"
#include "editor/ItemFind.h"
#include "editor/ItemRows.h"
#include "editor/LineBreaks.h"
#include "editor/NewUpdateInfoFile.h"
#include "editor/PathProblem.h"
#include "editor/UpdateInfoFile.h"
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
#include <QTextCursor>
#include <QTime>
#include <QTimer>
#include <QToolTip>
#include <cerrno>
#include <sys/stat.h>

TfrmMain* frmMain = nullptr;

namespace {

const QString infFilter = QStringLiteral("情報ファイル(*.inf)|*.inf|全てのファイル(*.*)|*.*");

bool isRegularFile(const QString& path) {
    struct stat st;
    return ::stat(FilePath::toNative(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isMissing(const QString& path) {
    struct stat st;
    return ::stat(FilePath::toNative(path).constData(), &st) != 0 && errno == ENOENT;
}

} // namespace

TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TfrmMain>()) {
    // Tooltips, file dialogs and boxes without an owner (the registration's) are windows of
    // their own: they take the window's Japanese font. It is the application's before the form
    // is built, as a line edit lays out its empty text in that font as it is made: the
    // desktop's default font would be loaded for nothing.
    QApplication::setFont(windowFont());
    m_ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    applyMainWindowArt({.localGuide = m_ui->btnHTMLWMX, .onlineGuide = m_ui->btnWMXOnline});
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
    // Said under the soft-entry editor once an auto-fill has filled it.
    m_ui->lblAutoSetSource->hide();
    m_ui->updWMXVer->setAssociate(m_ui->edtWMXVer);
    m_ui->updWMXVer->setRange(minInfoVersion, maxInfoVersion);
    m_ui->updWMXVer->setPosition(6);
    m_ui->lsvNotice->setItemDelegate(new NoticeCellDelegate(m_ui->lsvNotice));
    auto* deleteNotices = new QShortcut(QKeySequence::Delete, m_ui->lsvNotice);
    deleteNotices->setContext(Qt::WidgetShortcut);
    connect(deleteNotices, &QShortcut::activated, this, &TfrmMain::btnDelSoftNoticeClick);
    // A build number is typed in plain digits: no input method composes into it.
    m_ui->edtSoftBuild->setAttribute(Qt::WA_InputMethodEnabled, false);
    // A line break pasted into a notice message is what "#r" stands for; other text is
    // joined into its one line, and a path or number is cut at the break, saying so.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        const bool number = edit == m_ui->edtSoftBuild || edit == m_ui->edtWMXVer || edit == m_ui->edtBuild;
        const auto breaks = edit == m_ui->edtMes                ? SingleLineValidator::Breaks::Escape
                            : number || edit == m_ui->edtUpfile ? SingleLineValidator::Breaks::Cut
                                                                : SingleLineValidator::Breaks::Join;
        auto* validator = new SingleLineValidator(
            edit, number ? SingleLineValidator::Digits::Ascii : SingleLineValidator::Digits::AsTyped, breaks);
        validator->onBreaks([this](SingleLineValidator::Breaks done) {
            // Said once the paste is in, not from within the field's own change.
            QTimer::singleShot(0, this,
                               [this, done] { sayLineBreaksPasted(done == SingleLineValidator::Breaks::Join); });
        });
        edit->setValidator(validator);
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
    m_recent = new RecentFilesMenu(fileMenu);
    fileMenu->addMenu(m_recent);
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
    // The saved entry's warnings get a line under the save buttons, as the auto-fill's
    // note does, shown only when there are any: beside the notice tools they take no
    // height from the notice list. The whole check is on the file menu and F7.
    m_softWarnings = new SoftEntryWarnings(m_ui->grpSoft);
    m_softWarnings->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_ui->laySaveColumn->addWidget(m_softWarnings);
    actCheck = fileMenu->addAction(QStringLiteral("公開前のチェック(&K)..."));
    actCheck->setObjectName(QStringLiteral("actCheck"));
    actCheck->setToolTip(QStringLiteral("公開する前に、保存されている内容を確認します (F7)"));
    actCheck->setShortcut(QKeySequence(Qt::Key_F7));
    actCheck->setShortcutContext(Qt::WindowShortcut);
    // Menu actions reach their shortcut only when the window holds them too.
    addAction(actCheck);
    connect(actCheck, &QAction::triggered, this, &TfrmMain::actCheckExecute);
    connect(m_softWarnings, &SoftEntryWarnings::clicked, this, &TfrmMain::actCheckExecute);
    createEntryActions();
    // The search field's own menu says whether hiragana finds katakana: no room is taken
    // from the field for a choice that is seldom changed.
    m_kanaAlike = new QAction(QStringLiteral("ひらがなとカタカナを区別しない(&J)"), this);
    m_kanaAlike->setObjectName(QStringLiteral("actKanaAlike"));
    m_kanaAlike->setCheckable(true);
    m_kanaAlike->setChecked(true);
    m_ui->edtFind->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_ui->edtFind, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = m_ui->edtFind->createStandardContextMenu();
        menu->addSeparator();
        menu->addAction(m_kanaAlike);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_ui->edtFind->mapToGlobal(at));
    });
    auto* drops = new FileDropFilter(
        this, [this](const QString& path, QWidget* over, bool drop) { return fileDropped(path, over, drop); });
    drops->watch(this);
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        drops->watch(edit);
    drops->watch(m_ui->memNotice->viewport());
    connectHandlers();

    QTindral1 = createToolRegistration(this);
}

// What the window does not need to come up waits until it has been painted once, so that
// the author sees it first: the search field's clear button, whose icon is looked up in
// the desktop's icon theme (it shows only once something is typed, and takes no room of
// its own in the layout), the notice list's columns (the list is hidden until an entry is
// opened), and registering with the update notifier, which reads and writes its file,
// many times on a first start. Work posted before the first paint would run before it.
void TfrmMain::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (m_firstPainted)
        return;
    m_firstPainted = true;
    QTimer::singleShot(0, this, [this] {
        m_ui->edtFind->setClearButtonEnabled(true);
        fitNoticeColumns(m_ui->lsvNotice);
        if (QTindral1)
            QTindral1->Loaded();
        emit startUpFinished();
    });
}

TfrmMain::~TfrmMain() {
    // The path field loses its focus while the window's children are destroyed, which
    // must not settle a typed path into a window that is half gone.
    disconnect(m_ui->edtUpfile, nullptr, this, nullptr);
}

// Controls whose caption is a symbol or that have no label of their own get a name that
// screen readers can say. A control the author sees a caption on is named by that caption
// (as the label it is called by in voice control), and the longer wording describes it.
void TfrmMain::setAccessibleNames() {
    const struct {
        QWidget* control;
        const char16_t* name;
        const char16_t* description;
    } names[] = {
        {m_ui->btnSelFile, u"情報ファイルを選ぶ", nullptr},
        {m_ui->lstContent, u"項目の選択", nullptr},
        {m_ui->updWMXVer, u"WMX バージョンの増減", nullptr},
        {m_ui->btnToday, u"今日の日付を挿入", nullptr},
        {m_ui->edtMes, u"お知らせの内容", nullptr},
        {m_ui->btnAdd, u"お知らせを追加", nullptr},
        {m_ui->lsvNotice, u"お知らせの一覧", nullptr},
        {m_ui->btnWMXOnline, nullptr, u"オンラインで ZORP を参照"},
        {m_ui->btnHTMLWMX, nullptr, u"ローカルで ZORP を参照"},
    };
    for (const auto& entry : names) {
        // No name of its own: the caption as shown, its mnemonic marker aside.
        const QString caption = qobject_cast<QAbstractButton*>(entry.control) != nullptr
                                    ? static_cast<QAbstractButton*>(entry.control)->text().remove(QLatin1Char('&'))
                                    : QString();
        entry.control->setAccessibleName(entry.name != nullptr ? QString::fromUtf16(entry.name) : caption);
        if (entry.description != nullptr)
            entry.control->setAccessibleDescription(QString::fromUtf16(entry.description));
    }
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
    connect(m_kanaAlike, &QAction::toggled, this, &TfrmMain::applyFind);
    connect(m_recent, &RecentFilesMenu::fileChosen, this, [this](const QString& path) {
        if (FModified && !confirmDiscard())
            return;
        discardEdits();
        openPath(path);
    });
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
            NoticeRowItem::setToolTip(item);
        }
        edtDistinctChange();
    });
    for (QLineEdit* edit : {m_ui->edtBuild, m_ui->edtMes})
        connect(edit, &QLineEdit::textChanged, this, [this] {
            m_noticeTyped = !m_loading;
            // A notice typed and not yet added is an edit: saved with the entry, never
            // dropped unasked when another entry is picked.
            if (!m_ui->grpSoft->isHidden())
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

// Nothing here throws: a settings file that cannot be read gives no path, and opening
// the file says itself why it could not.
void TfrmMain::FormShow() {
    setUpfilePath(ToolSettings::readUpdateLocation());
}

bool TfrmMain::FormClose() {
    if (FModified) {
        const MessageAnswer answer =
            Dialogs::message({this, QStringLiteral("終了の確認"),
                              QStringLiteral("表示中の内容が変更されています。保存してから終了しますか？"),
                              MessageIcon::Question, MessageButtons::SaveDiscardCancel, MessageAnswer::Cancel});
        if (answer == MessageAnswer::Cancel || (answer == MessageAnswer::Save && !saveBeforeClose()))
            return false;
    }
    const bool recentStored = m_recent->save();
    if (!ToolSettings::writeUpdateLocation(upfilePath()) || !recentStored)
        settingsNotWritten();
    ToolSettings::writeWindowSize(isMaximized() || isFullScreen() ? normalGeometry().size() : size());
    return true;
}

bool TfrmMain::saveBeforeClose() {
    if (m_ui->grpInfo->isVisible())
        btnSetInfoClick();
    else if (m_ui->grpSoft->isVisible())
        btnSetSoftClick();
    return !FModified;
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
    // Nothing of another file stays in the list: what the path names is shown, or why not.
    if (!isRegularFile(upfilePath())) {
        hideEditors();
        m_ui->lstContent->clear();
        m_status->setText(pathProblem(upfilePath()).value_or(QString()));
        return;
    }
    // Everything shown comes from one reading, so the fields and the list agree.
    std::shared_ptr<const IniDocument> snapshot;
    try {
        snapshot = currentFile();
    } catch (const EIniFileError& error) {
        hideEditors();
        m_ui->lstContent->clear();
        m_status->setText(QStringLiteral("読み込めませんでした"));
        showReadFailure(error);
        return;
    }
    m_recent->opened(QFileInfo(upfilePath()).absoluteFilePath());
    const QScopedValueRollback fillingIsNoEdit(m_loading, true);
    // A reading is all in memory: filling the fields from it cannot fail.
    loadInfoFields(*snapshot);
    showItemRows(*snapshot);
    m_listedFile = snapshot;
    m_listedEntries = m_ui->lstContent->count() - 1;
    if (snapshot->ValueExists("Info", "Software"))
        IniFile(upfilePath()).DeleteKey("Info", "Software");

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

void TfrmMain::showItemRows(const IniDocument& file) {
    m_ui->lstContent->clear();
    m_ui->lstContent->addItem(ItemRows::infoRow());
    const QList<QByteArray> entryRows = softEntryRows(file);
    const QList<QByteArray> displayNames = softEntryDisplayNames(file, entryRows.size());
    QStringList rows;
    // The search reads the names themselves, not the rows as shown; they are known before
    // the rows are added, which applies the search to them.
    m_entryNames.clear();
    for (qsizetype i = 0; i < entryRows.size(); ++i) {
        const QString row = Cp932::toUnicode(entryRows[i]);
        m_entryNames.append(ItemNames(ItemRows::entryName(row), Cp932::toUnicode(displayNames[i])));
        rows << ItemRows::withDisplayName(row, m_entryNames.last().displayName);
    }
    m_ui->lstContent->addItems(rows);
}

void TfrmMain::hideEditors() {
    m_ui->grpInfo->setEnabled(false);
    m_ui->grpInfo->hide();
    m_ui->grpSoft->setEnabled(false);
    m_ui->grpSoft->hide();
}

void TfrmMain::loadInfoFields(const IniDocument& file) {
    m_loadedInfo = loadInfo(file);
    const int version = correctedVersion(file.ReadInteger("Info", "Version", minInfoVersion));
    m_ui->updWMXVer->setPosition(static_cast<qint16>(version));
    m_loadedVersion = static_cast<qint16>(m_ui->updWMXVer->position());
    loadText(m_ui->edtAuthor, file.ReadWholeString("Info", "Author", {}));
    loadText(m_ui->edtURL, file.ReadWholeString("Info", "URL", {}));
    // Left alone, the notice goes back as the file holds it, whole and escapes unchanged.
    const QByteArray notice = file.ReadWholeString("Info", "Notice", {});
    m_ui->memNotice->setPlainText(FieldInput::memoText(notice));
    // The memo keeps line breaks its own way (a lone CR becomes one): an untouched memo
    // is one that still shows what it showed here.
    m_loaded[m_ui->memNotice] = LoadedText(notice, m_ui->memNotice->toPlainText());
}

int TfrmMain::correctedVersion(int version) {
    if (version >= minInfoVersion)
        return version;
    try {
        LockedSave::run(m_status, upfilePath(),
                        [](IniFile& target) { target.WriteInteger("Info", "Version", minInfoVersion); });
    } catch (const EIniFileError& error) {
        // The author still gets to see and fix the file; only the correction is lost.
        showWriteFailure(error);
        return version;
    }
    m_loadedInfo.version = QByteArray::number(minInfoVersion);
    Dialogs::message({this, QStringLiteral("WMX バージョンの自動修正"),
                      QStringLiteral("WMX バージョンを自動的に 6 に設定しました"), MessageIcon::Information,
                      MessageButtons::Ok});
    return minInfoVersion;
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
    const SaveResult result = saveEdit(EntryEdit::info(
        m_loadedInfo, {version != m_loadedVersion ? std::optional(version) : std::nullopt, *author, *url, *notice},
        {version, *author, *url, *notice}));
    if (result.take)
        takeFileValuesForInfo(*result.file, result.outcome.conflicts);
    if (!result.file || result.take)
        return;
    const std::shared_ptr<const IniDocument> written = result.file;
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
    if (infoVersionFromText(m_ui->edtWMXVer->text()))
        return true;
    warn(QStringLiteral("WMX バージョンの誤り"),
         QStringLiteral("WMX バージョンは %1 から %2 までの整数で入力してください")
             .arg(minInfoVersion)
             .arg(maxInfoVersion),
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
    m_ui->lblAutoSetSource->hide();
    if (row <= 0) {
        m_ui->grpInfo->show();
        m_ui->grpSoft->hide();
        m_ui->grpInfo->setEnabled(true);
        return;
    }
    // The list shows a file that went away: no entry of it is to be edited under its name.
    if (!m_written && isMissing(upfilePath())) {
        hideEditors();
        m_ui->lstContent->clear();
        discardEdits();
        Dialogs::message({this, QStringLiteral("ファイルがありません"),
                          QStringLiteral("開いていたファイルが見つかりません。移動または削除されたようです。\n%1\n"
                                         "ファイルを開き直してください。")
                              .arg(QDir::toNativeSeparators(FilePath::shown(upfilePath()))),
                          MessageIcon::Warning, MessageButtons::Ok});
        return;
    }
    LoadedSoftEntry entry;
    try {
        entry = loadSoftEntry(*currentFile(), softSectionName(row));
    } catch (const EIniFileError& error) {
        // The editor must not show another entry's values under this one's name.
        hideEditors();
        discardEdits();
        showReadFailure(error);
        return;
    }
    // Filling the fields is no edit: the list stays enabled and keeps the focus.
    const QScopedValueRollback fillingIsNoEdit(m_loading, true);
    loadSoftFields(row, entry);
    setModified(false);
    m_ui->btnSetSoft->setEnabled(false);
    m_ui->btnCancelSoft->setEnabled(false);
    m_ui->lstContent->setEnabled(true);
    // Told when the entry is picked, not again each time a save shows it.
    if (!m_written)
        sayHiddenNotices();
}

void TfrmMain::sayHiddenNotices() {
    if (const int hidden = m_loadedEntry.hiddenNotices(); hidden > 0)
        Dialogs::message({this, QStringLiteral("表示しないお知らせ"),
                          QStringLiteral("このソフト情報には、通知ソフトが読まないお知らせが %1 件あります"
                                         "（キー名の一覧 16384 バイトに入らないもの）。\n"
                                         "ここには通知ソフトが読むお知らせだけを表示します。"
                                         "表示しないお知らせは、保存してもファイルの同じ場所にそのまま残ります。")
                              .arg(hidden),
                          MessageIcon::Information, MessageButtons::Ok});
}

void TfrmMain::loadSoftFields(int row, const LoadedSoftEntry& entry) {
    m_ui->grpInfo->hide();
    m_ui->grpSoft->show();
    m_ui->grpSoft->setEnabled(true);
    m_softRow = row;
    m_ui->edtMes->clear();
    m_ui->edtBuild->clear();
    m_noticeTyped = false;
    m_ui->grpSoft->setTitle(QStringLiteral("Soft セクション") + QString::number(row));
    m_loadedEntry = entry;
    const SoftEntryFields& fields = entry.fields;
    m_loadedBuild = fields.build;
    m_ui->edtSoftBuild->setText(QString::number(fields.build));
    loadText(m_ui->edtDistinct, fields.distinctName);
    loadText(m_ui->edtDisplay, fields.displayName);
    loadText(m_ui->edtSoftVer, fields.version);
    loadText(m_ui->edtUpdate, fields.update);
    loadText(m_ui->edtSource, fields.getAt);
    loadNoticeRows(entry.untouchedRows(false));
    m_ui->chkVersionDown->setChecked(fields.downGrade);
}

void TfrmMain::loadNoticeRows(const QList<EditedNotice>& rows) {
    const QSignalBlocker rowsAreNotEdits(m_ui->lsvNotice);
    m_ui->lsvNotice->clear();
    for (const EditedNotice& row : rows)
        m_ui->lsvNotice->addTopLevelItem(NoticeRowItem::loaded(row));
}

QList<EditedNotice> TfrmMain::noticeRowsAsLoaded() const {
    QList<EditedNotice> rows;
    for (int i = 0; i < m_ui->lsvNotice->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_ui->lsvNotice->topLevelItem(i);
        rows.append(EditedNotice{NoticeRowItem::origin(item).value_or(-1), NoticeLine{}});
    }
    return rows;
}

void TfrmMain::btnAddClick() {
    if (m_ui->edtMes->text().isEmpty())
        return;
    if (const auto problem = FieldInput::newNoticeText(m_ui->edtMes->text())) {
        warn(problem->caption, problem->text, m_ui->edtMes);
        return;
    }
    m_ui->lsvNotice->addTopLevelItem(
        NoticeRowItem::added(Cp932::trimmed(m_ui->edtBuild->text()), Cp932::trimmed(m_ui->edtMes->text())));
    m_noticeTyped = false;
    edtDistinctChange();
}

// What the author typed as a notice is saved with the entry even when he forgot "↓".
void TfrmMain::addTypedNotice() {
    // Blanks alone are no notice: nothing was typed to add.
    if (m_noticeTyped && !FieldInput::newNoticeText(m_ui->edtMes->text()))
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
    const std::optional<SoftEntryFields> entry = softEntryInput();
    if (!entry)
        return;
    const std::optional<QList<EditedNotice>> rows = noticeRowsInput();
    if (!rows)
        return;
    // The notices not shown stay as they are.
    const SaveResult result =
        saveEdit(EntryEdit::soft(m_loadedEntry, *entry, *rows + m_loadedEntry.untouchedRows(true)));
    if (result.take)
        takeFileForSoft(*result.file, result.outcome);
    if (!result.file || result.take)
        return;
    // Where the entry went: after it moved, or as the first entry of a file made anew.
    m_softRow = softSectionNumber(result.outcome.section);
    const QScopedValueRollback showWhatWasWritten(m_written, result.file);
    stayOnSavedEntry(m_softRow);
}

std::optional<SoftEntryFields> TfrmMain::softEntryInput() {
    if (Cp932::trimmed(m_ui->edtDistinct->text()).isEmpty()) {
        warn(QStringLiteral("必須項目の未入力"), QStringLiteral("DistinctName は必須です"), m_ui->edtDistinct);
        return std::nullopt;
    }
    const std::optional<qint32> build = FieldInput::build(m_ui->edtSoftBuild->text());
    if (!build) {
        warn(QStringLiteral("ビルド番号の誤り"), QStringLiteral("ビルド番号は整数で入力してください"),
             m_ui->edtSoftBuild);
        return std::nullopt;
    }
    SoftEntryFields entry;
    entry.build = *build;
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
            return std::nullopt;
        *field.target = *bytes;
    }
    entry.downGrade = m_ui->chkVersionDown->isChecked();
    return entry;
}

std::optional<QList<EditedNotice>> TfrmMain::noticeRowsInput() {
    QList<EditedNotice> rows = noticeRowsAsLoaded();
    for (int i = 0; i < m_ui->lsvNotice->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_ui->lsvNotice->topLevelItem(i);
        const auto row = FieldInput::noticeRow(i + 1, NoticeRowItem::loadedCell(item, 0), item->text(0),
                                               NoticeRowItem::loadedCell(item, 1), item->text(1));
        if (const auto* problem = std::get_if<InputProblem>(&row)) {
            warnAtNotice(item, problem->caption, problem->text);
            return std::nullopt;
        }
        rows[i].row = std::get<NoticeLine>(row);
    }
    QList<NoticeLine> lines;
    for (const EditedNotice& row : rows)
        lines << row.row;
    // The file holds one message per target build: two rows of one never overwrite each other.
    if (const auto same = EntryEdit::sameKeyRows(lines)) {
        QTreeWidgetItem* first = m_ui->lsvNotice->topLevelItem(same->first);
        first->setSelected(true);
        warnAtNotice(m_ui->lsvNotice->topLevelItem(same->second), QStringLiteral("お知らせの対象ビルドの重複"),
                     QStringLiteral("%1 行目と %2 行目は、どちらも対象ビルド %3 のお知らせです。\n"
                                    "ファイルには対象ビルドごとに 1 つのお知らせしか保存できません。"
                                    "どちらかを削除するか、対象ビルドを変えてから保存してください。")
                         .arg(same->first + 1)
                         .arg(same->second + 1)
                         .arg(first->text(0).trimmed().isEmpty() ? QStringLiteral("0") : first->text(0).trimmed()));
        first->setSelected(true);
        return std::nullopt;
    }
    return rows;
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
        m_softWarnings->showRows(CheckListing::rowsOfEntry(*currentFile(), row));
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
        connect(m_check, &TfrmCheck::closeGapsRequested, this, &TfrmMain::actCloseGapsExecute);
    }
    m_check->checkFile(upfilePath(), m_ui->grpSoft->isVisible() ? m_softRow : -1);
    m_check->show();
    m_check->raise();
    m_check->activateWindow();
}

void TfrmMain::openCheckedEntry(int row, const QByteArray& field) {
    if (row >= m_ui->lstContent->count())
        return;
    raise();
    activateWindow();
    m_ui->lstContent->setCurrentRow(row);
    lstContentClick();
    // Kept edits leave the other entry in the editor: the keyboard stays where it was.
    if (m_ui->lstContent->currentRow() == row)
        focusField(row == 0, field);
}

void TfrmMain::focusField(bool info, const QByteArray& key) {
    const EditorField field = editorFieldOf(info, key);
    QWidget* target = info ? static_cast<QWidget*>(m_ui->edtWMXVer) : m_ui->edtDistinct;
    switch (field) {
    case EditorField::InfoVersion:
        target = m_ui->edtWMXVer;
        break;
    case EditorField::Author:
        target = m_ui->edtAuthor;
        break;
    case EditorField::Url:
        target = m_ui->edtURL;
        break;
    case EditorField::InfoNotice:
        target = m_ui->memNotice;
        break;
    case EditorField::DistinctName:
        target = m_ui->edtDistinct;
        break;
    case EditorField::DisplayName:
        target = m_ui->edtDisplay;
        break;
    case EditorField::Build:
        target = m_ui->edtSoftBuild;
        break;
    case EditorField::Version:
        target = m_ui->edtSoftVer;
        break;
    case EditorField::Update:
        target = m_ui->edtUpdate;
        break;
    case EditorField::GetAt:
        target = m_ui->edtSource;
        break;
    case EditorField::DownGrade:
        target = m_ui->chkVersionDown;
        break;
    case EditorField::Notices:
        target = m_ui->lsvNotice;
        for (int i = 0; i < m_ui->lsvNotice->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = m_ui->lsvNotice->topLevelItem(i);
            if (noticeRowHoldsKey(Cp932::fromUnicodeLossy(item->text(0)), key)) {
                m_ui->lsvNotice->setCurrentItem(item, 1);
                break;
            }
        }
        break;
    case EditorField::None:
        break;
    }
    target->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        edit->selectAll();
}

TfrmMain::SaveResult TfrmMain::saveEdit(const EntryEdit& edit) {
    const QString path = upfilePath();
    bool recreate = false;
    if (isMissing(path)) {
        if (!askRecreate(path, edit.section()))
            return {};
        recreate = true;
    }
    QList<EntryChange::Conflict> accepted;
    for (;;) {
        SaveOutcome outcome;
        std::shared_ptr<const IniDocument> file;
        try {
            LockedSave::run(m_status, path, [&](IniFile& target) {
                file = target.UpdateToSnapshot([&](IniDocument& document) {
                    outcome = recreate ? edit.recreate(document) : edit.save(document, accepted);
                });
            });
        } catch (const EIniFileError& error) {
            showWriteFailure(error);
            return {};
        }
        switch (outcome.kind) {
        case SaveOutcome::Kind::Written:
            return {file, outcome};
        case SaveOutcome::Kind::FileGone:
            if (!askRecreate(path, edit.section()))
                return {};
            recreate = true;
            continue;
        case SaveOutcome::Kind::Conflicted:
            break;
        }
        const MessageAnswer answer = Dialogs::message(
            {this, QStringLiteral("ほかのプログラムによる変更"),
             ConflictWording::question(edit.section(), outcome.conflicts, outcome.overwriteOffered),
             MessageIcon::Warning,
             outcome.overwriteOffered ? MessageButtons::OverwriteReloadCancel : MessageButtons::ReloadCancel,
             MessageAnswer::Cancel});
        if (answer == MessageAnswer::Reload)
            return {file, outcome, true};
        if (answer != MessageAnswer::Overwrite)
            return {};
        // Exactly what the author was shown is written over; anything newer is asked again.
        accepted = outcome.conflicts;
        recreate = false;
    }
}

bool TfrmMain::askRecreate(const QString& path, const QByteArray& section) {
    if (Dialogs::message({this, QStringLiteral("ファイルがありません"),
                          ConflictWording::recreateQuestion(QDir::toNativeSeparators(FilePath::shown(path)), section),
                          MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::No}) == MessageAnswer::Yes)
        return true;
    // The author may want to name the file's new place instead.
    lockPath(false);
    return false;
}

EntryEdit::Editor TfrmMain::softEditorState() const {
    EntryEdit::Editor editor;
    const struct {
        QLineEdit* edit;
        QByteArray key;
    } fields[] = {{m_ui->edtDistinct, "DistinctName"},
                  {m_ui->edtDisplay, "DisplayName"},
                  {m_ui->edtSoftVer, "Version"},
                  {m_ui->edtUpdate, "Update"},
                  {m_ui->edtSource, "GetAt"}};
    for (const auto& field : fields) {
        if (field.edit->text() != m_loaded.value(field.edit).text())
            editor.editedFields.insert(field.key);
    }
    if (Cp932::trimmed(m_ui->edtSoftBuild->text()) != QString::number(m_loadedEntry.fields.build))
        editor.editedFields.insert("Build");
    if (m_ui->chkVersionDown->isChecked() != m_loadedEntry.fields.downGrade)
        editor.editedFields.insert("DownGrade");
    for (int i = 0; i < m_ui->lsvNotice->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_ui->lsvNotice->topLevelItem(i);
        const std::optional<QByteArray> target = Cp932::fromUnicode(item->text(0));
        editor.rows.append({NoticeRowItem::origin(item), NoticeRowItem::changed(item),
                            target ? std::optional(noticeKeyAndValue(*target, {}).key) : std::nullopt});
    }
    return editor;
}

void TfrmMain::takeFileForSoft(const IniDocument& file, const SaveOutcome& outcome) {
    // After the entry moved, its editor follows it to where it stands now.
    QByteArray section = m_loadedEntry.section;
    for (const EntryChange::Conflict& conflict : outcome.conflicts) {
        if (conflict.kind == EntryChange::Conflict::Kind::EntryMoved)
            section = conflict.fileValue;
    }
    const LoadedSoftEntry fresh = loadSoftEntry(file, section);
    const EntryEdit::Taken taken = EntryEdit::takeFile(m_loadedEntry, fresh, softEditorState(), outcome.conflicts);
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
        const EntryEdit::Field step = taken.field(field.key);
        if (step == EntryEdit::Field::Load) {
            loadText(field.edit, fresh.fields.*field.member);
            continue;
        }
        m_loaded[field.edit] = LoadedText::shownCut(fresh.fields.*field.member);
        if (step == EntryEdit::Field::Replace)
            LineEditFill::replaceUndoably(field.edit, m_loaded[field.edit].text());
    }
    const QString build = QString::number(fresh.fields.build);
    if (taken.field("Build") == EntryEdit::Field::Load)
        m_ui->edtSoftBuild->setText(build);
    else if (taken.field("Build") == EntryEdit::Field::Replace)
        LineEditFill::replaceUndoably(m_ui->edtSoftBuild, build);
    m_loadedBuild = fresh.fields.build;
    if (taken.field("DownGrade") != EntryEdit::Field::Keep)
        m_ui->chkVersionDown->setChecked(fresh.fields.downGrade);
    takeFileNoticeRows(fresh, taken);
    m_loadedEntry = fresh;
    if (const int row = softSectionNumber(section); row != m_softRow && row > 0) {
        showItemRows(file);
        m_softRow = row;
        m_ui->lstContent->setCurrentRow(row);
        m_ui->grpSoft->setTitle(QStringLiteral("Soft セクション") + QString::number(row));
    }
}

void TfrmMain::takeFileNoticeRows(const LoadedSoftEntry& fresh, const EntryEdit::Taken& taken) {
    const QSignalBlocker rowsAreNotEdits(m_ui->lsvNotice);
    QList<QTreeWidgetItem*> before;
    while (m_ui->lsvNotice->topLevelItemCount() > 0)
        before.prepend(m_ui->lsvNotice->takeTopLevelItem(m_ui->lsvNotice->topLevelItemCount() - 1));
    QList<QTreeWidgetItem*> involved;
    for (const EntryEdit::TakenRow& row : taken.rows) {
        QTreeWidgetItem* item = nullptr;
        if (row.editorRow >= 0) {
            item = std::exchange(before[row.editorRow], nullptr);
            NoticeRowItem::setOrigin(item, row.origin);
        } else {
            item = NoticeRowItem::loaded({*row.origin, fresh.notices.at(*row.origin).row()});
        }
        m_ui->lsvNotice->addTopLevelItem(item);
        if (row.involved)
            involved << item;
    }
    qDeleteAll(before);
    // Both sides' rows of a conflict are shown to the author, selected.
    m_ui->lsvNotice->clearSelection();
    for (QTreeWidgetItem* item : involved)
        item->setSelected(true);
    if (!involved.isEmpty()) {
        m_ui->lsvNotice->scrollToItem(involved.last());
        m_ui->lsvNotice->scrollToItem(involved.first());
    }
}

void TfrmMain::takeFileValuesForInfo(const IniDocument& file, const QList<EntryChange::Conflict>& conflicts) {
    const LoadedInfo fresh = loadInfo(file);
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
            LineEditFill::replaceUndoably(field.edit, m_loaded[field.edit].text());
    }
    takeFileNotice(fresh.notice, taken.contains("Notice"));
    m_loadedInfo = fresh;
}

void TfrmMain::takeFileNotice(const QByteArray& notice, bool conflicted) {
    const QString text = FieldInput::memoText(notice);
    if (m_ui->memNotice->toPlainText() == m_loaded.value(m_ui->memNotice).text()) {
        m_ui->memNotice->setPlainText(text);
    } else if (conflicted) {
        QTextCursor all(m_ui->memNotice->document());
        all.select(QTextCursor::Document);
        all.insertText(text);
    } else {
        m_loaded[m_ui->memNotice] = LoadedText(notice, text);
        return;
    }
    m_loaded[m_ui->memNotice] = LoadedText(notice, m_ui->memNotice->toPlainText());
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

QStringList TfrmMain::itemRows() const {
    QStringList rows;
    for (int row = 0; row < m_ui->lstContent->count(); ++row)
        rows << m_ui->lstContent->item(row)->text();
    return rows;
}

QList<ItemNames> TfrmMain::entryNames() const {
    QList<ItemNames> names = m_entryNames.mid(0, std::max(0, m_ui->lstContent->count() - 1));
    // A row added but not saved has only its text.
    for (qsizetype row = names.size() + 1; row < m_ui->lstContent->count(); ++row)
        names.append(ItemNames(ItemRows::entryName(m_ui->lstContent->item(int(row))->text())));
    return names;
}

void TfrmMain::applyFind() {
    const QString query = m_ui->edtFind->text();
    const KanaFold kana = m_kanaAlike->isChecked() ? KanaFold::Alike : KanaFold::Distinct;
    const QList<ItemNames> names = entryNames();
    for (int row = 1; row <= names.size(); ++row)
        m_ui->lstContent->setRowHidden(row, !itemMatches(row, names[row - 1], query, kana));
}

void TfrmMain::openFoundItem() {
    const int row = itemToOpen(entryNames(), m_ui->edtFind->text(),
                               m_kanaAlike->isChecked() ? KanaFold::Alike : KanaFold::Distinct);
    if (row < 0 || !m_ui->lstContent->isEnabled())
        return;
    m_ui->lstContent->setCurrentRow(row);
    m_ui->lstContent->scrollToItem(m_ui->lstContent->item(row));
    m_ui->lstContent->setFocus();
    lstContentClick();
}

void TfrmMain::btnAddSoftClick() {
    if (ItemRows::holdPlaceholder(itemRows())) {
        Dialogs::message({this, QStringLiteral("未入力ソフト情報を検知"),
                          QStringLiteral("ソフト情報が未入力なアイテムが存在します\n"
                                         "先に設定してから追加してください"),
                          MessageIcon::Error, MessageButtons::Ok});
        return;
    }
    // The new row must be seen, whatever the search shows.
    m_ui->edtFind->clear();
    m_ui->lstContent->addItem(ItemRows::placeholder(m_ui->lstContent->count()));
    m_ui->lstContent->scrollToItem(m_ui->lstContent->item(m_ui->lstContent->count() - 1));
}

void TfrmMain::btnAutoSetClick() {
    const QString remembered = ToolSettings::readLocation(m_ui->lstContent->currentRow());
    autoFillFrom(Dialogs::openFile({this, QStringLiteral("自動取得するファイルの指定"),
                                    QStringLiteral("実行ファイル(*.exe)|*.exe|全てのファイル(*.*)|*.*"),
                                    FilePath::folderOf(remembered), remembered, true}),
                 remembered);
}

bool TfrmMain::fileDropped(const QString& path, QWidget* over, bool drop) {
    const bool overSoftEditor = m_ui->grpSoft->isVisible() && m_ui->grpSoft->isEnabled() && over != nullptr &&
                                (over == m_ui->grpSoft || m_ui->grpSoft->isAncestorOf(over));
    const DropUse use = dropUse(path, overSoftEditor);
    // Another file opens only when the path field could take it: not while a modal box is up.
    if (use == DropUse::None || QApplication::activeModalWidget() != nullptr)
        return false;
    if (!drop)
        return true;
    if (use == DropUse::AutoFill) {
        activateWindow();
        autoFillFrom(path, ToolSettings::readLocation(m_ui->lstContent->currentRow()));
        return true;
    }
    activateWindow();
    if (FModified && !confirmDiscard())
        return true;
    discardEdits();
    openPath(path);
    return true;
}

void TfrmMain::autoFillFrom(const std::optional<QString>& chosen, const QString& remembered) {
    const int row = m_ui->lstContent->currentRow();
    // What the file lacked, for the author: the filling stops there.
    QString missing;
    std::optional<qint32> filledBuild;
    if (chosen) {
        const AutoFill fill = AutoFill::fromFile(*chosen, m_ui->edtDistinct->text().isEmpty());
        filledBuild = applyAutoFill(fill);
        missing = fill.missing();
    }
    const bool locationStored = ToolSettings::writeLocation(row, chosen.value_or(remembered));
    if (!missing.isEmpty()) {
        Dialogs::message({this, QStringLiteral("自動取得できない項目"),
                          QStringLiteral("%1\nに %2 が見つかりませんでした。\nそれより後の項目は設定していません。")
                              .arg(QDir::toNativeSeparators(FilePath::shown(*chosen)), missing),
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

std::optional<qint32> TfrmMain::applyAutoFill(const AutoFill& fill) {
    if (fill.productName()) {
        m_ui->edtDistinct->setText(Cp932::toUnicode(*fill.productName()));
        m_ui->edtDisplay->setText(Cp932::toUnicode(*fill.productName()));
    }
    if (!fill.version())
        return std::nullopt;
    m_ui->edtSoftVer->setText(Cp932::toUnicode(fill.version()->displayVersion));
    m_ui->edtSoftBuild->setText(Cp932::toUnicode(fill.version()->build));
    // The version is the last value read: the label says where all of them came from.
    m_ui->lblAutoSetSource->setText(fill.sourceText());
    m_ui->lblAutoSetSource->setToolTip(fill.sourceText());
    m_ui->lblAutoSetSource->show();
    return FieldInput::build(m_ui->edtSoftBuild->text());
}

void TfrmMain::sayLineBreaksPasted(bool joined) {
    Dialogs::message(
        {this, QStringLiteral("複数行の貼り付け"),
         joined ? QStringLiteral("この欄は 1 行だけです。貼り付けた文字列の改行を空白にして、1 行にまとめました。")
                : QStringLiteral("この欄は 1 行だけです。貼り付けた文字列の 1 行目だけを入れ、"
                                 "2 行目から後は入れていません。"),
         MessageIcon::Information, MessageButtons::Ok});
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
    LineEditFill::load(edit, m_loaded[edit].text());
}

std::optional<QByteArray> TfrmMain::fieldBytes(QWidget* field, const QString& fieldName, const QString& text) {
    const auto bytes = FieldInput::bytes(fieldName, m_loaded.value(field), text,
                                         field == m_ui->memNotice ? FieldInput::Lines::Memo : FieldInput::Lines::One);
    if (const auto* problem = std::get_if<InputProblem>(&bytes)) {
        warn(problem->caption, problem->text, field);
        return std::nullopt;
    }
    return std::get<QByteArray>(bytes);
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
    setWindowModified(modified);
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

void TfrmMain::createEntryActions() {
    const struct {
        QAction*& action;
        const char* name;
        const char16_t* caption;
        QKeySequence keys;
    } actions[] = {
        {actRemoveEntry, "actRemoveEntry", u"削除(&D)...", QKeySequence(Qt::Key_Delete)},
        {actCopyEntry, "actCopyEntry", u"複製(&C)", QKeySequence()},
        {actMoveEntryUp, "actMoveEntryUp", u"上へ移動(&U)", QKeySequence(Qt::ALT | Qt::Key_Up)},
        {actMoveEntryDown, "actMoveEntryDown", u"下へ移動(&N)", QKeySequence(Qt::ALT | Qt::Key_Down)},
    };
    for (const auto& entry : actions) {
        entry.action = new QAction(QString::fromUtf16(entry.caption), m_ui->lstContent);
        entry.action->setObjectName(QString::fromLatin1(entry.name));
        entry.action->setShortcut(entry.keys);
        entry.action->setShortcutContext(Qt::WidgetShortcut);
        m_ui->lstContent->addAction(entry.action);
    }
    connect(actRemoveEntry, &QAction::triggered, this, [this] { actRemoveEntryExecute(entryActionRow()); });
    connect(actCopyEntry, &QAction::triggered, this, [this] { actCopyEntryExecute(entryActionRow()); });
    connect(actMoveEntryUp, &QAction::triggered, this,
            [this] { actMoveEntryExecute(entryActionRow(), entryActionRow() - 1); });
    connect(actMoveEntryDown, &QAction::triggered, this,
            [this] { actMoveEntryExecute(entryActionRow(), entryActionRow() + 1); });
    m_ui->lstContent->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_ui->lstContent, &QWidget::customContextMenuRequested, this, &TfrmMain::lstContentContextMenu);
    connect(m_ui->lstContent, &QListWidget::currentRowChanged, this,
            [this](int row) { enableEntryActions(row, false); });
}

// The menu works on the row it is opened on, which is loaded first as a click loads it
// (the list takes no clicks while edits are pending), so the highlight shows that row.
void TfrmMain::lstContentContextMenu(const QPoint& at) {
    const QListWidgetItem* item = m_ui->lstContent->itemAt(at);
    const int row = item != nullptr ? m_ui->lstContent->row(item) : m_ui->lstContent->currentRow();
    if (row != m_ui->lstContent->currentRow() && !FModified) {
        m_ui->lstContent->setCurrentRow(row);
        lstContentClick();
    }
    enableEntryActions(row, true);
    QMenu menu(this);
    menu.addActions({actRemoveEntry, actCopyEntry});
    menu.addSeparator();
    menu.addActions({actMoveEntryUp, actMoveEntryDown});
    const QScopedValueRollback onThisRow(m_menuRow, row);
    menu.exec(m_ui->lstContent->viewport()->mapToGlobal(at));
    enableEntryActions(m_ui->lstContent->currentRow(), false);
}

void TfrmMain::enableEntryActions(int row, bool inMenu) {
    const bool entry = isListedEntry(row);
    actRemoveEntry->setEnabled(entry);
    actCopyEntry->setEnabled(entry);
    // Alt+Up on the first entry is taken and does nothing, rather than moving the
    // highlight to the Info row as a plain Up does.
    actMoveEntryUp->setEnabled(entry && (row > 1 || !inMenu));
    actMoveEntryDown->setEnabled(entry && (row < m_listedEntries || !inMenu));
}

int TfrmMain::entryActionRow() const {
    return m_menuRow >= 0 ? m_menuRow : m_ui->lstContent->currentRow();
}

bool TfrmMain::isListedEntry(int row) const {
    return !FModified && m_listedFile && row >= 1 && row <= m_listedEntries;
}

void TfrmMain::actRemoveEntryExecute(int row) {
    if (!isListedEntry(row))
        return;
    const QString shown = ItemRows::entryName(m_ui->lstContent->item(row)->text());
    if (Dialogs::message({this, QStringLiteral("ソフト情報の削除"), EntryOperationWording::removeQuestion(row, shown),
                          MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::No}) != MessageAnswer::Yes)
        return;
    saveEntryOperation(
        EntryOperation::remove(row, m_listedFile->ReadWholeString(softSectionName(row), "DistinctName", {})));
}

void TfrmMain::actCopyEntryExecute(int row) {
    if (isListedEntry(row))
        saveEntryOperation(
            EntryOperation::copy(row, m_listedFile->ReadWholeString(softSectionName(row), "DistinctName", {})));
}

void TfrmMain::actMoveEntryExecute(int row, int to) {
    if (isListedEntry(row) && to >= 1 && to <= m_listedEntries && to != row)
        saveEntryOperation(
            EntryOperation::move(row, m_listedFile->ReadWholeString(softSectionName(row), "DistinctName", {}), to));
}

void TfrmMain::actCloseGapsExecute() {
    if (FModified) {
        Dialogs::message({this, QStringLiteral("番号を詰める"),
                          QStringLiteral("編集中の内容があります。保存するか取り消してから、番号を詰めてください。"),
                          MessageIcon::Information, MessageButtons::Ok});
        return;
    }
    if (isRegularFile(upfilePath()))
        saveEntryOperation(EntryOperation::closeGaps());
}

void TfrmMain::saveEntryOperation(const EntryOperation& operation) {
    const QByteArray seenName =
        operation.kind() == EntryOperation::Kind::CloseGaps
            ? QByteArray()
            : m_listedFile->ReadWholeString(softSectionName(operation.number()), "DistinctName", {});
    EntryOperation::Outcome outcome;
    std::shared_ptr<const IniDocument> written;
    try {
        LockedSave::run(m_status, upfilePath(), [&](IniFile& target) {
            written = target.UpdateToSnapshot([&](IniDocument& document) { outcome = operation.applyTo(document); });
        });
    } catch (const EntryOperation::Problem& problem) {
        if (!problem.byAnotherProgram()) {
            Dialogs::message({this, QStringLiteral("ソフト情報の操作"), EntryOperationWording::refusal(problem),
                              MessageIcon::Warning, MessageButtons::Ok});
        } else if (Dialogs::message({this, QStringLiteral("ほかのプログラムによる変更"),
                                     EntryOperationWording::anotherProgramQuestion(problem, seenName),
                                     MessageIcon::Warning, MessageButtons::YesNo}) == MessageAnswer::Yes) {
            edtUpfileChange();
        }
        return;
    } catch (const EIniFileError& error) {
        showWriteFailure(error);
        return;
    }
    const QScopedValueRollback showWhatWasWritten(m_written, written);
    edtUpfileChange();
    if (outcome.entry > 0 && outcome.entry < m_ui->lstContent->count()) {
        m_ui->lstContent->setCurrentRow(outcome.entry);
        lstContentClick();
        m_ui->lstContent->scrollToItem(m_ui->lstContent->item(outcome.entry));
    }
    m_ui->lstContent->setFocus();
    m_status->setText(QStringLiteral("%1 (%2)").arg(EntryOperationWording::done(operation, outcome),
                                                    QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
    if (m_check && m_check->isVisible())
        m_check->checkFile(upfilePath(), outcome.entry > 0 ? outcome.entry : -1);
}
