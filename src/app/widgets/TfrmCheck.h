#pragma once

#include <QDialog>
#include <memory>

class BackgroundWork;
class QTreeWidgetItem;

namespace Ui {
class TfrmCheck;
}

// "公開前のチェック": what the check finds in the update information file as it is
// saved, one row per finding with its line, entry, key, what is wrong and what the
// notifier does. A window of its own beside the main window: a double-click (or Enter,
// or 項目を開く) asks the main window to open the finding's entry, and 番号を詰める, on a
// section that a gap in the numbering hides, to close the gaps.
class TfrmCheck : public QDialog {
    Q_OBJECT

public:
    // Takes the owner's font, so the list reads like the main window.
    explicit TfrmCheck(QWidget* owner);
    ~TfrmCheck() override;

    // Reads the file afresh and lists what the check finds; the first finding on
    // entry selectEntry (when there is one) is selected. The reading and checking run
    // off the window's thread: the list fills when they are done (checkFinished).
    void checkFile(const QString& path, int selectEntry = -1);
    QString checkedPath() const { return m_path; }
    bool isChecking() const;

signals:
    void checkFinished();
    // The item-list row to open: 0 for [Info], N for Soft<N>; field is the key the
    // finding is about, as the file spells it (empty for a whole line or section).
    void entryRequested(int listRow, const QByteArray& field);
    // The finding on a section beyond a gap in the numbering asks to close the gaps.
    void closeGapsRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void lsvFindingsActivated(QTreeWidgetItem* item);
    void btnOpenEntryClick();
    void btnRecheckClick();
    void showCurrent();
    struct Findings;
    void showFindings(Findings& found);
    // The notifier's part as wide as its longest text, from 16 characters up to half the
    // room it shares with what is wrong, which takes the rest.
    void fitEffectColumn();

    std::unique_ptr<Ui::TfrmCheck> m_ui;
    BackgroundWork* m_work;
    QString m_path;
    // What the longest text of the notifier's part needs, of the rows shown.
    int m_effectWidth = 0;
};
