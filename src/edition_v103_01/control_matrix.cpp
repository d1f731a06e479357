/*
 * Builds the sixteen-box grid of loops by outputs and the output lock box, and turns a click on
 * one box into a link sequence that changes only that box's bit of the control matrix register.
 * boxClick records the bit and its new state in the shared link state and starts lmMatrixRead. The
 * read's decoder keeps the register in read_, and the write step merges the one bit into it. The
 * reload step then re-reads the block, so show can set the boxes from what the panel holds.
 */
#include "edition_v103_01/control_matrix.h"

#include "common/register_map.h"
#include "common/texts.h"
#include "edition_v103_01/switch_box.h"
#include "window/main_window.h"
#include "window/option_clicks.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

namespace tavir {

namespace {

// The pause startSequence is given for the read that opens a change.
constexpr int kFirstStepMs = 20;
constexpr int kLoops = 4, kOutputs = 4;
// The grid: one column per loop 48 px apart, one row per output 24 px apart.
constexpr int kColumnX = 100, kColumnStep = 48;
constexpr int kRowY = 44, kRowStep = 24;
constexpr int kBoxSize = 16;
constexpr int kHeadingY = 20;

// Box k stands for loop L and output A with k = 4 (L - 1) + (A - 1).
constexpr int loopOf(int k) { return k / kOutputs + 1; }
constexpr int outputOf(int k) { return k % kOutputs + 1; }
// Box 0 is the top bit. For k = 5 (loop 2, output 2) the mask is 0x8000 >> 5 = 0x0400.
constexpr uint16_t bitOf(int k) { return static_cast<uint16_t>(0x8000u >> k); }

} // namespace

ControlMatrix::ControlMatrix(OptionClicks& clicks, QWidget* parent, const Request& reload)
    : form_(clicks.form()), clicks_(clicks), context_(std::make_unique<QObject>()) {
  TeGroupBox14 = new QGroupBox(text::kMatrixGroup, parent);
  TeGroupBox14->setObjectName(QStringLiteral("TeGroupBox14"));
  TeGroupBox14->setGeometry(440, 16, 283, 177);

  (new QLabel(text::kMatrixCorner, TeGroupBox14))->setGeometry(10, kHeadingY, 64, kBoxSize);
  for (int l = 0; l < kLoops; ++l) {
    auto* heading = new QLabel(text::matrixLoop(l + 1), TeGroupBox14);
    heading->setAlignment(Qt::AlignCenter);
    // A 40 px heading starting 12 px left of its 16 px column is centred on it: both centres lie
    // at the column's x plus 8.
    heading->setGeometry(kColumnX + l * kColumnStep - 12, kHeadingY, 40, kBoxSize);
  }
  for (int a = 0; a < kOutputs; ++a)
    (new QLabel(text::matrixOutput(a + 1), TeGroupBox14))->setGeometry(24, kRowY + a * kRowStep, 48, kBoxSize);

  for (int k = 0; k < kBoxes; ++k) {
    auto* box = new QCheckBox(TeGroupBox14);
    box->setObjectName(QStringLiteral("CB_E%1").arg(k));
    box->setToolTip(text::matrixHint(loopOf(k), outputOf(k)));
    // For k = 5 the box sits at x = 100 + 48 = 148, y = 44 + 24 = 68.
    box->setGeometry(kColumnX + (loopOf(k) - 1) * kColumnStep, kRowY + (outputOf(k) - 1) * kRowStep, kBoxSize,
                     kBoxSize);
    // The connection is tied to context_, so it ends when the context is destroyed and the lambda
    // never runs on a destroyed this.
    QObject::connect(box, &QCheckBox::toggled, context_.get(), [this, k] { boxClick(k); });
    clicks.watch(box, context_.get());
    CB_E[k] = box;
  }
  CB_G0 = makeSwitchBox(clicks, TeGroupBox14,
                        {"CB_G0", reg::kOutputLock, text::kOutputLock, text::kOutputLockHint, {10, 148, 265, 20}},
                        context_.get());
  installSteps(reload);
}

// Defined here, where QObject is a complete type, so that the unique_ptr in context_ can delete
// it.
ControlMatrix::~ControlMatrix() = default;

void ControlMatrix::installSteps(const Request& reload) {
  ModbusLink& link = form_.link();
  LinkState& s = form_.state();
  link.setStep(lmMatrixRead, {[this]() -> std::optional<Request> {
                                read_.reset();
                                return Request::read({reg::kControlMatrix, 1}, rkMatrixValue);
                              },
                              lmMatrixWrite});
  // Keeps register 0 of the reply as this change's read; the write step acts on nothing but read_.
  link.setReadDecoder(rkMatrixValue, 1, [this, &s] {
    read_ = s.replyRegister(0);
    return static_cast<uint8_t>(rkMatrixValue);
  });
  link.setStep(lmMatrixWrite, {[this, &s]() -> std::optional<Request> {
                                 if (!read_) {
                                   // The read was refused or answered something else:
                                   // nothing is known to change a bit of, and the box
                                   // goes back.
                                   s.LinkMode = lmIdle;
                                   clicks_.reconcile();
                                   return std::nullopt;
                                 }
                                 // A set click ORs the mask in, and a cleared one ANDs it out.
                                 // Read 0x8001 with mask 0x0400 gives 0x8401 when set and stays
                                 // 0x8001 when cleared.
                                 s.MatrixValue = s.MatrixSet != 0 ? (*read_ | s.MatrixMask)
                                                                  : static_cast<uint16_t>(*read_ & ~s.MatrixMask);
                                 read_.reset();
                                 clicks_.written(click_);
                                 return Request::write(reg::kControlMatrix, s.MatrixValue, std::nullopt);
                               },
                               lmMatrixReload});
  // The sequence closes on the block read the owner passed in, then goes back to idle.
  link.setStep(lmMatrixReload, {[reload]() -> std::optional<Request> { return reload; }, lmIdle});
}

void ControlMatrix::boxClick(int k) {
  LinkState& s = form_.state();
  // Dropped here; the click is taken back (OptionClicks).
  if (form_.link().optionsHeld()) return;
  s.MatrixMask = bitOf(k);
  if (!clicks_.enter(OptionClicks::before(CB_E[k]), [this, k] { boxClick(k); })) return;
  // -1 for a checked box, 0 otherwise; the write step tests only for nonzero.
  s.MatrixSet = CB_E[k]->isChecked() ? -1 : 0;
  read_.reset();
  // The click waits for the write step while its own sequence runs, or
  // stands suspended behind the status page.
  click_ = clicks_.waitForSequence(OptionClicks::before(CB_E[k]), {lmMatrixRead, lmMatrixWrite});
  form_.link().startSequence(lmMatrixRead, kFirstStepMs);
}

void ControlMatrix::show(uint16_t matrix) {
  for (int k = 0; k < kBoxes; ++k) CB_E[k]->setChecked((matrix & bitOf(k)) != 0);
}

} // namespace tavir
