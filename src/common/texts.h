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
inline const QString kOkLatin = QStringLiteral("   : OK.");        // Latin: port-list file branch, firmware upgrade done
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

// Firmware upgrade: the open dialog, the image file and the transfer's other ends
inline const QString kUpgradeDialogTitle = QStringLiteral("    OPEN");
inline const QString kUpgradeDialogFileName = QStringLiteral(" -> ВЫБЕРИТЕ ФАЙЛ С ПРОШИВКОЙ...");
inline const QString kUpgradeDialogFilter = QStringLiteral("hex файлы|*.hex");
inline const QString kUpgradeDownload = QStringLiteral("   : download firmware...");
inline const QString kUpgradeBadFileSize = QStringLiteral("   : ОШИБКА: НЕВЕРНЫЙ РАЗМЕР ФАЙЛА.");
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
// By device type 8, 9, 10; followed by the address as three digits
inline const QStringList kFoundDevice = {QStringLiteral("   : ОБНАРУЖЕН ПРИБОР <ТАВИР-4И-(00,01)> ПО АДРЕСУ "),
                                         QStringLiteral("   : ОБНАРУЖЕН ПРИБОР <ТАВИР-4И-(02,03)> ПО АДРЕСУ "),
                                         QStringLiteral("   : ОБНАРУЖЕН ПРИБОР <ТАВИР-4И-(04)> ПО АДРЕСУ ")};

// Questions
inline const QString kWarningCaption = QStringLiteral("Warning");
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

// Line speeds by speed index 0..7
inline const QStringList kSpeeds = {QStringLiteral("1200"),  QStringLiteral("2400"),  QStringLiteral("4800"),
                                    QStringLiteral("9600"),  QStringLiteral("14400"), QStringLiteral("19200"),
                                    QStringLiteral("38400"), QStringLiteral("57600")};
inline int speedOf(int index) { return kSpeeds.value(index < 0 || index > 7 ? 3 : index).toInt(); }
inline QString speedText(int index) { return index >= 0 && index <= 7 ? kSpeeds[index] : QString(); }

} // namespace tavir::text
