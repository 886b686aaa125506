// Starts the Quarlex window; a file named on the command line is chosen at start.
#include <QApplication>

#include "app/Form1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    quarlex::Form1 window;
    window.openFromCommandLine(QApplication::arguments());
    window.show();
    return QApplication::exec();
}
