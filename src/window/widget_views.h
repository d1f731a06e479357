// The link's views implemented over the window's widgets.
#pragma once
#include "link/link_views.h"

#include <QHash>
#include <QPointer>

class QPlainTextEdit;
class QLabel;
class QWidget;
class QObject;

namespace tavir {

class MemoLog : public ExchangeLog {
public:
  explicit MemoLog(QPlainTextEdit* memo) : memo_(memo) {}
  void setColor(LogColor color) override;
  void clear() override;
  void add(const QString& line) override;
  void deleteLast() override;
  LogColor color() const { return color_; }
  QStringList lines() const;

private:
  QPlainTextEdit* memo_;
  LogColor color_ = LogColor::Navy;
};

class LabelPanels : public StatusPanels {
public:
  explicit LabelPanels(QList<QLabel*> labels) : labels_(std::move(labels)) {}
  void setPanel(int index, const QString& text) override;
  QString panel(int index) const override;

private:
  QList<QLabel*> labels_;
};

// Controls found by object name under the window (widgets and menu actions).
// A name that is not on this window is ignored: an edition without a control
// simply does not show its effect.
class WidgetControls : public Controls {
public:
  explicit WidgetControls(QWidget* root) : root_(root) {}
  bool isChecked(const QString& name) const override;
  void setChecked(const QString& name, bool on) override;
  int value(const QString& name) const override;
  void setValue(const QString& name, int value) override;
  QString text(const QString& name) const override;
  void setText(const QString& name, const QString& text) override;
  void setEnabled(const QString& name, bool on) override;
  void setVisible(const QString& name, bool on) override;
  void setFocus(const QString& name) override;
  void setRange(const QString& name, int min, int max) override;

private:
  QObject* find(const QString& name) const;
  QWidget* root_;
  mutable QHash<QString, QPointer<QObject>> cache_;
};

} // namespace tavir
