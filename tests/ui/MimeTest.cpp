// SPDX-License-Identifier: GPL-3.0-or-later
// The file types as the desktop sees them: Qt's MIME database (the one file managers and
// dialogs of Qt use) over the installed definitions, told files by content where the name
// does not tell, and by extension in either case.
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray Record(const QByteArray& start, const QByteArray& number) {
  QByteArray r = start.leftJustified(74, ' ') + number + "\r\n";
  return r;
}

}  // namespace

class MimeTest : public QObject {
  Q_OBJECT
 private slots:
  void filesAreToldByContentAndByName() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray gaeb2000 =
        "#begin[GAEB]\r\n #begin[GAEBInfo]\r\n  [Version]1.1[end]\r\n #end[GAEBInfo]\r\n"
        " #begin[Vergabe]\r\n  [DP]";
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/";
    struct Case {
      const char* name;
      QByteArray content;
      const char* type;
    } cases[] = {
        {"tender", gaeb2000 + "83[end]\r\n", "application/x-gaeb-d83"},
        {"bid", gaeb2000 + "84[end]\r\n", "application/x-gaeb-p84"},
        {"records", Record("00        83L", "000001") + Record("01LV", "000002"), "application/x-gaeb-d83"},
        {"texts-first", Record("T0", "000001") + Record("T9", "000002"), "application/x-gaeb-d83"},
        {"bid-records", Record("00        84L", "000001"), "application/x-gaeb-d84"},
        {"x83", xml + "DA83/3.3\"><GAEBInfo/></GAEB>\n", "application/x-gaeb-x83"},
        {"x84", xml + "DA84/3.2\"><GAEBInfo/></GAEB>\n", "application/x-gaeb-x84"},
        {"x86", xml + "DA86/3.3\"><GAEBInfo/></GAEB>\n", "application/x-gaeb-x86"},
        {"old-xml", xml + "200407\"><GAEBInfo/></GAEB>\n", "application/x-gaeb-xml"},
        // The name tells, in capitals too, whatever the content.
        {"LV.KVR", "", "application/x-kalvora-document"},
        {"lv.P83", "", "application/x-gaeb-d83"},
        {"angebot.X84", "", "application/x-gaeb-x84"},
        {"auftrag.x86", "", "application/x-gaeb-x86"},
        {"angebot.d84", "", "application/x-gaeb-d84"},
        {"angebot.p84", "", "application/x-gaeb-p84"},
        // Neither GAEB 2000 nor records: plain text stays plain text.
        {"notes", "00 not a record\r\n", "text/plain"},
    };
    QMimeDatabase db;
    for (const Case& c : cases) {
      QFile f(dir.filePath(c.name));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(c.content);
      f.close();
      QCOMPARE(db.mimeTypeForFile(f.fileName()).name(), QString(c.type));
    }
  }
};

QTEST_GUILESS_MAIN(MimeTest)
#include "MimeTest.moc"
