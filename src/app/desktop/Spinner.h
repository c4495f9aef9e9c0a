// SPDX-License-Identifier: GPL-3.0-or-later
// Spinner: an indeterminate busy indicator that turns while it is visible.
#pragma once

#include <QTimer>
#include <QWidget>

namespace zpx::desktop {

class Spinner : public QWidget {
  Q_OBJECT
 public:
  explicit Spinner(QWidget* parent = nullptr);

  // True while the timer drives the animation (visible and shown on screen).
  bool isTurning() const { return timer_.isActive(); }
  int angle() const { return angle_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QTimer timer_;
  int angle_ = 0;
};

}  // namespace zpx::desktop
