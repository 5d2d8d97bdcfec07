// The window's texts in the system's 8-bit code page (ui/localtext.cpp):
// typed into the fields, a file named in the code page's script picked
// through the chooser, converted, saved in init.cfg as the code page's
// bytes and read back from there. Under wine it runs in the ANSI code
// pages of Central Europe (1250), Russia (1251) and Japan (932, two bytes
// a character, a second byte that may be a backslash's), and in 1252; on
// Linux in UTF-8.

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

#include "tests/support/workedexample.h"
#include "tests/ui/windowtest.h"
#include "ui/startup.h"
#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// A code page's texts, as a user types them and as the code page's bytes.
struct Texts {
    QString star, comparison, observer, input, output;
    QByteArray starBytes, comparisonBytes, observerBytes, inputBytes, outputBytes;
};

// The texts of the code page the program runs in; bytes from iconv.
Texts codePageTexts() {
    const QString czechStar = QStringLiteral("\u017d Cyg"),
                  czechComparison = QStringLiteral("\u010c"),
                  czechObserver = QStringLiteral("\u0158\u0160"),
                  czechInput = QStringLiteral("noc-\u017dlu\u0165.dat"),
                  czechOutput = QStringLiteral("v\u00fdstup.txt");
#ifdef _WIN32
    switch (GetACP()) {
    case 1250:
        return {czechStar,  czechComparison, czechObserver, czechInput,           czechOutput,
                "\x8e Cyg", "\xc8",          "\xd8\x8a",    "noc-\x8elu\x9d.dat", "v\xfdstup.txt"};
    case 1251:
        return {QStringLiteral("\u042f Cyg"),
                QStringLiteral("\u0411"),
                QStringLiteral("\u0416\u0429"),
                QStringLiteral("\u043d\u043e\u0447\u044c.dat"),
                QStringLiteral("\u0432\u044b\u0432\u043e\u0434.txt"),
                "\xdf Cyg",
                "\xc1",
                "\xc6\xd9",
                "\xed\xee\xf7\xfc.dat",
                "\xe2\xfb\xe2\xee\xe4.txt"};
    case 932:
        // U+30BD and U+8868 end in the byte of a backslash.
        return {QStringLiteral("\u661f Cyg"),
                QStringLiteral("\u30bd"),
                QStringLiteral("\u8868"),
                QStringLiteral("\u591c\u30bd\u8868.dat"),
                QStringLiteral("\u51fa\u529b\u30bd.txt"),
                "\x90\xaf Cyg",
                "\x83\x5c",
                "\x95\x5c",
                "\x96\xe9\x83\x5c\x95\x5c.dat",
                "\x8f\x6f\x97\xcd\x83\x5c.txt"};
    default:
        return {QStringLiteral("\u00d6 Cyg"),
                QStringLiteral("\u00e9"),
                QStringLiteral("\u00c6\u00d8"),
                QStringLiteral("nuit-\u00e9.dat"),
                QStringLiteral("r\u00e9sultat.txt"),
                "\xd6 Cyg",
                "\xe9",
                "\xc6\xd8",
                "nuit-\xe9.dat",
                "r\xe9sultat.txt"};
    }
#else
    return {czechStar,
            czechComparison,
            czechObserver,
            czechInput,
            czechOutput,
            czechStar.toUtf8(),
            czechComparison.toUtf8(),
            czechObserver.toUtf8(),
            czechInput.toUtf8(),
            czechOutput.toUtf8()};
#endif
}

// The worked example's record with the star, comparison and observer
// given as bytes, each name filling its field of 10 columns.
QByteArray recordWith(const Texts& texts) {
    QByteArray record = kRecord;
    const auto field = [](const QByteArray& bytes) { return bytes.leftJustified(10, ' '); };
    record.replace(0, 10, field(texts.starBytes));
    record.replace("--        ", field(texts.observerBytes));
    record.replace(" A CCD+", " " + texts.comparisonBytes + " CCD+");
    return record;
}

} // namespace

class LocalTextTest : public WindowTest {
    Q_OBJECT

private slots:
    void textsInTheCodePage() {
#ifdef _WIN32
        // Under wine the locale gives the code page: these runs are in it.
        const QString locale = qEnvironmentVariable("LC_ALL");
        const std::pair<const char*, UINT> pages[] = {{"cs_CZ", 1250},
                                                      {"ru_RU", 1251},
                                                      { "ja_JP",
                                                        932 }};
        for (const auto& [name, page] : pages) {
            if (locale.startsWith(QLatin1String(name)))
                QCOMPARE(GetACP(), page);
        }
#endif
        const Texts texts = codePageTexts();
        startConfigured();
        const QString input = path(texts.input);
        writeFile(input, kData);
        {
            ChooserAnswerer answerer(input, texts.input);
            click(control<QPushButton>("Binp"));
            QVERIFY(answerer.chooser.seen);
            QVERIFY2(answerer.chooser.listed, "the chooser lists the file by its name");
        }
        QCOMPARE(field("Einpfn")->text(), QDir::toNativeSeparators(input));
        QVERIFY(QDir::setCurrent(dir_->path()));
        typeInto(field("Eoutfn"), texts.output);
        typeInto(field("Estarname"), texts.star);
        typeInto(field("Ecompdesc"), texts.comparison);
        typeInto(field("Eobsabbrev"), texts.observer);
        const QStringList typed{field("Estarname")->text(), field("Ecompdesc")->text(),
                                field("Eobsabbrev")->text()};
        QCOMPARE(typed, (QStringList{texts.star, texts.comparison, texts.observer}));

        QCOMPARE(convert({Press::enter}).size(), 1);
        const QByteArray record = recordWith(texts);
        QCOMPARE(readFile(path(texts.output)), record);
        // init.cfg, in the folder the program started in, as the code
        // page's bytes; the picked name with its folder.
        const QByteArray saved =
            QDir::toNativeSeparators(dir_->path()).toLatin1() + QDir::separator().toLatin1() +
            texts.inputBytes + "\r\n" + texts.outputBytes + "\r\n2\r\n" + texts.starBytes + "\r\n" +
            texts.comparisonBytes + "\r\nV\r\n" + texts.observerBytes + "\r\nno\r\n0.000\r\n";
        QCOMPARE(readFile(path("init.cfg")), saved);

        // Started again: every field read back from init.cfg as it was
        // typed, and converted again to the same bytes.
        ftk::destroyWindows();
        QVERIFY(QFile::remove(path(texts.output)));
        QCOMPARE(start().size(), 0);
        const QStringList loaded{field("Einpfn")->text(), field("Eoutfn")->text(),
                                 field("Estarname")->text(), field("Ecompdesc")->text(),
                                 field("Eobsabbrev")->text()};
        QCOMPARE(loaded, (QStringList{QDir::toNativeSeparators(input), texts.output, texts.star,
                                      texts.comparison, texts.observer}));
        QCOMPARE(convert({Press::enter}).size(), 1);
        QCOMPARE(readFile(path(texts.output)), record);
        QCOMPARE(readFile(path("init.cfg")), saved);
    }
};

FTK_WINDOW_TEST_MAIN(LocalTextTest)

#include "localtext_test.moc"
