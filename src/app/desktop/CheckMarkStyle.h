// SPDX-License-Identifier: GPL-3.0-or-later
// CheckMarkStyle: check boxes everyone can see on the dark window.
//
// Draws the indicators of check boxes and of checkable table cells itself:
// an unticked box is a light outline (over 3:1 against every background of
// the window), a ticked one an orange box with a dark tick mark, and a ticked
// box that cannot be changed keeps its tick in a dimmer box. Everything else
// is left to the base style (Fusion).
#pragma once

#include <QProxyStyle>

class QWidget;

namespace zpx::desktop {

class CheckMarkStyle : public QProxyStyle {
  Q_OBJECT
 public:
  CheckMarkStyle();

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;

  // The one instance the application's widgets share (owned by the application).
  static CheckMarkStyle* shared();
  // Draws the check boxes of `widget` (a check box or an item view) with it.
  static void apply(QWidget* widget);
};

}  // namespace zpx::desktop
