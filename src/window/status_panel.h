// A panel of the status bar: a sunken label with one line of text. A text
// too long for the panel is cut on the side the panel was made for, an
// ellipsis in its place, so that what stays is the part that tells (the end
// of a port's path names the device); a plain label would clip it, centred,
// at both ends.
#pragma once
#include <QLabel>
#include <QString>

namespace tavir {

class StatusPanel : public QLabel {
public:
  // cut: Qt::ElideLeft keeps the text's end, Qt::ElideNone draws it as any
  // label does.
  StatusPanel(QWidget* parent, Qt::TextElideMode cut);

  // The text as the panel draws it: the whole text, or what is left of it
  // with the ellipsis where it was cut.
  QString shownText() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QRect textRect() const;

  Qt::TextElideMode cut_;
};

// Whether a label shows its one line of text whole: the text, the margins
// and the indent a framed label keeps from the side it is aligned to, within
// the frame.
bool showsWhole(const QLabel* label);

// Width a sunken panel needs to show a text whole: the text, the frame on
// both sides and, on both sides too, the indent a framed label keeps from
// the edge it is aligned to.
int panelWidthFor(const QLabel* panel, const QString& text);

} // namespace tavir
