// The progress of a long command in the window: a bar in the status area with an "Annuler" button
// beside it, shown once the command has run for a moment and repainted from inside it (the
// command runs on the window's thread). Where the bar is repainted, a guarded event pass takes the
// one input a running command accepts: a click on "Annuler" or Échap, which stops the command as
// a failure does (CommandCancelled); every other input is dropped.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QRect>

#include "common/Progress.h"

class QProgressBar;
class QPushButton;

namespace quarlex {

class WindowProgress final : public QObject, public ProgressListener {
  public:
    // The bar stays hidden for commands shorter than showAfterMs; it is hidden again at the end.
    // It is repainted, and the events looked at, every repaintEveryMs.
    explicit WindowProgress(QProgressBar* bar, qint64 showAfterMs = 500,
                            qint64 repaintEveryMs = 40);
    ~WindowProgress() override;
    WindowProgress(const WindowProgress&) = delete;
    WindowProgress& operator=(const WindowProgress&) = delete;

    void progressed(uint64_t done, uint64_t total) override;
    QPushButton* cancelButton() const { return cancel_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void show();
    void takeTheCancel();

    QProgressBar* bar_;
    QPushButton* cancel_;
    QRect barPlace_;
    qint64 showAfterMs_;
    qint64 repaintEveryMs_;
    QElapsedTimer clock_;
    qint64 lastPaintMs_ = -1;
    qint64 lastPassMs_ = 0;
    bool cancelled_ = false;
};

}  // namespace quarlex
