// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/CheckMarkStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace zpx::desktop {

namespace {

// Outline of an unticked box: 7.4:1 on black, 6.9:1 on the table's rows.
const QColor kOutline(0x9a, 0xa4, 0xb1);
// Outline of an unticked box that cannot be changed.
const QColor kOutlineDisabled(0x6f, 0x77, 0x82);
const QColor kEmpty(0x10, 0x12, 0x14);
const QColor kTicked(0xff, 0x8a, 0x00);
const QColor kTickedDisabled(0xa8, 0x6a, 0x1c);
const QColor kTick(0x11, 0x11, 0x11);
// Smallest indicator side in pixels. It is also the size used when no widget supplies a font.
constexpr int kIndicator = 18;

// Draws inside a square of the area's shorter side, centred. The pen width is side/9, but at least
// 2, and the box is inset by half a pen so the stroke stays inside: a side of 18 gives a pen of 2
// and a box from 1 to 17.
void drawBox(QPainter* painter, const QRectF& area, bool checked, bool enabled, bool focused) {
  const qreal side = std::min(area.width(), area.height());
  QRectF box(0, 0, side, side);
  box.moveCenter(area.center());
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const qreal pen = std::max<qreal>(2.0, side / 9.0);
  const QRectF inner = box.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
  if (checked) {
    const QColor fill = enabled ? kTicked : kTickedDisabled;
    painter->setPen(QPen(fill, pen));
    painter->setBrush(fill);
    painter->drawRoundedRect(inner, side / 6, side / 6);
    QPainterPath tick;
    // The tick's points are fractions of the side, so the mark scales with the box. Its pen is
    // side/7.5, but at least 2; at a side of 18 it is 2.4.
    tick.moveTo(box.left() + side * 0.24, box.top() + side * 0.52);
    tick.lineTo(box.left() + side * 0.43, box.top() + side * 0.70);
    tick.lineTo(box.left() + side * 0.77, box.top() + side * 0.31);
    painter->setPen(QPen(kTick, std::max<qreal>(2.0, side / 7.5), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(tick);
  } else {
    painter->setPen(QPen(enabled ? kOutline : kOutlineDisabled, pen));
    painter->setBrush(kEmpty);
    painter->drawRoundedRect(inner, side / 6, side / 6);
  }
  if (focused) {
    painter->setPen(QPen(kTicked, 1.5));
    painter->setBrush(Qt::NoBrush);
    // The focus ring lies 3 px outside the box on each side.
    painter->drawRoundedRect(box.adjusted(-3, -3, 3, 3), side / 4, side / 4);
  }
  painter->restore();
}

}  // namespace

// QProxyStyle takes ownership of the Fusion style passed as its base.
CheckMarkStyle::CheckMarkStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void CheckMarkStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const {
  if (element == PE_IndicatorCheckBox || element == PE_IndicatorItemViewItemCheck) {
    // The partly checked state (State_NoChange) is drawn as ticked as well.
    const bool checked = option->state & (State_On | State_NoChange);
    const bool enabled = option->state & State_Enabled;
    // A check box shows its focus on the box; a cell's focus is the row's.
    const bool focused = element == PE_IndicatorCheckBox && (option->state & State_HasFocus);
    drawBox(painter, QRectF(option->rect), checked, enabled, focused);
    return;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

int CheckMarkStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  if (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight) {
    // Example: a font 22 px high gives a 22 px indicator, while one 14 px high still gets 18.
    const int font = widget ? widget->fontMetrics().height() : kIndicator;
    // Grows with the font, never smaller than the design's 18 px.
    return std::max(kIndicator, font);
  }
  return QProxyStyle::pixelMetric(metric, option, widget);
}

CheckMarkStyle* CheckMarkStyle::shared() {
  // The QPointer becomes null if the application deletes the style, so the next call creates a
  // fresh style instead of returning a dangling pointer.
  static QPointer<CheckMarkStyle> style;
  if (!style) {
    style = new CheckMarkStyle;
    style->setParent(qApp);
  }
  return style;
}

// QWidget::setStyle takes no ownership and does not pass the style on to child widgets, so each
// widget that needs it must be given it separately.
void CheckMarkStyle::apply(QWidget* widget) { widget->setStyle(shared()); }

}  // namespace zpx::desktop
