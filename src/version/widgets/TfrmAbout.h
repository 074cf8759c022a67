#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmAbout;
}

// "バージョン情報": the tool's product name, version and copyright from its own version
// resource, the application icon, and three contact links opened through the desktop.
class TfrmAbout : public QDialog {
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget* owner = nullptr);
    ~TfrmAbout() override;

    // Creates the dialog for `owner`, runs it modally (frmAbout points at it meanwhile) and frees it.
    static void showFor(QWidget* owner);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FormPaint();
    void cmdOKClick();
    void Label1Click();
    void Label2Click();
    void Label4Click();

    std::unique_ptr<Ui::TfrmAbout> m_ui;
};

extern TfrmAbout* frmAbout;
