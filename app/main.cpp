#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Dravon CAD");
    window.resize(1024, 768);
    window.show();
    app.exec();
    return 0;
}
