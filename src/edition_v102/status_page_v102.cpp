#include "edition_v102/status_page_v102.h"

#include "common/register_map.h"
#include "common/texts.h"
#include "edition_v102/status_decoder_v102.h"
#include "edition_v102/window_v102.h"
#include "window/status_grid.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>

namespace tavir::v102 {

namespace {

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, QRect at) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setGeometry(at);
  return b;
}

QCheckBox* makeCheck(QWidget* parent, const QString& name, const QString& caption, QRect at) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(name);
  c->setGeometry(at);
  return c;
}

constexpr int kLeastGridGap = 4;

// Width a cell needs to show a text whole: the text and the margin the view
// keeps on either side of it.
int cellWidthFor(const QTableWidget* grid, const QString& text) {
  const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
  return grid->fontMetrics().horizontalAdvance(text) + 2 * margin;
}

// Width a grid needs to show its last column as far as `shown` beside its
// scroll bar.
int gridWidthFor(const QTableWidget* grid, int shown) {
  int width = 2 * grid->frameWidth() +
              grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid->verticalScrollBar());
  for (int c = 0; c + 1 < grid->columnCount(); ++c) width += grid->columnWidth(c);
  return width + shown;
}

} // namespace

StatusPage::StatusPage(TForm1& form) : form_(form) {
  buildGroup();
  TeStringGrid1 = makeStatusGrid(form_.TeTabSheet1, QStringLiteral("TeStringGrid1"), {8, 106}, {20, 170, 169});
  TeStringGrid2 = makeStatusGrid(form_.TeTabSheet1, QStringLiteral("TeStringGrid2"), {374, 106}, {20, 182, 169});
  fitSwitchRows();
  form_.link().Timer2().setOnTimer([this] { Timer2Timer(); });
  form_.link().setPollingEnded([this] {
    TeButton11->setText(text::kStatusButton);
    TeCheckBox2->setEnabled(true);
  });
  ReplyDecoder& decoder = form_.decoder();
  decoder.add(0x03, rkStatus, ReplyDecoder::registers(kStatusRegistersDecoded),
              [this](const ReplyView& r) { DecodeStatusV102(r, *this); });
  decoder.add(0x03, rkDiagnostics, ReplyDecoder::registers(1),
              [this](const ReplyView& r) { form_.log().add(DiagnosticLine(r.low(0))); });
}

void StatusPage::fitSwitchRows() {
  // The switch strings of SA1 and SA2 are the longest values of the left
  // grid: the grid widens to show them whole, into the gap between the grids
  // and, past that, into the right grid, whose values are short.
  for (QTableWidget* grid : {TeStringGrid1, TeStringGrid2}) grid->ensurePolished(); // frame and font as shown
  int switches = 0;
  for (uint8_t byte : {0x00, 0xFF}) switches = std::max(switches, cellWidthFor(TeStringGrid1, SwitchString(byte)));
  TeStringGrid1->setColumnWidth(2, std::max(TeStringGrid1->columnWidth(2), switches));
  TeStringGrid1->resize(std::max(TeStringGrid1->width(), gridWidthFor(TeStringGrid1, switches)),
                        TeStringGrid1->height());
  const QRect right = TeStringGrid2->geometry();
  const int left = std::max(right.left(), TeStringGrid1->geometry().right() + 1 + kLeastGridGap);
  TeStringGrid2->setGeometry(left, right.top(), right.right() + 1 - left, right.height());
}

void StatusPage::setValue(Grid grid, int row, const QString& text) {
  (grid == A ? TeStringGrid1 : TeStringGrid2)->item(row, 2)->setText(text);
}

