// The anchor: a bare Qt 6 main window with one label, nothing else.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("hello"));
    window.setCentralWidget(new QLabel(QStringLiteral("Hello"), &window));
    window.resize(900, 750);
    window.show();
    return QApplication::exec();
}
