// The device-address boxes: 1..247, 247 at start, three digits at most, the
// number centred. Enter in the current-address box applies its address once
// more, as a change of its value does.
#pragma once
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>

class QSpinBox;
class QWidget;

namespace tavir {

QSpinBox* makeAddressBox(QWidget* parent, const QString& objectName, QRect geometry);

class AddressEnterKey : public QObject {
  Q_OBJECT
public:
  // Lives as long as the box.
  AddressEnterKey(QSpinBox* box, std::function<void()> change);
  // True when the key was taken; Enter runs the change and still goes on to
  // the box.
  bool TeSpinEdit1KeyPress(int key);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  std::function<void()> change_;
};

} // namespace tavir
