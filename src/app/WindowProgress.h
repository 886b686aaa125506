// The progress of a long command in the window: a bar in the status area, shown once the command
// has run for a moment and repainted from inside it (the command runs on the window's thread).
#pragma once

#include <QElapsedTimer>

#include "common/Progress.h"

class QProgressBar;

namespace quarlex {

class WindowProgress final : public ProgressListener {
  public:
    // The bar stays hidden for commands shorter than showAfterMs; it is hidden again at the end.
    explicit WindowProgress(QProgressBar* bar, qint64 showAfterMs = 500);
    ~WindowProgress() override;
    WindowProgress(const WindowProgress&) = delete;
    WindowProgress& operator=(const WindowProgress&) = delete;

    void progressed(uint64_t done, uint64_t total) override;

  private:
    QProgressBar* bar_;
    qint64 showAfterMs_;
    QElapsedTimer clock_;
    qint64 lastPaintMs_ = -1;
};

}  // namespace quarlex
