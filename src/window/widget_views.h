// The link's views implemented over the window's widgets.
#pragma once
#include "link/link_views.h"

#include <QList>
#include <QStringList>

class QPlainTextEdit;
class QLabel;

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

// A panel's hint is its text, and only while the panel is too narrow to show
// the text whole (a long port path, say); it follows the panel's text and
// width.
class LabelPanels : public StatusPanels {
public:
  explicit LabelPanels(QList<QLabel*> labels);
  void setPanel(int index, const QString& text) override;
  QString panel(int index) const override;

private:
  QList<QLabel*> labels_;
};

} // namespace tavir
