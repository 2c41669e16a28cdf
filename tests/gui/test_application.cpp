#include "gui/Application.h"
#include "gui/info/InfoWindow.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/results/ResultsWindow.h"
#include "platform/AppTitle.h"
#include "platform/Faults.h"
#include "platform/IoStatus.h"
#include "support/BoxRecorder.h"
#include "support/Controls.h"
#include "support/TempWorkDir.h"

#include <QLineEdit>
#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;

class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    void startsWithTheNoticeAndPublishesTheCurrentFile();
    void failureToWriteTheSampleFileIsShownAndEndsStartup();
    void windowsTakeTheirOuterPlaceAndSize_data();
    void windowsTakeTheirOuterPlaceAndSize();
    void windowsShareOneSixteenColourIcon();
};

void TestApplication::startsWithTheNoticeAndPublishesTheCurrentFile()
{
    TempWorkDir dir;
    BoxRecorder boxes;
    TelkaroApplication app;
    QVERIFY(app.start({}));

    QCOMPARE(boxes.asked().size(), 1);
    QCOMPARE(boxes.asked().first().kind, boxes::Kind::Information);
    QCOMPARE(boxes.asked().first().caption, QStringLiteral("Information"));
    QVERIFY(boxes.asked().first().text.startsWith(QStringLiteral("TELKARO")));

    QCOMPARE(app.mainWindow().objectName(), inMain::window());
    QCOMPARE(app.mainWindow().windowTitle(), QStringLiteral("karvo.tkr"));
    QCOMPARE(app.resultsWindow().windowTitle(), QStringLiteral("karvo.tkr"));
    QCOMPARE(app.mainWindow().findChild<QLineEdit *>(inMain::extensionHolder())->text(), QStringLiteral("tkr"));
    QCOMPARE(app.mainWindow().findChild<QLineEdit *>(inMain::changedFlag())->text(), inMain::changedFlag());
    QVERIFY(app.mainWindow().isVisible());
    QVERIFY(!app.resultsWindow().isVisible());
    QVERIFY(!app.infoWindow().isVisible());
    QVERIFY(dir.hasFile(QStringLiteral("karvo.tkr")));
    QCOMPARE(dir.readFile(QStringLiteral("telkaro.ini")).size(), 51);
}

void TestApplication::failureToWriteTheSampleFileIsShownAndEndsStartup()
{
    TempWorkDir dir;
    BoxRecorder boxes;
    FaultScope faults;
    faults::inject(FileOp::Create, io::code::AccessDenied);
    TelkaroApplication app;
    QVERIFY(!app.start({}));
    QCOMPARE(boxes.errors(), QStringList{QStringLiteral("File access denied.")});
    QCOMPARE(boxes.asked().last().caption, applicationTitle());
    QCOMPARE(app.mainWindow().windowTitle(), QStringLiteral("Form1")); // nothing was published
}

void TestApplication::windowsTakeTheirOuterPlaceAndSize_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QRect>("outer");
    QTest::newRow("main window") << inMain::window() << QRect(126, 113, 339, 241);
    QTest::newRow("results window") << inResults::window() << QRect(34, 118, 578, 265);
    QTest::newRow("information window") << inInfo::window() << QRect(119, 112, 435, 326);
}

void TestApplication::windowsTakeTheirOuterPlaceAndSize()
{
    QFETCH(QString, window);
    QFETCH(QRect, outer);
    TempWorkDir dir;
    BoxRecorder boxes;
    TelkaroApplication app;
    QVERIFY(app.start({}));
    QWidget *widgets[] = {&app.mainWindow(), &app.resultsWindow(), &app.infoWindow()};
    for (QWidget *widget : widgets) {
        if (widget->objectName() != window)
            continue;
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget));
        QCOMPARE(widget->frameGeometry(), outer);
    }
}

void TestApplication::windowsShareOneSixteenColourIcon()
{
    TempWorkDir dir;
    BoxRecorder boxes;
    TelkaroApplication app;
    QWidget *windows[] = {&app.mainWindow(), &app.resultsWindow(), &app.infoWindow()};
    const QIcon icon = app.mainWindow().windowIcon();
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
    for (QWidget *window : windows)
        QCOMPARE(window->windowIcon().cacheKey(), icon.cacheKey());

    const QImage image = icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(32, 32));
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            QVERIFY2(qAlpha(pixel) == 0 || qAlpha(pixel) == 255, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            colours.insert(qAlpha(pixel) == 0 ? 0 : pixel);
        }
    }
    QVERIFY2(colours.size() <= 16, qPrintable(QString::number(colours.size())));
}

QTEST_MAIN(TestApplication)
#include "test_application.moc"
