// Every text the programs show, in one place. The wording, blanks and letters
// are the panel tool's own and are relied on by technicians' habits: several
// lines differ from look-alikes by one letter (Latin A and Cyrillic А, Latin
// C and Cyrillic С, "ОК." and "OK.") and must stay exactly as they are.
#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>

namespace tavir::text {

// Exchange log
inline const QString kLogTx = QStringLiteral("TX :");
inline const QString kLogRx = QStringLiteral("RX :");
inline const QString kTxPrefix = QStringLiteral("TX : ");
inline const QString kRxPrefix = QStringLiteral("RX : ");
inline const QString kRxContinuation = QStringLiteral("     ");
inline const QString kOk = QStringLiteral("   : ОК.");            // Cyrillic О and К
inline const QString kOkLatin = QStringLiteral("   : OK.");        // Latin: port-list file branch, firmware upgrade done
inline const QString kError = QStringLiteral("   : ОШИБКА.");
inline const QString kCrcError = QStringLiteral("   : CRC ERROR.");
inline const QString kTimeOut = QStringLiteral("   : TIME OUT.");
inline const QString kPortOpenError = QStringLiteral("   : ОШИБКА ОТКРЫТИЯ ПОРТА ");
inline const QString kBadLength = QStringLiteral("   : НЕВЕРНАЯ ДЛИНА ОТВЕТА.");
inline const QString kBadDeviceId = QStringLiteral("   : НЕВЕРНЫЙ ID УСТРОЙСТВА.");
inline const QString kNotFound = QStringLiteral("   : ПРИБОР <ТАВИР-4И> НЕ ОБНАРУЖЕН...");
// A click that waited for the line and did not go out after all, named by
// its control, and why (every edition)
inline const QString kNotSentPrefix = QStringLiteral("   : КОМАНДА НЕ ОТПРАВЛЕНА: ");
inline const QString kNotSentReplaced = QStringLiteral(" (ЗАМЕНЕНА СЛЕДУЮЩЕЙ).");
inline const QString kNotSentAddressChanged = QStringLiteral(" (ИЗМЕНЕН АДРЕС ПРИБОРА).");
inline const QString kNotSentPortChanged = QStringLiteral(" (ИЗМЕНЕН COM-ПОРТ).");
inline const QString kNotSentNow = QStringLiteral(" (СЕЙЧАС НЕДОСТУПНА).");
inline QString notSent(const QString& name, const QString& why) { return kNotSentPrefix + name + why; }

// Firmware transfer abort
inline const QString kUpgradeHeader = QStringLiteral("   : firmware upgrade...");
inline const QString kUpgradeNoAnswer = QStringLiteral("   : ERROR: Нет ответа от прибора.");
inline const QString kUpgradeRestartHint = QStringLiteral("   : ? -> Перезапустить прибор в режиме загрузчика;");
inline const QString kUpgradePortHint = QStringLiteral("   :   -> Проверить настройки COM порта;");
inline const QString kUpgradeErrors = QStringLiteral("UPGRADE PROCESS : ОШИБКИ -> ");

// Firmware upgrade: the open dialog, the image file and the transfer's other ends
inline const QString kUpgradeDialogTitle = QStringLiteral("    OPEN");
inline const QString kUpgradeDialogFileName = QStringLiteral(" -> ВЫБЕРИТЕ ФАЙЛ С ПРОШИВКОЙ...");
inline const QString kUpgradeDialogFilter = QStringLiteral("hex файлы|*.hex");
inline const QString kUpgradeDownload = QStringLiteral("   : download firmware...");
inline const QString kUpgradeBadFileSize = QStringLiteral("   : ОШИБКА: НЕВЕРНЫЙ РАЗМЕР ФАЙЛА.");
// the flash bytes do not match the file's CRC
inline const QString kUpgradeDamagedFile = QStringLiteral("   : ОШИБКА: ФАЙЛ ПОВРЕЖДЕН (НЕВЕРНАЯ CRC).");
// followed by the system's message and kUpgradeFileErrorEnd
inline const QString kUpgradeFileError = QStringLiteral("   : ERROR - ");
inline const QString kUpgradeFileErrorEnd = QStringLiteral(".");
// followed by the port's name
inline const QString kUpgradeStoppedPortError = QStringLiteral("   : ОСТАНОВЛЕНО - ОШИБКА ОТКРЫТИЯ ПОРТА ");

// Status bar
inline const QString kBaudRatePrefix = QStringLiteral("BaudRate = ");
inline const QString kDeviceLatinA = QStringLiteral("DEVICE : A = ");      // Latin A
inline const QString kDeviceCyrillicA = QStringLiteral("DEVICE : А = ");   // Cyrillic А
inline const QString kBaudInfix = QStringLiteral("; Baud = ");
inline const QString kStartDevicePanel = QStringLiteral("DEVICE : A = 247; Baud = 9600");
// Error counters of cyclic polling (edition V1.03): "TimeOut Errors : 00003         CRC Errors : 00001"
inline const QString kTimeoutErrors = QStringLiteral("TimeOut Errors : ");
inline const QString kCrcErrorsInfix = QStringLiteral("         CRC Errors : ");
inline QString errorCounters(const QString& timeouts, const QString& crcs) {
  return kTimeoutErrors + timeouts + kCrcErrorsInfix + crcs;
}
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

// Main window of edition V1.03
inline const QString kCaptionV103 = QStringLiteral("ТАВИР-4И (MODBUS-RTU)       V1.03_2015");
inline const QString kTabCalibration = QStringLiteral("КАЛИБРОВКА");
inline const QString kCodedDisarm = QStringLiteral("СНЯТИЕ КОДОМ");
inline const QStringList kProgAcknowledgeOptionsV103 = {QStringLiteral("ОТКЛ."), QStringLiteral("ВКЛ. ТРЕВ."),
                                                        QStringLiteral("ВКЛ. АСПТ *")};
inline const QString kNoPortListInRegistry = QStringLiteral("Нет данных в реестре о доступных COM - портах...");

// Status tab: group, buttons and hints
inline const QString kStatusGroup = QStringLiteral("  СТАТУС  ");
inline const QString kCyclic = QStringLiteral("В ЦИКЛЕ");
inline const QString kCyclicHint = QStringLiteral("  ЦИКЛИЧЕСКИЙ ЗАПРОС СОСТОЯНИЯ ПРИБОРА  ");
inline const QString kExtraDelay = QStringLiteral("ДОП. ЗАДЕРЖКА ОЖИДАНИЯ ОТВЕТА");
inline const QString kExtraDelayHint = QStringLiteral("  УВЕЛИЧЕНИЕ ВРЕМЕНИ ОЖИДАНИЯ ОТВЕТА НА ЗАПРОС  ");
inline const QString kRequestButtonAtStart = QStringLiteral("&ЗАПРОС ПАРАМЕТРОВ");
inline const QString kRequestButton = QStringLiteral("ЗАПРОС ПАРАМЕТРОВ");
inline const QString kRequestButtonStop = QStringLiteral("СТОП");
inline const QString kRequestHint = QStringLiteral("  ЗАПРОС ТЕКУЩЕГО СОСТОЯНИЯ ПРИБОРА  ");
inline const QString kDeviceReset = QStringLiteral("СБРОС");
inline const QString kDeviceResetHint = QStringLiteral("  СБРОС ПРИБОРА  ");
inline const QString kSoundResetHint = QStringLiteral("  СБРОС ЗВУК.СИГНАЛИЗАЦИИ  ");
inline const QString kFaultReset = QStringLiteral("СБРОС НЕИСПР.");
inline const QString kFaultResetHint = QStringLiteral("  СБРОС НЕИСПРАВНОСТЕЙ НА ПРИБОРЕ  ");
inline QString armCaption(int loop) { return QStringLiteral("ШС%1 : ВЗЯТИЕ").arg(loop); }
inline QString disarmCaption(int loop) { return QStringLiteral("ШС%1 : СНЯТИЕ").arg(loop); }
inline QString loopResetCaption(int loop) { return QStringLiteral("ШС%1 : СБРОС  ").arg(loop); }

// Status grids: row numbers and titles ("" marks the separator rows)
inline const QStringList kGridANumbers = {"1.", "2.", "3.", "4.", "5.", "6.", "7.", "", "8.", "9.", "10.", "11."};
inline const QStringList kGridATitles = {" ТИП ПРИБОРА", " ШС1", " ШС2", " ШС3", " ШС4", " ШС \"ВНЕШН.\"",
                                         " ДАТЧИК КОРПУСА", "", " КОНФИГ. ШС1", " КОНФИГ. ШС2", " КОНФИГ. ШС3",
                                         " КОНФИГ. ШС4"};
inline const QStringList kGridBNumbers = {"12.", "13.", "14.", "15.", "16.", "17.", "18.", "19.", "20.", "", "21.", "22."};
inline const QStringList kGridBTitles = {" ВЫХОД ПЦН-НОРМА", " ВЫХОД ПЦН-ВНИМАНИЕ", " ВЫХОД ПЦН-ПОЖАР", " ВЫХОД АСПТ1",
                                         " ВЫХОД АСПТ2", " ВЫХОД АСПТ3", " ВЫХОД АСПТ4", " ВЫХОД ОПОВЕЩЕНИЕ-ПОЖАР",
                                         " ВЫХОД ОПОВЕЩЕНИЕ-ТРЕВОГА", "", " СТАТУС ИП \"СЕТЬ\"", " СТАТУС ИП \"АКБ\""};
inline const QString kCellUnknownAtStart = QStringLiteral("  -?");

// Status values
inline const QString kNoData = QStringLiteral("  - ?");
inline const QString kUnknownValue = QStringLiteral("  - ?!");
inline const QString kNormal = QStringLiteral("  норма");
inline const QString kFault = QStringLiteral("  неисправность");
inline const QString kAlarm = QStringLiteral("  тревога");
inline const QString kClosed = QStringLiteral("  замкн.");
inline const QString kOpen = QStringLiteral("  разомкн.");
inline const QString kPulsing1Hz = QStringLiteral("  прерывисто - 1Гц");
inline const QStringList kDeviceTypes = {QStringLiteral("  ТАВИР-4И(-00,-01)"), QStringLiteral("  ТАВИР-4И(-02,-03)"),
                                         QStringLiteral("  ТАВИР-4И(-04)")};
inline const QStringList kFireLoopStates = {kNoData, QStringLiteral("  КЗ"), QStringLiteral("  обрыв"), kNormal,
                                            QStringLiteral("  внимание"), kAlarm, QStringLiteral("  перезапрос")};
// codes 129..135
inline const QStringList kSecurityLoopStates = {
    QStringLiteral("  снято с охраны"),   QStringLiteral("  задержка взятия"),  QStringLiteral("  постановка в деж.р."),
    QStringLiteral("  дежурный режим"),   QStringLiteral("  задержка тревоги"), QStringLiteral("  охранная тревога"),
    QStringLiteral("  не взятие")};
inline const QString kCfgSecurity = QStringLiteral("  ОХР.");
inline const QString kCfg80ms = QStringLiteral("-80МС");
inline const QString kCfg600ms = QStringLiteral("-600МС");
inline const QString kCfgArmDelay = QStringLiteral("-ЗАД.ОХР.");
inline const QString kCfgAlarmDelay = QStringLiteral("-ЗАД.ТР.");
inline const QString kCfgFire = QStringLiteral("  ПОЖ.");
inline const QString kCfgActive = QStringLiteral("-АКТ.");
inline const QString kCfgPassive = QStringLiteral("-ПАСС.");
inline const QString kCfgWithExt = QStringLiteral("-С ВН.");
inline const QString kCfgWithoutExt = QStringLiteral("-БЕЗ ВН.");
inline const QString kCfgAsptDelay = QStringLiteral("-ЗАД.АСПТ");

// Search menu item
inline const QString kSearchStartCaption = QStringLiteral("Start");
inline const QString kSearchStopCaption = QStringLiteral("Stop");

// Connection: the interface group, the COM-port list and the address search
inline const QString kInterfaceGroup = QStringLiteral("  ПАРАМЕТРЫ ИНТЕРФЕЙСА  ");
inline const QString kLineSpeedLabel = QStringLiteral("СКОРОСТЬ ПЕРЕДАЧИ");
inline const QString kLineSpeedHint = QStringLiteral("  ИЗМЕНИТЬ СКОРОСТЬ ОБМЕНА НА ИНТЕРФЕЙСЕ ПРИБОРА  ");
inline const QString kNewAddressButton = QStringLiteral("-->");
inline const QString kNewAddressHint = QStringLiteral("  ИЗМЕНИТЬ СЕТЕВОЙ АДРЕС ПРИБОРА  ");
inline const QString kBaudField = QStringLiteral(" Baud = "); // the address box's panel text, after "A = nnn;"
inline const QString kPortsFile = QStringLiteral("comports.txt");
inline const QString kPortListUnavailable = QStringLiteral("   : РЕЕСТР - ОШИБКА ДОСТУПА К СПИСКУ COM-ПОРТОВ.");
inline const QString kPortListFromFile = QStringLiteral("   : ЗАПРОС СПИСКА ИЗ ФАЙЛА \"COMPORTS.TXT\".....");
// Cyrillic С in СOMPORTS; followed by the system's message and "."
inline const QString kPortsFileError = QStringLiteral("   : ФАЙЛ \"СOMPORTS.TXT\": - ");
inline const QString kPortsFileErrorEnd = QStringLiteral(".");
// The message for a line of "comports.txt" too long to be a port's name
inline const QString kPortsFileLineTooLong = QStringLiteral("line too long for a port name");
// By device type 8, 9, 10; followed by the address as three digits
inline const QStringList kFoundDevice = {QStringLiteral("   : ОБНАРУЖЕН ПРИБОР <ТАВИР-4И-(00,01)> ПО АДРЕСУ "),
                                         QStringLiteral("   : ОБНАРУЖЕН ПРИБОР <ТАВИР-4И-(02,03)> ПО АДРЕСУ "),
                                         QStringLiteral("   : ОБНАРУЖЕН ПРИБОР <ТАВИР-4И-(04)> ПО АДРЕСУ ")};

// Questions
inline const QString kWarningCaption = QStringLiteral("Warning");
inline const QString kErrorCaption = QStringLiteral("Error");
inline const QString kAskChangePcBaud = QStringLiteral("Сменить скорость обмена COM-порта ПК?");

// Programming tab ("ПРОГРАММИРОВАНИЕ"): groups, buttons and hints
inline const QString kProgLoopsGroup = QStringLiteral("  НАСТРОЙКА ПАРАМЕТРОВ ШЛЕЙФОВ  ");
inline const QString kProgExtraGroup = QStringLiteral("  ДОП.ПАРАМЕТРЫ  ");
inline const QString kProgTypeGroup = QStringLiteral("  ТИП ПРИБОРА  ");
inline const QString kProgPcnGroup = QStringLiteral("  ЛОГИКА РАБОТЫ ВЫХОДА \"ПЦН-НОРМА\"  ");
inline const QString kProgNotifyGroup = QStringLiteral("  ЛОГИКА РАБОТЫ ВЫХОДОВ \"ОПОВЕЩЕНИЕ\"    ПОЖ.  ОХР.  ");
inline const QString kProgIndicationGroup = QStringLiteral("  РЕЖИМ ИНДИКАЦИИ \"СНЯТО С ОХРАНЫ\"  ");
inline const QString kProgFactoryReset = QStringLiteral("СБРОС К ЗАВ.НАСТР.");
inline const QString kProgReadHint = QStringLiteral("  ЗАПРОС ТЕКУЩЕЙ КОНФИГУРАЦИИ ПРИБОРА  ");
inline const QString kProgFactoryResetHint = QStringLiteral("  СБРОС КОНФИГУРАЦИИ ПРИБОРА К ЗАВОДСКИМ НАСТРОЙКАМ  ");
inline const QString kProgSoundBlockedHint = QStringLiteral("  ПОЛНОЕ ОТКЛЮЧЕНИЕ ЗВУК.СИГНАЛИЗАЦИИ В ПРИБОРЕ  ");
inline const QString kProgSoundOffLockedHint =
    QStringLiteral("  РАЗРЕШИТЬ ОТКЛЮЧЕНИЕ ЗВУК.СИГНАЛИЗАЦИИ НА ЗАБЛОК. ПРИБОРЕ  ");
inline const QString kProgExternalInputHint = QStringLiteral("  КОНТРОЛЬ НЕИСПРАВНОСТИ ПО ВХОДУ \"ВНЕШН.\" ПРИБОРА  ");
inline const QString kProgLatchHint = QStringLiteral("Отключение фиксации тревожных сообщений");
inline QString progLoopHeading(int loop) { return QStringLiteral("ШС%1").arg(loop); }
inline const QString kProgLoopTypeUnknown = QStringLiteral("- - -");
inline const QString kProgLoopTypeSecurity = QStringLiteral("ОХР.");
inline const QString kProgLoopTypeFire = QStringLiteral("ПОЖ.");
inline const QString kProgDefaultMark = QStringLiteral("*");

// Programming tab: row captions (one or two label lines)
inline const QString kProgLatchRow = QStringLiteral("ОТКЛЮЧЕНИЕ ФИКС. ТРЕВ.");
inline const QString kProgAcknowledgeRow = QStringLiteral("КВИТИРОВАНИЕ");
inline const QString kProgRequeryRow = QStringLiteral("ПЕРЕЗАПРОС");
inline const QStringList kProgAsptDelayRow = {QStringLiteral("ЗАДЕРЖКА "), QStringLiteral("АСПТ")};
inline const QString kProgIndicatorRow = QStringLiteral("РЕЖИМ ВИ");
inline const QStringList kProgArmingDelayRow = {QStringLiteral("ЗАДЕРЖКА"), QStringLiteral("ОХРАНЫ")};
inline const QStringList kProgAlarmDelayRow = {QStringLiteral("ЗАДЕРЖКА"), QStringLiteral("ТРЕВОГИ")};
inline const QStringList kProgPcnFireRow = {QStringLiteral("РЕЖИМ \"ПОЖАР\","), QStringLiteral("\"ВНИМАНИЕ\"")};
inline const QStringList kProgPcnDisarmedRow = {QStringLiteral("ВСЕ ШЛЕЙФЫ"), QStringLiteral("СНЯТЫ С ОХРАНЫ")};
inline const QStringList kProgPcnDelayRow = {QStringLiteral("ЗАДЕРЖКА ВЫДАЧИ"), QStringLiteral("ТРЕВОГИ")};
inline const QStringList kProgNotifyModeRow = {QStringLiteral("РЕЖИМ"), QStringLiteral("ОПОВЕЩЕНИЯ")};
inline const QStringList kProgNotifyDurationRow = {QStringLiteral("ДЛИТЕЛЬНОСТЬ"), QStringLiteral("ОПОВЕЩЕНИЯ")};
inline const QString kProgNotifySoundKeyRow = QStringLiteral("ОТКЛЮЧЕНИЕ КНОПКОЙ  \"ОТКЛ.ЗВУК\"");
inline const QString kProgSoundBlockedRow = QStringLiteral("БЛОК. ЗВУК. СИГНАЛИЗАЦИИ");
inline const QString kProgSoundOffLockedRow = QStringLiteral("ОТКЛ. ЗВУК. СИГНАЛИЗАЦИИ ПРИ БЛОК.КОНСОЛИ ");
inline const QString kProgExternalInputRow = QStringLiteral("КОНТРОЛЬ ВХОДА \"ВНЕШН.\" *");
inline const QString kProgIndicationRow = QStringLiteral("РЕЖИМ СВЕЧЕНИЯ");

// Programming tab: option captions, in the order of the options' values
inline const QStringList kProgAcknowledgeOptions = {QStringLiteral("ОТКЛ. *"), QStringLiteral("ВКЛ. ТРЕВ."),
                                                    QStringLiteral("ВКЛ. АСПТ")};
inline const QStringList kProgAsptDelayOptions = {QStringLiteral("10 сек."), QStringLiteral("20 сек."),
                                                  QStringLiteral("30 сек. *"), QStringLiteral("40 сек.")};
inline const QStringList kProgIndicatorOptions = {QStringLiteral("ВИ-ОХР. *"), QStringLiteral("ВИ-НОРМА"),
                                                  QStringLiteral("ВИ-ТРЕВ.")};
inline const QStringList kProgLoopDelayOptions = {QStringLiteral("30 сек."), QStringLiteral("60 сек. *"),
                                                  QStringLiteral("120 сек.")};
inline const QStringList kProgPcnOptions = {QStringLiteral("ЗАМК. *"), QStringLiteral("РАЗОМКН.")};
inline const QStringList kProgNotifyModeOptions = {QStringLiteral("0,5 Гц. *"), QStringLiteral("1,0 Гц"),
                                                   QStringLiteral("ПОСТ.")};
inline const QStringList kProgNotifyDurationOptions = {QStringLiteral("НЕОГР."), QStringLiteral("5 МИН.")};
inline const QStringList kProgDeviceTypeOptions = {QStringLiteral("ТАВИР-4И - (00,01 - 4ШС)"),
                                                   QStringLiteral("ТАВИР-4И - (02,03 - 2ШС)"),
                                                   QStringLiteral("ТАВИР-4И - (04 - 4ШС,24В)")};
inline const QStringList kProgIndicationOptions = {QStringLiteral("ВСПЫШКА"), QStringLiteral("БЕЗ ИНДИКАЦИИ *")};

// Edition V.1.02: window, menus and tabs
inline const QString kCaptionV102 = QStringLiteral("ТАВИР - 4И  V.1.02             MODBUS-RTU");
inline const QString kMenuTimeOut = QStringLiteral("TimeOut, ms");
inline const QStringList kTimeOuts = {QStringLiteral("150"), QStringLiteral("200"), QStringLiteral("250"),
                                      QStringLiteral("300")};
inline const QString kTabEncryptor = QStringLiteral("ШИФРАТОР");
inline const QString kTabLoopCalibration = QStringLiteral("КАЛИБРОВКА ШЛЕЙФОВ");
inline const QString kNoPortsInRegistry = QStringLiteral("Нет данных в реестре о доступных COM - портах...");

// Edition V.1.02: the "СТАТУС" tab
inline const QString kControlGroup = QStringLiteral("  УПРАВЛЕНИЕ  ");
inline const QString kCyclicV102 = QStringLiteral("в цикле");
inline const QString kStatusButton = QStringLiteral("СТАТУС");
inline const QString kStatusButtonHint = QStringLiteral("Получить текущее состояние прибора");
inline QString loopColumnCaption(int loop) { return QStringLiteral("ШЛ.%1").arg(loop); }
inline const QString kLoopOn = QStringLiteral("ВКЛ.");
inline const QString kLoopOff = QStringLiteral("ОТКЛ.");
inline const QString kDisarmByCode = QStringLiteral("ОТКЛЮЧЕНИЕ  КОДОМ");
inline const QString kDiagnosticsButton = QStringLiteral("ДИАГНОСТИКА ERR=0x07");
inline const QString kLineSpeedLabelV102 = QStringLiteral("Скорость передачи");
inline const QString kAddressLabelPrefixV102 = QStringLiteral("Адрес прибора - ");
inline const QString kAddressTo = QStringLiteral("to");
// Status grids of edition V.1.02: number, title and start value of each row
inline const QStringList kGrid1TitlesV102 = {" ТИП ПРИБОРА", " СТАТУС ШЛЕЙФА №1", " СТАТУС ШЛЕЙФА №2",
                                             " СТАТУС ШЛЕЙФА №3", " СТАТУС ШЛЕЙФА №4", " ДАТЧИК ДОСТУПА",
                                             " СТАТУС РИП", " СТАТУС ОИП", " РЕЖИМ ОХРАНЫ",
                                             " КОНФИГУРАЦИЯ SA1 (1 .. 8)", " КОНФИГУРАЦИЯ SA2 (1 .. 8)", " "};
inline const QStringList kGrid2TitlesV102 = {" ВЫХОД АСПТ1", " ВЫХОД АСПТ2", " ВЫХОД АСПТ3", " ВЫХОД АСПТ4",
                                             " ВЫХОД ПЦН \"НОРМА\"", " ВЫХОД ПЦН \"ВНИМАНИЕ\"",
                                             " ВЫХОД ПЦН \"ТРЕВОГА\"", " ВЫХОД \"ОПОВЕЩЕНИЕ\"", " ", " ", " ", " "};
inline const QString kGridBlankValue = QStringLiteral("  "); // the rows without a title

// Edition V.1.02: exchange log and status bar
inline const QString kErrorsTimeOut = QStringLiteral("ОШИБКИ_TO = ");
inline const QString kErrorsCrc = QStringLiteral("ОШИБКИ_CRC = ");
// Appended to "   : ОШИБКА." by the exception code of the reply
inline QString exceptionText(uint8_t code) {
  switch (code) {
  case 1:
    return QStringLiteral(" - [ILLEGAL FUNCTION]");
  case 2:
    return QStringLiteral(" - [ILLEGAL DATA ADDRESS]");
  case 3:
    return QStringLiteral(" - [ILLEGAL DATA VALUE]");
  case 4:
    return QStringLiteral(" - [SLAVE DEVICE FALUIRE]");
  case 7:
    return QStringLiteral(" - [NEGATIVE ACKNOWLEDGE]");
  default:
    return QStringLiteral(" - [UNKNOWN ERROR]");
  }
}

// Edition V.1.02: the parameter frame on "ПРОГРАММИРОВАНИЕ". Its loop rows,
// the "ПЦН-НОРМА" and indication groups and the read button read as on the
// V1.03 programming page and take their texts from there.
inline const QString kFrameNotifyGroupV102 = QStringLiteral("  ЛОГИКА РАБОТЫ ВЫХОДА \"ОПОВЕЩЕНИЕ\"  ");
// The acknowledgement with extinguishing is the default here too.
inline const QStringList& kFrameAcknowledgeOptionsV102 = kProgAcknowledgeOptionsV103;
inline const QStringList kFrameAsptDelayOptionsV102 = {QStringLiteral("10 сек."), QStringLiteral("40 сек. *"),
                                                       QStringLiteral("80 сек."), QStringLiteral("120 сек.")};
inline const QStringList kFrameNotifyDurationRowV102 = {QStringLiteral("ДЛИТЕЛЬНОСТЬ"),
                                                        QStringLiteral("ОПОВЕЩЕНИЯ ПОЖ./ОХР.")};
// Top to bottom: the values 0, 2, 1
inline const QStringList kFrameNotifyDurationOptionsV102 = {QStringLiteral("НЕОГР./5 МИН. *"), QStringLiteral("5 МИН."),
                                                            QStringLiteral("НЕОГР.")};
inline const QString kFrameNotifySoundKeyRowV102 = QStringLiteral("ОТКЛЮЧЕНИЕ С КЛ.");
// Top to bottom: the values 1, 0; a blank after the default mark
inline const QStringList kFrameIndicationOptionsV102 = {QStringLiteral("ВСПЫШКА * "), QStringLiteral("БЕЗ ИНДИКАЦИИ")};

// Edition V.1.02: the loop-calibration frame on "КАЛИБРОВКА ШЛЕЙФОВ"
inline const QString kCalibLoops12V = QStringLiteral("ШЛЕЙФ - 12V");
inline const QString kCalibLoops24V = QStringLiteral("ШЛЕЙФ - 24V");
inline const QString kCalibActive = QStringLiteral("ШС - АКТИВ");
inline const QString kCalibPassive12V = QStringLiteral("ШС - ПАССИВ");
inline const QString kCalibPassive24V = QStringLiteral("ШС -ПАССИВ"); // no blank after the dash
inline const QString kCalibSupply = QStringLiteral("КОНТРОЛЬ РИП");
// Top to bottom; two of each column have no blank before "кОм"
inline const QStringList kCalibActiveOptions = {QStringLiteral("0,410 кОм"), QStringLiteral("1,875кОм"),
                                                QStringLiteral("4,150 кОм"), QStringLiteral("8,600 кОм")};
inline const QStringList kCalibPassiveOptions = {QStringLiteral("0,325 кОм"), QStringLiteral("0,975кОм"),
                                                 QStringLiteral("2,025 кОм"), QStringLiteral("9,600 кОм")};
inline const QString kCalibSupplyBoundary = QStringLiteral("НОРМ./НЕИСПР.");
inline const QString kCalibAdc = QStringLiteral("АЦП");
inline QString calibAdcLoop(int loop) { return QStringLiteral("ШС №%1").arg(loop); }
inline const QString kCalibVariant04 = QStringLiteral("исп.04");
inline const QString kCalibRead = QStringLiteral("ЧТЕНИЕ");
inline const QString kCalibWrite = QStringLiteral("ЗАПИСЬ");
inline const QString kCalibEnableWrite = QStringLiteral("РАЗРЕШИТЬ ЗАПИСЬ");
// The loop resistance a reading stands for. Mind the letters: "kОм" has a
// Latin k, ">10кОм" a Cyrillic к; "Rшл" a Latin R.
inline const QString kLoopResistancePrefix = QStringLiteral("   : Rшл=");
inline const QString kLoopResistanceUnit = QStringLiteral("kОм;");
inline const QString kLoopResistanceAbove10 = QStringLiteral("   : Rшл>10кОм;");
inline const QString kLoopResistanceBelow02 = QStringLiteral("   : Rшл<0.2kОм;");

// Edition V.1.02: status grids' values
inline const QStringList kDeviceTypesV102 = {QStringLiteral("  ТАВИР - 4И-00(01)"), QStringLiteral("  ТАВИР - 4И-02(03)"),
                                             QStringLiteral("  ТАВИР - 4И-04")};
inline const QString kUnknownDeviceV102 = QStringLiteral("  ?");
inline const QString kNoDataV102 = QStringLiteral("  - -?");
inline const QString kUnknownValueV102 = QStringLiteral("  - - ?!");
inline const QString kEncryptorOffV102 = QStringLiteral("  шифратор откл.");
inline const QString kEncryptorOnV102 = QStringLiteral("  шифратор вкл.");
inline const QString kPulsing1_0Hz = QStringLiteral("  прерывисто - 1,0Гц");
inline const QString kPulsing0_5Hz = QStringLiteral("  прерывисто - 0,5Гц");
// A switch block SA1 or SA2, switch 1 first: "  1 - 0 - 1 - 0  _  0 - 0 - 0 - 0"
inline const QString kSwitchesLead = QStringLiteral("  ");
inline const QString kSwitchSeparator = QStringLiteral(" - ");
inline const QString kSwitchHalvesSeparator = QStringLiteral("  _  ");

// Edition V.1.02: the panel's diagnostic message (register 14)
inline const QString kDiagnosticNone = QStringLiteral("   : ДИАГНОСТИЧЕСКОЕ СООБЩЕНИЕ ОТСУТСВУЕТ.");
// codes 129..141
inline const QStringList kDiagnostics = {
    QStringLiteral("   : ВКЛЮЧЕН РЕЖИМ КОНТРОЛЯ ИНДИКАЦИИ."),
    QStringLiteral("   : ВКЛЮЧЕН РЕЖИМ СБРОСА НАСТРОЕК ИНТЕРФЕЙСА."),
    QStringLiteral("   : КЛЮЧ ДЕКОДЕРА УЖЕ УСТАНОВЛЕН."),
    QStringLiteral("   : КЛЮЧ ДЕКОДЕРА НЕ УСТАНОВЛЕН."),
    QStringLiteral("   : СЕАНСОВЫЙ КЛЮЧ ОТСУТСТВУЕТ."),
    QStringLiteral("   : НЕВЕРНЫЙ КОД ОТКЛЮЧЕНИЯ ОХРАННОЙ СИСТЕМЫ."),
    QStringLiteral("   : ОХРАННАЯ СИСТЕМА НЕ ВКЛЮЧЕНА."),
    QStringLiteral("   : ОХРАННАЯ СИСТЕМА НЕ ГОТОВА К ВКЛЮЧЕНИЮ, ЛИБО УЖЕ ВКЛЮЧЕНА."),
    QStringLiteral("   : ИДЕТ КОНСОЛЬНОЕ УПРАВЛЕНИЕ ОХРАННОЙ СИСТЕМОЙ."),
    QStringLiteral("   : ОХРАННАЯ СИСТЕМА ПЕРЕШЛА В СОСТОЯНИЕ \"НЕ ВЗЯТИЕ\"."),
    QStringLiteral("   : СБРОС ПРИБОРА НЕВОЗМОЖЕН - ВКЛЮЧЕНА ОХРАННАЯ СИСТЕМА."),
    QStringLiteral("   : НЕТ ДОСТУПА К МОДИФИКАЦИИ РЕГИСТРА."),
    QStringLiteral("   : СБРОС ШЛЕЙФА НЕВОЗМОЖЕН - СКОНФИГУРИРОВАН КАК ОХРАННЫЙ.")};
inline const QString kDiagnosticUnknown = QStringLiteral("   : НЕИЗВЕСТНЫЙ КОД СООБЩЕНИЯ.");

// Edition V.1.02: the "ШИФРАТОР" tab and the key file
inline const QString kInstallKey = QStringLiteral("УСТАНОВКА КЛЮЧА ШИФРАТОРА");
inline const QString kArmLoop1 = QStringLiteral("ВКЛЮЧЕНИЕ ДЕЖУРНОГО РЕЖИМА НА ШЛ.1");
inline const QString kAskSessionKey = QStringLiteral("ЗАПРОС СЕАНСОВОГО КЛЮЧА");
inline const QString kEncryptorOn = QStringLiteral("АКТИВАЦИЯ ШИФРАТОРА");
inline const QString kEncryptorOff = QStringLiteral("ОТКЛЮЧЕНИЕ ШИФРАТОРА");
inline const QString kFactorySettings = QStringLiteral("УСТАНОВКА ЗАВОДСКИХ НАСТРОЕК");
inline const QString kEncryptorDiagnostics = QStringLiteral("ДИАГНОСТИКА ОШИБОК С КОДОМ 0х07"); // Cyrillic х
inline const QString kKeyFileName = QStringLiteral("masterkey.dat");
// Beside it: the key of an install the panel has not confirmed
inline const QString kPendingKeyFileName = QStringLiteral("masterkey.pending");
// The install's exchange ended without the panel's clean echo
inline const QString kPendingKeyKept =
    QStringLiteral("   : ПРИБОР МОГ ПРИНЯТЬ КЛЮЧ, СОХРАНЕННЫЙ В ФАЙЛЕ ") + kPendingKeyFileName + QStringLiteral(".");
// A confirmed install set the key that stood in masterkey.dat aside: followed by its new name and "."
inline const QString kOldKeyKeptIn = QStringLiteral("   : ПРЕЖНИЙ КЛЮЧ СОХРАНЕН В ФАЙЛЕ ");
// A new install while that file still holds a key the panel may have taken.
// It names no file step of its own: taken alone, a rename writes over the key
// in masterkey.dat, which another panel may hold; the README's check sets
// that one aside first.
inline const QString kPendingKeyInTheWay =
    kPendingKeyFileName + QStringLiteral(": ключ прежней установки не подтверждён прибором, но прибор мог его принять. "
                                         "Пока этот файл на месте, новый ключ не устанавливается. Узнайте, принял ли "
                                         "прибор этот ключ, по шагам README.md, раздел «Checking a pending key»: они "
                                         "сохраняют каждый ключ. Не переименовывайте этот файл поверх ") +
    kKeyFileName + QStringLiteral(": в нём может быть ключ другого прибора.");
// The key file's errors, as the error box shows them: the file's name, ": ", the reason
inline const QString kKeyFileErrorSeparator = QStringLiteral(": ");
inline const QString kReadBeyondEnd = QStringLiteral("Read beyond end of file");
inline const QString kEncryptorFrameError =
    QStringLiteral("Кадр шифратора не построен: проверьте ключ прибора (TAVIR_PANEL_KEY или ~/.config/tavir/panel_key).");

// Special-programming page ("СПЕЦ.ПРОГР."): setpoints, ADC readings and loop
// resistance, extinguishing delays, control matrix, power control
inline const QString kSetpointGroup0003 = QStringLiteral("  ИСП. 00 - 03  ");
inline const QString kSetpointGroup04 = QStringLiteral("  ИСП. 04  ");
inline const QStringList kSetpointColumns = {QStringLiteral("ШПС - АКТИВ"), QStringLiteral("ШПС - ПАССИВ"),
                                             QStringLiteral("РИП")};
// The setpoint buttons' captions, RB_01/RC_01 .. RB_09/RC_09: the loop
// resistance (for the supply channel, the voltage) a setpoint stands for.
inline const QStringList kSetpointCaptions = {
    QStringLiteral("0,410 кОм"), QStringLiteral("1,450 кОм"), QStringLiteral("3,000 кОм"),
    QStringLiteral("8,600 кОм"), QStringLiteral("0,325 кОм"), QStringLiteral("0,975 кОм"),
    QStringLiteral("2,025 кОм"), QStringLiteral("9,600 кОм"), QStringLiteral("10 В")};
inline const QString kSetpointFieldHint = QStringLiteral("  УСТАВКА (ЧТЕНИЕ/ЗАПИСЬ)  ");
inline const QString kSetpointRead = QStringLiteral("ПРОЧИТАТЬ");
inline const QString kSetpointReadHint = QStringLiteral("  ПРОЧИТАТЬ УСТАВКУ ЗОНЫ ШС/АКБ  ");
inline const QString kSetpointWrite = QStringLiteral("ЗАПИСАТЬ");
inline const QString kSetpointWriteHint = QStringLiteral("  ЗАПИСАТЬ УСТАВКУ ЗОНЫ ШС/АКБ  ");
inline const QString kAdcGroup = QStringLiteral("  АЦП  ");
inline QString adcLoopCaption(int loop) { return QStringLiteral("ШПС%1").arg(loop); }
inline QString adcLoopHint(int loop) { return QStringLiteral("  ЧТЕНИЕ ДАННЫХ АЦП ШС%1  ").arg(loop); }
inline const QString kAdcSupply = QStringLiteral("РИП");
inline const QString kAdcSupplyHint = QStringLiteral("  ЧТЕНИЕ ДАННЫХ АЦП КАНАЛА КОНТРОЛЯ АКБ  ");
inline const QString kResistancePrefix = QStringLiteral("   : R=");
inline const QString kResistanceUnit = QStringLiteral("кОм");
inline const QString kResistanceAbove10 = QStringLiteral("   : R>10кОм");
inline const QString kAsptGroup = QStringLiteral("  АСПТ  ");
inline const QString kDelayGroup = QStringLiteral("  ЗАДЕРЖКА ВЫХОДОВ АСПТ  ");
inline const QString kDelayHeading = QStringLiteral("ЗАДЕРЖКА");
inline QString delayRowCaption(int output) { return QStringLiteral("АСПТ%1:").arg(output); }
inline QString delayHint(int output) { return QStringLiteral("  НЕСТАНДАРТНАЯ ЗАДЕРЖКА АСПТ-%1  ").arg(output); }
inline const QString kSeconds = QStringLiteral(" сек.");
inline const QString kMatrixGroup = QStringLiteral("  МАТРИЦА УПРАВЛЕНИЯ АСПТ  ");
inline const QString kMatrixCorner = QStringLiteral("ПОЖАР :");
inline QString matrixLoop(int loop) { return QStringLiteral("ШС%1").arg(loop); }
inline QString matrixOutput(int output) { return QStringLiteral("АСПТ%1").arg(output); }
inline QString matrixHint(int loop, int output) {
  return QStringLiteral("  ШС%1(ПЖ.) -> ВКЛ. АСПТ-%2  ").arg(loop).arg(output);
}
inline const QString kOutputLock = QStringLiteral("   БЛОКИРОВКА ПОЖАРНЫХ ВЫХОДОВ АСПТ");
inline const QString kOutputLockHint =
    QStringLiteral("  БЛОКИРОВКА РАЗОМКНУТЫХ ВЫХОДОВ АСПТ ПО ФАКТУ ЗАМЫКАНИЯ ЛЮБОГО ИЗ ВЫХОДОВ АСПТ  ");
inline const QString kPowerGroup = QStringLiteral("  КОНТРОЛЬ ПИТАНИЯ  ");
inline const QString kPowerMains = QStringLiteral("ВХОД <СЕТЬ>");
inline const QString kPowerMainsHint = QStringLiteral("  КОНТРОЛЬ НЕИСПРАВНОСТИ СЕТЕВОВОГО ВХОДА ПИТАНИЯ  ");
inline const QString kPowerBattery = QStringLiteral("ВХОД <АКБ.>");
inline const QString kPowerBatteryHint = QStringLiteral("  КОНТРОЛЬ НЕИСПРАВНОСТИ БАТАРЕЙНОГО ВХОДА ПИТАНИЯ  ");
inline const QString kPowerUnlatched = QStringLiteral("ОТКЛЮЧЕНИЕ ФИКС. НЕИСПР.");
inline const QString kPowerUnlatchedHint =
    QStringLiteral("ОТКЛЮЧЕНИЕ ФИКСАЦИИ НЕИСПРАВНОСТЕЙ ПО ПИТАНИЮ С БЛОКИРОВКОЙ ЗВУК. СИГНАЛИЗАЦИИ "); // trailing blank
inline const QString kSpecialSoundResetHint = QStringLiteral("  СБРОС ЗВУК.СИГНАЛИЗАЦИИ   "); // three blanks at the end

// Line speeds by speed index 0..7
inline const QStringList kSpeeds = {QStringLiteral("1200"),  QStringLiteral("2400"),  QStringLiteral("4800"),
                                    QStringLiteral("9600"),  QStringLiteral("14400"), QStringLiteral("19200"),
                                    QStringLiteral("38400"), QStringLiteral("57600")};
inline int speedOf(int index) { return kSpeeds.value(index < 0 || index > 7 ? 3 : index).toInt(); }
inline QString speedText(int index) { return index >= 0 && index <= 7 ? kSpeeds[index] : QString(); }

} // namespace tavir::text
