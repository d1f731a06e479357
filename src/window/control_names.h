// Object names of the window's controls that code outside the window reaches
// by name (the link through its controls view, the tests through the widgets).
#pragma once
#include <QString>
#include <QStringList>

namespace tavir::name {

inline const QString kMenuBar = QStringLiteral("TeMenuBar1");
inline const QString kPageControl = QStringLiteral("TePageControl1");
inline const QString kLog = QStringLiteral("TeMemo1");
inline const QString kUpgradeLog = QStringLiteral("TeMemo2");
inline const QString kProgressBar = QStringLiteral("TeProgressBar1");
inline const QString kConnectionMenu = QStringLiteral("CustomItem1");
inline const QString kUpgradeMenu = QStringLiteral("CustomItem2");
inline const QString kSearchMenu = QStringLiteral("CustomItem4");
inline const QString kSearchStart = QStringLiteral("CustomItem5");
inline const QString kCurrentAddress = QStringLiteral("TeSpinEdit1");
inline const QString kNewAddress = QStringLiteral("TeSpinEdit2");
inline const QString kAddressLabel = QStringLiteral("TeLabel5");
inline const QString kDelayBox = QStringLiteral("DelayCBox");
inline const QString kStatusButton = QStringLiteral("BUTT_A1");
inline const QString kCyclicBox = QStringLiteral("CB_X0");

// BaudRate items by speed index 0..7
inline const QStringList kBaudItems = {QStringLiteral("BR_1200"),  QStringLiteral("BR_2400"),
                                       QStringLiteral("BR_4800"),  QStringLiteral("BR_9600"),
                                       QStringLiteral("BR_14400"), QStringLiteral("BR_19200"),
                                       QStringLiteral("BR_38400"), QStringLiteral("BR_57600")};

} // namespace tavir::name
