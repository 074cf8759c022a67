#include <QApplication>
#include <QWidget>

// The baseline of the start-up benchmark: the least a Qt Widgets program does to show a
// window, of the width and height given as its arguments.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3)
        return 2;
    QWidget window;
    window.setFixedSize(QByteArray(argv[1]).toInt(), QByteArray(argv[2]).toInt());
    window.show();
    return QApplication::exec();
}
