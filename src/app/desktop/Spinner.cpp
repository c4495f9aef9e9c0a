// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/Spinner.h"

#include <QPainter>

namespace zpx::desktop {

namespace {
constexpr int kSpokes = 12;
constexpr int kStepMs = 80;
}  // namespace

Spinner::Spinner(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  // Hidden and shown again by the workflows: keep its place in the layout.
  QSizePolicy policy = sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  setSizePolicy(policy);
  timer_.setInterval(kStepMs);
  connect(&timer_, &QTimer::timeout, this, [this] {
    angle_ = (angle_ + 360 / kSpokes) % 360;
    update();
  });
}

void Spinner::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  timer_.start();
}

void Spinner::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  timer_.stop();
}

void Spinner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal side = qMin(width(), height());
  painter.translate(width() / 2.0, height() / 2.0);
  painter.rotate(angle_);
  const qreal outer = side / 2.0 - 1.0;
  const qreal inner = outer * 0.45;
  const qreal thickness = qMax<qreal>(2.0, side / 10.0);
  for (int i = 0; i < kSpokes; ++i) {
    // The leading spoke is brightest; the tail fades out behind it.
    QColor colour(255, 160, 0);
    colour.setAlphaF(1.0 - static_cast<double>(i) / kSpokes * 0.85);
    painter.setPen(QPen(colour, thickness, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(0, -inner), QPointF(0, -outer));
    painter.rotate(-360.0 / kSpokes);
  }
}

}  // namespace zpx::desktop
