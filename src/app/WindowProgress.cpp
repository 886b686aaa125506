#include "app/WindowProgress.h"

#include <QProgressBar>
#include <algorithm>

namespace quarlex {

namespace {
constexpr qint64 kRepaintEveryMs = 40;
constexpr int kSteps = 1000;
}  // namespace

WindowProgress::WindowProgress(QProgressBar* bar, qint64 showAfterMs)
    : bar_(bar), showAfterMs_(showAfterMs) {
    clock_.start();
}

WindowProgress::~WindowProgress() { bar_->hide(); }

void WindowProgress::progressed(uint64_t done, uint64_t total) {
    const qint64 now = clock_.elapsed();
    if (now < showAfterMs_ || (lastPaintMs_ >= 0 && now - lastPaintMs_ < kRepaintEveryMs)) return;
    lastPaintMs_ = now;
    if (total == 0) {
        bar_->setRange(0, 0);  // a size not known: the bar only shows that work goes on
    } else {
        bar_->setRange(0, kSteps);
        bar_->setValue(static_cast<int>(std::min<uint64_t>(done, total) * kSteps / total));
    }
    if (!bar_->isVisible()) {
        bar_->raise();
        bar_->show();
    }
    bar_->repaint();
}

}  // namespace quarlex
