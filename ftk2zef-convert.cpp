// ftk2zef-convert: the window program's conversion for scripts and many
// files. It writes byte for byte what the window writes.
#include "ioerror.h"
#include "init.h"
#include "konverze_FTK2ZEF.h"
#include "realtext.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kProgram = "ftk2zef-convert";
constexpr const char* kVersion = "1.0";
constexpr const char* kStandardOutput = "-";
constexpr const char* kDefaultObserver = "--";
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kFirstMagColumn = 2;
constexpr int kLastMagColumn = 12;

// A reason to stop before converting: a usage error (exit 2) or a failure
// (exit 1), its text without the program's name.
struct Stop {
    int exitCode;
    std::string text;
};

Stop usage(const std::string& reason) { return {kExitUsage, reason}; }

std::string local8Bit(const QString& text) { return text.toLocal8Bit().toStdString(); }
std::string fileName(const QString& name) { return QFile::encodeName(name).toStdString(); }

void printLine(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fputc('\n', stderr);
}

int report(const Stop& stop) {
    printLine(std::string(kProgram) + ": " + stop.text);
    if (stop.exitCode == kExitUsage)
        printLine(std::string("Try '") + kProgram + " --help'.");
    return stop.exitCode;
}

struct Settings {
    std::string input;
    std::string output;
    std::string inputShown;  // as typed, for locating data errors
    std::string star;
    std::string comparison;
    std::string filter;
    std::string observer = kDefaultObserver;
    int magColumn = kFirstMagColumn;
    double comparisonMag = 0;
    bool force = false;
    bool quiet = false;
};

bool isMagColumn(const std::string& text, int& column) {
    return ftk::readInteger(text, column) && column >= kFirstMagColumn && column <= kLastMagColumn;
}

// The comparison magnitude as real text; a value beyond the double range is
// the same failure as in the window, not a usage error.
bool readComparisonMag(const std::string& text, double& value) {
    switch (ftk::readReal(text, value, true)) {
    case ftk::ReadStatus::ok:
        return true;
    case ftk::ReadStatus::overflow:
        throw Stop{kExitFailure, ftk::kFloatingPointOverflow};
    case ftk::ReadStatus::notANumber:
        break;
    }
    return false;
}

// A required text: from the command line when given there (and then not
// empty), else from the settings file, else missing.
std::string requiredText(const QCommandLineParser& parser, const QCommandLineOption& option,
                         const std::string& fromConfig) {
    const std::string name = "--" + local8Bit(option.names().last());
    if (parser.isSet(option)) {
        std::string value = local8Bit(parser.value(option));
        if (value.empty())
            throw usage(name + " needs a non-empty value");
        return value;
    }
    if (fromConfig.empty())
        throw usage(name + " is required");
    return fromConfig;
}

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version{{"V", "version"}, "Print the version and exit."};
    QCommandLineOption star{{"s", "star"}, "Star's name, at most 10 bytes (required).", "NAME"};
    QCommandLineOption comparison{{"c", "comparison"}, "Comparison star (required).", "TEXT"};
    QCommandLineOption filter{{"f", "filter"}, "Filter (required).", "TEXT"};
    QCommandLineOption observer{"observer", "Observer's abbreviation, at most 10 bytes (default --).",
                                "CODE"};
    QCommandLineOption magColumn{{"m", "mag-column"},
                                 "Magnitude column, 2 to 12; its standard deviation is column N+1 "
                                 "(default 2).",
                                 "N"};
    QCommandLineOption comparisonMag{"comparison-mag",
                                     "Add MAG to every magnitude (decimal point).", "MAG"};
    QCommandLineOption config{"config",
                              "Take the defaults from FILE, a settings file of the window "
                              "program (init.cfg).",
                              "FILE"};
    QCommandLineOption force{"force", "Overwrite OUTPUT if it exists."};
    QCommandLineOption quiet{{"q", "quiet"}, "Print nothing on success."};

    Parser() {
        parser.setApplicationDescription(
            "Converts a Fotrakon data file into ZEFORA records, one line per observation.");
        parser.addOptions({version, star, comparison, filter, observer, magColumn, comparisonMag,
                           config, force, quiet});
        parser.addPositionalArgument("INPUT", "Fotrakon data file.");
        parser.addPositionalArgument("OUTPUT", "Output file, or - for standard output.");
    }
};

