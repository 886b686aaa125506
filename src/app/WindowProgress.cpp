#include "app/WindowProgress.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

namespace quarlex {

namespace {
constexpr int kSteps = 1000;

// The events a user makes: all dropped while a command runs, but those that reach "Annuler".
bool isUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::Close:
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
        case QEvent::HoverLeave:
            return true;
        default:
            return false;
    }
}

}  // namespace

WindowProgress::WindowProgress(QProgressBar* bar, qint64 showAfterMs, qint64 repaintEveryMs)
    : bar_(bar),
      cancel_(new QPushButton(QString::fromUtf8("Annuler"), bar->parentWidget())),
      barPlace_(bar->geometry()),
      showAfterMs_(showAfterMs),
      repaintEveryMs_(repaintEveryMs) {
    cancel_->setObjectName(QStringLiteral("annuler"));
    cancel_->setFocusPolicy(Qt::NoFocus);
    cancel_->hide();
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    clock_.start();
}

WindowProgress::~WindowProgress() {
    bar_->hide();
    bar_->setGeometry(barPlace_);
    delete cancel_;
}

void WindowProgress::show() {
    // The button takes the right end of the bar's place.
    const int width = cancel_->sizeHint().width();
    const int height = std::max(barPlace_.height(), cancel_->sizeHint().height());
    bar_->setGeometry(barPlace_.adjusted(0, 0, -width - 2, 0));
    cancel_->setGeometry(barPlace_.right() + 1 - width, barPlace_.bottom() + 1 - height, width,
                         height);
    bar_->raise();
    cancel_->raise();
    bar_->show();
    cancel_->show();
}

void WindowProgress::progressed(uint64_t done, uint64_t total) {
    // The bar and the event pass every few hundredths of a second, the pass none in the first.
    const qint64 now = clock_.elapsed();
    const bool paint =
        now >= showAfterMs_ && (lastPaintMs_ < 0 || now - lastPaintMs_ >= repaintEveryMs_);
    if (!paint && now - lastPassMs_ < repaintEveryMs_) return;
    if (paint) {
        lastPaintMs_ = now;
        if (total == 0) {
            bar_->setRange(0, 0);  // a size not known: the bar only shows that work goes on
        } else {
            bar_->setRange(0, kSteps);
            bar_->setValue(static_cast<int>(std::min<uint64_t>(done, total) * kSteps / total));
        }
        if (!cancel_->isVisible()) show();
        bar_->repaint();
        cancel_->repaint();
    }
    lastPassMs_ = now;
    takeTheCancel();
}

// One pass over the window's events with every user input dropped but the cancel.
void WindowProgress::takeTheCancel() {
    qApp->installEventFilter(this);
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    qApp->removeEventFilter(this);
    if (cancelled_) throw CommandCancelled();
}

bool WindowProgress::eventFilter(QObject* watched, QEvent* event) {
    if (!isUserInput(event->type())) return false;
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        cancelled_ = true;
        return true;
    }
    // A window passes its input on to its widgets, where it is taken or dropped.
    if (watched->isWindowType()) return false;
    const bool onCancel = watched == cancel_ && cancel_->isVisible();
    return !onCancel;
}

}  // namespace quarlex
