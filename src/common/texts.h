// Every text the programs show, in one place. The wording, blanks and letters
// are the panel tool's own and are relied on by technicians' habits: several
// lines differ from look-alikes by one letter (Latin A and Cyrillic А, Latin
// C and Cyrillic С, "ОК." and "OK.") and must stay exactly as they are.
#pragma once
#include <QString>
#include <QStringList>

namespace tavir::text {

// Exchange log
inline const QString kLogTx = QStringLiteral("TX :");
inline const QString kLogRx = QStringLiteral("RX :");
inline const QString kTxPrefix = QStringLiteral("TX : ");
inline const QString kRxPrefix = QStringLiteral("RX : ");
inline const QString kRxContinuation = QStringLiteral("     ");
inline const QString kOk = QStringLiteral("   : ОК.");            // Cyrillic О and К
inline const QString kOkLatin = QStringLiteral("   : OK.");        // Latin, port-list file branch
inline const QString kError = QStringLiteral("   : ОШИБКА.");
inline const QString kCrcError = QStringLiteral("   : CRC ERROR.");
inline const QString kTimeOut = QStringLiteral("   : TIME OUT.");
inline const QString kPortOpenError = QStringLiteral("   : ОШИБКА ОТКРЫТИЯ ПОРТА ");
inline const QString kBadLength = QStringLiteral("   : НЕВЕРНАЯ ДЛИНА ОТВЕТА.");
inline const QString kBadDeviceId = QStringLiteral("   : НЕВЕРНЫЙ ID УСТРОЙСТВА.");
inline const QString kNotFound = QStringLiteral("   : ПРИБОР <ТАВИР-4И> НЕ ОБНАРУЖЕН...");

// Firmware transfer abort
inline const QString kUpgradeHeader = QStringLiteral("   : firmware upgrade...");
inline const QString kUpgradeNoAnswer = QStringLiteral("   : ERROR: Нет ответа от прибора.");
inline const QString kUpgradeRestartHint = QStringLiteral("   : ? -> Перезапустить прибор в режиме загрузчика;");
inline const QString kUpgradePortHint = QStringLiteral("   :   -> Проверить настройки COM порта;");
inline const QString kUpgradeErrors = QStringLiteral("UPGRADE PROCESS : ОШИБКИ -> ");

// Status bar
inline const QString kBaudRatePrefix = QStringLiteral("BaudRate = ");
inline const QString kDeviceLatinA = QStringLiteral("DEVICE : A = ");      // Latin A
inline const QString kDeviceCyrillicA = QStringLiteral("DEVICE : А = ");   // Cyrillic А
inline const QString kBaudInfix = QStringLiteral("; Baud = ");
inline const QString kStartDevicePanel = QStringLiteral("DEVICE : A = 247; Baud = 9600");
inline const QString kAddressLabelPrefix = QStringLiteral("АДРЕС ПРИБОРА - ");

// Main window of edition V1.03-01
inline const QString kCaptionV10301 = QStringLiteral("ТАВИР-4И (MODBUS-RTU)       V1.03-01 -2021");
inline const QString kTabStatus = QStringLiteral("СТАТУС");
inline const QString kTabProgramming = QStringLiteral("ПРОГРАММИРОВАНИЕ");
inline const QString kTabSpecial = QStringLiteral("СПЕЦ.ПРОГР.");
inline const QString kMenuConnection = QStringLiteral("Connection");
inline const QString kMenuPort = QStringLiteral("Port");
inline const QString kMenuBaudRate = QStringLiteral("BaudRate");
inline const QString kMenuSearch = QStringLiteral("Search");
inline const QString kMenuDelay = QStringLiteral("Delay");
inline const QString kMenuUpgrade = QStringLiteral("Upgrade");
inline const QString kMenuUpgradeFirmware = QStringLiteral("Upgrade Firmware");
inline const QStringList kSearchDelays = {QStringLiteral("100ms"), QStringLiteral("150ms"), QStringLiteral("200ms"),
                                          QStringLiteral("250ms"), QStringLiteral("300ms"), QStringLiteral("350ms")};

// Search menu item
inline const QString kSearchStartCaption = QStringLiteral("Start");
inline const QString kSearchStopCaption = QStringLiteral("Stop");

// Questions
inline const QString kAskChangePcBaud = QStringLiteral("Сменить скорость обмена COM-порта ПК?");

// Line speeds by speed index 0..7
inline const QStringList kSpeeds = {QStringLiteral("1200"),  QStringLiteral("2400"),  QStringLiteral("4800"),
                                    QStringLiteral("9600"),  QStringLiteral("14400"), QStringLiteral("19200"),
                                    QStringLiteral("38400"), QStringLiteral("57600")};
inline int speedOf(int index) { return kSpeeds.value(index < 0 || index > 7 ? 3 : index).toInt(); }
inline QString speedText(int index) { return index >= 0 && index <= 7 ? kSpeeds[index] : QString(); }

} // namespace tavir::text
