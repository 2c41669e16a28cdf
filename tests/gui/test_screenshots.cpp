// The screenshot tool runs through every window headless and leaves one
// picture of each view, so the documentation's pictures can always be made again.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QStringList kPictures = {
    QStringLiteral("main-search.png"),
    QStringLiteral("results.png"),
    QStringLiteral("row-menu.png"),
    QStringLiteral("bring-back.png"),
    QStringLiteral("extra-text-viewer.png"),
    QStringLiteral("entry-editor.png"),
    QStringLiteral("extra-text-editor.png"),
    QStringLiteral("main-open.png"),
    QStringLiteral("main-new.png"),
    QStringLiteral("info-readme.png"),
    QStringLiteral("info-about.png"),
    QStringLiteral("info-about-machines.png"),
    QStringLiteral("help.png"),
};

// A window drawn with its texts has many shades (the edges of the letters);
// an empty or unpainted picture has a few.
int shadesIn(const QImage &image)
{
    QSet<QRgb> shades;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            shades.insert(image.pixel(x, y));
    }
    return int(shades.size());
}

} // namespace

class TestScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writesOnlyTheKnownPictures();
    void pictureShowsAWindow_data();
    void pictureShowsAWindow();
    void everyPictureShowsAViewOfItsOwn();

private:
    QTemporaryDir m_output;
};

void TestScreenshots::initTestCase()
{
    QVERIFY(m_output.isValid());
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start(QStringLiteral(TELKARO_SCREENSHOTS), {m_output.path()});
    QVERIFY(tool.waitForFinished(120000));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 0);
}

void TestScreenshots::writesOnlyTheKnownPictures()
{
    QStringList written = QDir(m_output.path()).entryList(QDir::Files, QDir::Name);
    QStringList expected = kPictures;
    expected.sort();
    QCOMPARE(written, expected);
}

void TestScreenshots::pictureShowsAWindow_data()
{
    QTest::addColumn<QString>("picture");
    for (const QString &picture : kPictures)
        QTest::newRow(qPrintable(picture)) << picture;
}

void TestScreenshots::pictureShowsAWindow()
{
    QFETCH(QString, picture);
    const QImage image(QDir(m_output.path()).filePath(picture));
    QVERIFY2(!image.isNull(), "not a PNG file");
    // The smallest window, the main window, is 339 x 241 with its frame.
    QVERIFY2(image.width() >= 300 && image.height() >= 200,
        qPrintable(QStringLiteral("%1 x %2").arg(image.width()).arg(image.height())));
    QVERIFY2(shadesIn(image) >= 16, qPrintable(QString::number(shadesIn(image))));
}

void TestScreenshots::everyPictureShowsAViewOfItsOwn()
{
    // A step that changed nothing on screen would leave twin pictures.
    QHash<QByteArray, QString> seen;
    for (const QString &picture : kPictures) {
        const QImage image(QDir(m_output.path()).filePath(picture));
        const QByteArray pixels(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
        QVERIFY2(!seen.contains(pixels), qPrintable(picture + QStringLiteral(" = ") + seen.value(pixels)));
        seen.insert(pixels, picture);
    }
}

QTEST_GUILESS_MAIN(TestScreenshots)
#include "test_screenshots.moc"
