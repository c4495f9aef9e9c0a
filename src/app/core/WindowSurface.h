// SPDX-License-Identifier: GPL-3.0-or-later
// WindowSurface: the main window's widget operations, as a front end offers them.
//
// The workflows never touch widgets: they call the eight string operations of
// Presentation, which parses the strings and calls these primitives. Every
// primitive may be called from any thread; an implementation applies it on
// its window thread and returns once it took effect (post-and-wait), and
// returns at once without effect when the window is closing.
#pragma once

#include <memory>
#include <string>

namespace zpx {

class SelectionDBViewController;

// Colour of the device panel's version texts.
enum class VersionState { Normal, Downloading, Complete, Fail };

class WindowSurface {
 public:
  virtual ~WindowSurface() = default;

  virtual void setConnectEnabled(bool enabled) = 0;
  virtual void setDownloadEnabled(bool enabled) = 0;
  virtual void setProgress(double value) = 0;           // 0 to 100
  virtual void setUpperText(const std::string& text) = 0;
  virtual void setLowerText(const std::string& text) = 0;
  // Device picture, name and both version texts hidden or shown; version colour by state.
  virtual void setDevicePanel(bool hidden, const std::string& name, const std::string& gps, const std::string& rd,
                              VersionState state) = 0;
  // The database picture is always hidden; the caption hidden or shown with its text.
  virtual void setDatabasePanel(bool captionHidden, const std::string& caption) = 0;
  virtual void setCheckbox(bool hidden, bool ticked, bool changeable, const std::string& caption) = 0;

  // Direct widget operations.
  virtual void setLogoVisible(bool visible) = 0;
  virtual void setConnectSpinnerVisible(bool visible) = 0;   // visible means turning
  virtual void setDownloadSpinnerVisible(bool visible) = 0;
  virtual void setInfoLinesRed() = 0;
  virtual void setCheckboxEnabled(bool enabled) = 0;
  virtual bool isCheckboxTicked() = 0;

  // Localized text of a "str_..." key; the key itself when the table lacks it.
  virtual std::string localized(const std::string& key) = 0;

  // Opens the modal selection sheet bound to `sheet` (its delegate already set).
  // Called on the window thread; returns at once.
  virtual void presentSelectionSheet(std::shared_ptr<SelectionDBViewController> sheet) = 0;
};

}  // namespace zpx
