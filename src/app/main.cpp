// Starts the Quarlex window; a file named on the command line is chosen at start.
#include <QApplication>

#include "app/Form1.h"
#include "common/InterruptCleanup.h"

int main(int argc, char** argv) {
    // A window closed by a signal in the middle of a command leaves no temporary output.
    quarlex::installInterruptCleanup();
    QApplication app(argc, argv);
    // Where what the window remembers is kept (QSettings).
    QApplication::setOrganizationName(QStringLiteral("Quarlex"));
    QApplication::setApplicationName(QStringLiteral("Quarlex"));
    quarlex::Form1 window;
    window.openFromCommandLine(QApplication::arguments());
    window.show();
    return QApplication::exec();
}