void StatusPage::buildGroup() {
  TeGroupBox5 = new QGroupBox(text::kControlGroup, form_.TeTabSheet1);
  TeGroupBox5->setObjectName(QStringLiteral("TeGroupBox5"));
  TeGroupBox5->setGeometry(8, 4, 719, 97);

  TeCheckBox2 = makeCheck(TeGroupBox5, QStringLiteral("TeCheckBox2"), text::kCyclicV102, {14, 16, 100, 18});
  QObject::connect(TeCheckBox2, &QCheckBox::toggled, [this] { TeCheckBox2Click(); });
  TeButton11 = makeButton(TeGroupBox5, QStringLiteral("TeButton11"), text::kStatusButton, {14, 36, 100, 26});
  TeButton11->setToolTip(text::kStatusButtonHint);
  QObject::connect(TeButton11, &QPushButton::clicked, [this] { TeButton11Click(); });
  TeButton14 = makeButton(TeGroupBox5, QStringLiteral("TeButton14"), text::kDeviceReset, {14, 64, 100, 26});
  QObject::connect(TeButton14, &QPushButton::clicked, [this] { TeButton14Click(); });

  // Four columns, one per loop: its heading over an "ВКЛ." and an "ОТКЛ." button.
  const char* onNames[4] = {"TeButton7", "TeButton10", "TeButton12", "TeButton15"};
  const char* offNames[4] = {"TeButton8", "TeButton9", "TeButton13", "TeButton16"};
  for (int loop = 0; loop < 4; ++loop) {
    const int left = 124 + 68 * loop;
    auto* label = new QLabel(text::loopColumnCaption(loop + 1), TeGroupBox5);
    label->setObjectName(QStringLiteral("Label%1").arg(4 + loop));
    label->setGeometry(left, 16, 62, 16);
    label->setAlignment(Qt::AlignCenter);
    LoopLabels.append(label);
    LoopOn.append(makeButton(TeGroupBox5, QString::fromLatin1(onNames[loop]), text::kLoopOn, {left, 36, 62, 26}));
    LoopOff.append(makeButton(TeGroupBox5, QString::fromLatin1(offNames[loop]), text::kLoopOff, {left, 64, 62, 26}));
  }
  TeCheckBox1 = makeCheck(TeGroupBox5, QStringLiteral("TeCheckBox1"), text::kDisarmByCode, {400, 30, 150, 18});
  TeCheckBox3 = makeCheck(TeGroupBox5, QStringLiteral("TeCheckBox3"), text::kDeviceReset, {400, 56, 150, 18});
  TeButton2 = makeButton(TeGroupBox5, QStringLiteral("TeButton2"), text::kDiagnosticsButton, {556, 16, 153, 74});
  QObject::connect(TeButton2, &QPushButton::clicked, [this] { TeButton2Click(); });
}

void StatusPage::writeGridTitles() {
  auto fill = [](QTableWidget* grid, const QStringList& titles) {
    for (int r = 0; r < 12; ++r) {
      grid->item(r, 0)->setText(QStringLiteral("%1.").arg(r + 1));
      grid->item(r, 1)->setText(titles[r]);
      grid->item(r, 2)->setText(titles[r].trimmed().isEmpty() ? text::kGridBlankValue : text::kCellUnknownAtStart);
    }
  };
  fill(TeStringGrid1, text::kGrid1TitlesV102);
  fill(TeStringGrid2, text::kGrid2TitlesV102);
}

void StatusPage::TeButton11Click() {
  LinkStateV102& s = form_.state();
  LinkV102& link = form_.link();
  if (TeButton11->text() == text::kRequestButtonStop) {
    link.stopPolling();
    return; // a poll reply still awaited is handled as usual
  }
  // Pressed again while it waits for the line, it is still one press: a
  // second would stop the polling the first starts.
  if (link.BeginRequest([this] { TeButton11Click(); }, {TeButton11, TeButton11->text()})) return;
  if (TeCheckBox2->isChecked()) {
    TeCheckBox2->setEnabled(false);
    TeButton11->setText(text::kRequestButtonStop);
    s.CyclicPolling = 1;
  }
  link.SendReadRegisters(reg::kStatusBlockV102.first, reg::kStatusBlockV102.count, rkStatus);
}

void StatusPage::Timer2Timer() {
  LinkV102& link = form_.link();
  link.Timer2().setEnabled(false);
  // What is on its way or waiting for the line goes first; polling carries
  // on after it.
  if (link.LineBusy()) return;
  link.SendReadRegisters(reg::kStatusBlockV102.first, reg::kStatusBlockV102.count, rkStatus);
}

void StatusPage::TeCheckBox2Click() {
  if (TeCheckBox2->isChecked()) return;
  // Polling is over (the box is disabled while it runs): the device line
  // takes panel 2 back from the error counter, which starts again.
  LinkStateV102& s = form_.state();
  StatusPanels& panels = form_.panels();
  panels.setPanel(2, text::kDeviceCyrillicA + QString::number(s.DeviceAddress) + QLatin1Char(';'));
  panels.setPanel(2, panels.panel(2) + text::kBaudField + text::speedText(s.BaudCode));
  s.ErrorCount = 0;
}

void StatusPage::TeButton14Click() {
  if (form_.link().BeginCommand([this] { TeButton14Click(); }, {TeButton14, TeButton14->text()})) return;
  form_.link().SendWriteRegister(reg::kCommand, word::kDeviceReset, rkStatus);
}

void StatusPage::TeButton2Click() {
  if (form_.link().BeginCommand([this] { TeButton2Click(); }, {TeButton2, TeButton2->text()})) return;
  form_.link().SendReadRegisters(reg::kDiagnosticsRead.first, reg::kDiagnosticsRead.count, rkDiagnostics);
}

} // namespace tavir::v102
