// The narrow views through which the link reaches the window. The link knows
// no widget: the window implements these over its controls, tests over plain
// recorders.
#pragma once
#include "platform/question_box.h"

#include <QString>

namespace tavir {

enum class LogColor { Navy, Red, Blue };

// The exchange log: shows the last exchange only.
class ExchangeLog {
public:
  virtual ~ExchangeLog() = default;
  virtual void setColor(LogColor color) = 0;
  virtual void clear() = 0;
  virtual void add(const QString& line) = 0;
  virtual void deleteLast() = 0;
};

// The four status bar panels.
class StatusPanels {
public:
  virtual ~StatusPanels() = default;
  virtual void setPanel(int index, const QString& text) = 0;
  virtual QString panel(int index) const = 0;
};

// The window's controls, reached by their object names. Setting a value or a
// check mark from here raises the control's own change handler, as a user's
// change would.
class Controls {
public:
  virtual ~Controls() = default;
  virtual bool isChecked(const QString& name) const = 0;
  virtual void setChecked(const QString& name, bool on) = 0;
  virtual int value(const QString& name) const = 0;
  virtual void setValue(const QString& name, int value) = 0;
  virtual QString text(const QString& name) const = 0;
  virtual void setText(const QString& name, const QString& text) = 0;
  virtual void setEnabled(const QString& name, bool on) = 0;
  virtual void setVisible(const QString& name, bool on) = 0;
  virtual void setFocus(const QString& name) = 0;
  virtual void setRange(const QString& name, int min, int max) = 0;
};

} // namespace tavir
