#include "app/widgets/Fonts.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

// The second baseline of the start-up benchmark: the least a Qt Widgets program does to
// show a window, of the width and height given as its arguments, that draws Japanese text
// in the font the tool picks, the way the tool picks it.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3)
        return 2;
    installFontSubstitutions();
    QWidget window;
    window.setFont(windowFont());
    window.setFixedSize(QByteArray(argv[1]).toInt(), QByteArray(argv[2]).toInt());
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("更新情報ファイル(&F)")));
    window.show();
    return QApplication::exec();
}