Settings settingsFrom(const Parser& p) {
    const QStringList files = p.parser.positionalArguments();
    if (files.size() != 2)
        throw usage("expected INPUT and OUTPUT");
    Settings s;
    s.inputShown = local8Bit(files[0]);
    s.input = fileName(files[0]);
    s.output = files[1] == kStandardOutput ? kStandardOutput : fileName(files[1]);
    s.force = p.parser.isSet(p.force);
    s.quiet = p.parser.isSet(p.quiet);

    ftk::Config config;
    std::string configName;
    if (p.parser.isSet(p.config)) {
        configName = local8Bit(p.parser.value(p.config));
        try {
            if (!ftk::LoadConfigFrom(fileName(p.parser.value(p.config)), config))
                throw usage("cannot open the settings file " + configName);
        } catch (const ftk::ConversionError& error) {
            throw Stop{kExitFailure, configName + ": " + error.what()};
        }
    }

    s.star = requiredText(p.parser, p.star, config.starName);
    s.comparison = requiredText(p.parser, p.comparison, config.comparison);
    s.filter = requiredText(p.parser, p.filter, config.filter);
    // An empty abbreviation is written as "--", as the window does.
    const std::string observer =
        p.parser.isSet(p.observer) ? local8Bit(p.parser.value(p.observer)) : config.observerAbbrev;
    if (!observer.empty())
        s.observer = observer;

    if (p.parser.isSet(p.magColumn)) {
        if (!isMagColumn(local8Bit(p.parser.value(p.magColumn)), s.magColumn))
            throw usage("--mag-column must be an integer from 2 to 12");
    } else if (!configName.empty() && !isMagColumn(config.magColumnText, s.magColumn)) {
        throw usage(configName + ": line 3 must be a magnitude column from 2 to 12");
    }

    if (p.parser.isSet(p.comparisonMag)) {
        if (!readComparisonMag(local8Bit(p.parser.value(p.comparisonMag)), s.comparisonMag))
            throw usage("--comparison-mag must be a real number with a decimal point");
    } else if (config.absolutePhotometry &&
               !readComparisonMag(config.comparisonMagText, s.comparisonMag)) {
        throw usage(configName + ": line 9 must be a real number with a decimal point");
    }
    return s;
}

// Names an existing file; a folder does not count (the engine refuses it).
bool fileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::string locatedError(const Settings& s, const ftk::ConversionError& error) {
    if (error.line() <= 0)
        return error.what();
    return s.inputShown + ":" + std::to_string(error.line()) + ": " + error.what() + ": \"" +
           error.token() + "\"";
}

int convert(const Settings& s) {
    if (s.output != kStandardOutput && !s.force && fileExists(s.output))
        throw Stop{kExitFailure, s.output + ": the output file exists (use --force to overwrite)"};
    std::string message;
    int omitted = 0;
    bool converted;
    try {
        converted =
            s.output == kStandardOutput
                ? ftk::ConvertFileToDescriptor(s.input, STDOUT_FILENO, s.star, s.observer,
                                               s.comparison, s.filter, s.comparisonMag,
                                               s.magColumn, s.magColumn + 1, message, omitted)
                : ftk::ConvertFile(s.input, s.output, s.star, s.observer, s.comparison, s.filter,
                                   s.comparisonMag, s.magColumn, s.magColumn + 1, message, omitted);
    } catch (const ftk::ConversionError& error) {
        throw Stop{kExitFailure, locatedError(s, error)};
    }
    if (!converted)
        throw Stop{kExitFailure, message};
    if (!s.quiet)
        printLine("Converted successfully. " + std::to_string(omitted) + " non-blank lines omitted.");
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(kProgram);
    QCoreApplication::setApplicationVersion(kVersion);
    Parser p;
    if (!p.parser.parse(QCoreApplication::arguments()))
        return report(usage(local8Bit(p.parser.errorText())));
    if (p.parser.isSet(p.help))
        p.parser.showHelp(0);
    if (p.parser.isSet(p.version)) {
        std::printf("%s %s\n", kProgram, kVersion);
        return 0;
    }
    try {
        return convert(settingsFrom(p));
    } catch (const Stop& stop) {
        return report(stop);
    }
}
