// ftk2zef-convert: the window program's conversion for scripts and many
// files. It writes byte for byte what the window writes.
#include "batch.h"
#include "check.h"
#include "fieldrules.h"
#include "init.h"
#include "ioerror.h"
#include "konverze_FTK2ZEF.h"
#include "lightcurve.h"
#include "paths.h"
#include "realtext.h"
#include "version.h"
#include "wording.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <getopt.h>
#include <new>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using ftkcli::kProgram;
constexpr const char* kStandardOutput = "-";
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// A reason to stop before converting: a usage error (exit 2) or a failure
// (exit 1), its text without the program's name.
struct Stop {
    int exitCode;
    std::string text;
};

Stop usage(const std::string& reason) { return {kExitUsage, reason}; }

void printLine(const std::string& text) { ftkcli::printLine(stderr, text); }

int report(const Stop& stop) {
    printLine(std::string(kProgram) + ": " + stop.text);
    if (stop.exitCode == kExitUsage)
        printLine(std::string("Try '") + kProgram + " --help'.");
    return stop.exitCode;
}

struct Settings {
    std::string input;
    std::string output;
    std::string star;
    std::string comparison;
    std::string filter;
    std::string observer = ftk::kDefaultObserver;
    int magColumn = ftk::kFirstMagColumn;
    double comparisonMag = 0;
    bool force = false;
    bool quiet = false;
    std::string plot; // the light curve's file; none when empty
    ftk::PipelineTuning tuning;
};

std::string magColumnRange() {
    return std::to_string(ftk::kFirstMagColumn) + " to " + std::to_string(ftk::kLastMagColumn);
}

bool isMagColumn(const std::string& text, int& column) {
    return ftk::readInteger(text, column) && column >= ftk::kFirstMagColumn &&
           column <= ftk::kLastMagColumn;
}

// The comparison magnitude; a value beyond the double range is the same
// failure as in the window, not a usage error.
bool readComparisonMag(const std::string& text, double& value) {
    try {
        return ftk::readComparisonMag(text, value);
    } catch (const ftk::ConversionError& error) {
        throw Stop{kExitFailure, error.what()};
    }
}

// The help text after the usage line, wrapped to fit 80 columns; its
// conversions are the default observer, the magnitude columns' range and
// the default column.
constexpr const char* kHelp =
    "Converts a Fotrakon data file into ZEFORA records, one line per observation.\n"
    "\n"
    "Options:\n"
    "  -h, --help               Print this help and exit.\n"
    "  -V, --version            Print the version and exit.\n"
    "  -s, --star <NAME>        Star's name, at most 10 bytes (required).\n"
    "  -c, --comparison <TEXT>  Comparison star (required).\n"
    "  -f, --filter <TEXT>      Filter (required).\n"
    "  --observer <CODE>        Observer's abbreviation, at most 10 bytes (default\n"
    "                           %s).\n"
    "  -m, --mag-column <N>     Magnitude column, %d to %d; its standard deviation is\n"
    "                           column N+1 (default %d).\n"
    "  --comparison-mag <MAG>   Add MAG to every magnitude (decimal point).\n"
    "  --config <FILE>          Take the defaults from FILE, a settings file of the\n"
    "                           window program (init.cfg).\n"
    "  --force                  Overwrite OUTPUT if it exists (with --output-dir:\n"
    "                           replace outputs that exist instead of skipping\n"
    "                           them).\n"
    "  -q, --quiet              Print nothing on success.\n"
    "  --output-dir <DIR>       Convert every INPUT into DIR, each named as its\n"
    "                           INPUT with the last extension replaced by .txt.\n"
    "  --check                  Write nothing; list every bad token of each INPUT\n"
    "                           as IN:LINE:COLUMN, and the records each would\n"
    "                           give. Needs no star, comparison or filter.\n"
    "  --plot[=FILE]            Also draw the records written as a light curve\n"
    "                           in SVG: into FILE, or beside each output file\n"
    "                           with the extension .svg.\n"
    "\n"
    "Arguments:\n"
    "  INPUT                    Fotrakon data file.\n"
    "  OUTPUT                   Output file, or - for standard output.\n";

// Codes of the options without a short name, beyond every byte value.
enum LongOnly : int { kObserver = 256, kComparisonMag, kConfig, kForce, kOutputDir, kCheck, kPlot };

constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"star", required_argument, nullptr, 's'},
    {"comparison", required_argument, nullptr, 'c'},
    {"filter", required_argument, nullptr, 'f'},
    {"observer", required_argument, nullptr, kObserver},
    {"mag-column", required_argument, nullptr, 'm'},
    {"comparison-mag", required_argument, nullptr, kComparisonMag},
    {"config", required_argument, nullptr, kConfig},
    {"force", no_argument, nullptr, kForce},
    {"quiet", no_argument, nullptr, 'q'},
    {"output-dir", required_argument, nullptr, kOutputDir},
    {"check", no_argument, nullptr, kCheck},
    {"plot", optional_argument, nullptr, kPlot},
    {nullptr, 0, nullptr, 0},
};

// '-' hands the file names back in order (code 1), so options may follow
// them whatever POSIXLY_CORRECT says; ':' tells a missing value apart from
// an unknown option.
constexpr const char* kShortOptions = "-:hVs:c:f:m:q";
constexpr int kFileName = 1;

// The command line as given: a value only for the options that were there.
struct Options {
    std::vector<std::string> files;
    std::optional<std::string> star, comparison, filter, observer, magColumn, comparisonMag, config;
    std::optional<std::string> outputDir;
    std::optional<std::string> plot; // empty: beside the output
    bool check = false;
    bool help = false;
    bool version = false;
    bool force = false;
    bool quiet = false;
};

const option* optionWithCode(int code) {
    for (const option* o = kLongOptions; o->name; ++o)
        if (o->val == code)
            return o;
    return nullptr;
}

// More than one long name starts with name: getopt_long refuses it as it
// refuses an unknown one, but the user deserves to know which it was.
bool isAmbiguous(const std::string& name) {
    int matches = 0;
    for (const option* o = kLongOptions; o->name; ++o)
        matches += std::strncmp(o->name, name.c_str(), name.size()) == 0;
    return matches > 1;
}

// Why getopt_long refused an option. It gives only the option's code (0 for
// a long name it could not match); word is the argument it just stepped past.
std::string refusal(int result, const std::string& word) {
    const bool isLong = word.rfind("--", 0) == 0;
    if (result == ':') {
        const std::string name = isLong ? std::string("--") + optionWithCode(optopt)->name
                                        : std::string{'-', char(optopt)};
        return "Missing value after '" + name + "'.";
    }
    if (optopt == 0) {
        const std::size_t value = word.find('=');
        const std::string name =
            word.substr(2, value == std::string::npos ? std::string::npos : value - 2);
        return (isAmbiguous(name) ? "Ambiguous option '" : "Unknown option '") + name + "'.";
    }
    // A known code here is a long option given "=VALUE" that takes none.
    if (const option* o = optionWithCode(optopt))
        return std::string("Unexpected value after '--") + o->name + "'.";
    return std::string("Unknown option '") + char(optopt) + "'.";
}

Options optionsFrom(int argc, char* argv[]) {
    Options o;
    opterr = 0;
    int code;
    while ((code = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr)) != -1) {
        switch (code) {
        case kFileName: o.files.push_back(optarg); break;
        case 'h': o.help = true; break;
        case 'V': o.version = true; break;
        case 's': o.star = optarg; break;
        case 'c': o.comparison = optarg; break;
        case 'f': o.filter = optarg; break;
        case kObserver: o.observer = optarg; break;
        case 'm': o.magColumn = optarg; break;
        case kComparisonMag: o.comparisonMag = optarg; break;
        case kConfig: o.config = optarg; break;
        case kForce: o.force = true; break;
        case 'q': o.quiet = true; break;
        case kOutputDir: o.outputDir = optarg; break;
        case kCheck: o.check = true; break;
        case kPlot: o.plot = optarg ? optarg : ""; break;
        default: throw usage(refusal(code, argv[optind - 1]));
        }
    }
    // What follows "--" is all file names.
    o.files.insert(o.files.end(), argv + optind, argv + argc);
    return o;
}

// A text that goes into every record, from where (an option, a line of the
// settings file): a CR, LF or NUL in it would split the records.
const std::string& recordText(const std::string& text, const std::string& where) {
    if (!ftk::isRecordText(text))
        throw usage(where + " must not hold a CR, LF or NUL byte");
    return text;
}

// The settings file's lines the converter takes its defaults from.
constexpr int kMagColumnLine = 3;
constexpr int kStarLine = 4;
constexpr int kComparisonLine = 5;
constexpr int kFilterLine = 6;
constexpr int kObserverLine = 7;
constexpr int kComparisonMagLine = 9;

// Where a value of the settings file stands, for the messages about it.
std::string settingsLine(const Options& o, int line) {
    return *o.config + ": line " + std::to_string(line);
}

// A required text: from the command line when given there (and then not
// empty), else from the settings file line configLine, else missing.
std::string requiredText(const Options& o, const std::optional<std::string>& given,
                         const std::string& name, const std::string& fromConfig, int configLine) {
    if (given) {
        if (given->empty())
            throw usage(name + " needs a non-empty value");
        return recordText(*given, name);
    }
    if (fromConfig.empty())
        throw usage(name + " is required");
    return recordText(fromConfig, settingsLine(o, configLine));
}

// The options that do not go together, and the files each way of running
// takes.
void checkCombination(const Options& o) {
    if (o.check && (o.outputDir || o.plot))
        throw usage("--check writes nothing: it takes neither --output-dir nor --plot");
    if (o.outputDir && o.plot && !o.plot->empty())
        throw usage("--plot=FILE is for a single conversion; with --output-dir use --plot");
    if (o.check || o.outputDir) {
        if (o.files.empty())
            throw usage("expected at least one INPUT");
    } else if (o.files.size() != 2) {
        throw usage("expected INPUT and OUTPUT");
    } else if (o.plot && o.plot->empty() && o.files[1] == kStandardOutput) {
        throw usage("--plot without FILE needs an OUTPUT file, not -");
    }
}

Settings settingsFrom(const Options& o) {
    checkCombination(o);
    Settings s;
    if (!o.check && !o.outputDir) {
        s.input = o.files[0];
        s.output = o.files[1];
        if (o.plot)
            s.plot = o.plot->empty() ? ftkcli::plotPathBeside(s.output) : *o.plot;
    }
    s.force = o.force;
    s.quiet = o.quiet;

    ftk::Config config;
    if (o.config) {
        try {
            if (!ftk::LoadConfigFrom(*o.config, config))
                throw usage("cannot open the settings file " + *o.config + ", or it is damaged");
        } catch (const ftk::ConversionError& error) {
            throw Stop{kExitFailure, *o.config + ": " + error.what()};
        }
    }

    // A check writes no record, so it needs none of the record's texts.
    if (!o.check) {
        s.star = requiredText(o, o.star, "--star", config.starName, kStarLine);
        s.comparison =
            requiredText(o, o.comparison, "--comparison", config.comparison, kComparisonLine);
        s.filter = requiredText(o, o.filter, "--filter", config.filter, kFilterLine);
    }
    // An empty abbreviation is written as "--", as the window does.
    std::string observer;
    if (o.observer)
        observer = recordText(*o.observer, "--observer");
    else if (o.config)
        observer = recordText(config.observerAbbrev, settingsLine(o, kObserverLine));
    if (!observer.empty())
        s.observer = observer;

    if (o.magColumn) {
        if (!isMagColumn(*o.magColumn, s.magColumn))
            throw usage("--mag-column must be an integer from " + magColumnRange());
    } else if (o.config && !isMagColumn(config.magColumnText, s.magColumn)) {
        throw usage(settingsLine(o, kMagColumnLine) + " must be a magnitude column from " +
                    magColumnRange());
    }

    if (o.comparisonMag) {
        if (!readComparisonMag(*o.comparisonMag, s.comparisonMag))
            throw usage("--comparison-mag must be a real number with a decimal point");
    } else if (config.absolutePhotometry &&
               !readComparisonMag(config.comparisonMagText, s.comparisonMag)) {
        throw usage(settingsLine(o, kComparisonMagLine) +
                    " must be a real number with a decimal point");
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
    return s.input + ":" + std::to_string(error.line()) + ": " + error.what() + ": \"" +
           error.token() + "\"";
}

void writePlot(const Settings& s, const std::vector<ftk::RecordValues>& records,
               std::int64_t omitted) {
    try {
        ftkcli::writeTextFile(
            s.plot,
            ftkcli::lightCurveSvg(records, {s.star, s.filter, s.comparison, s.observer, omitted}));
    } catch (const ftk::ConversionError& error) {
        throw Stop{kExitFailure, s.plot + ": " + error.what()};
    }
}

struct Written {
    std::int64_t records = 0;
    std::int64_t omitted = 0;
};

// One file's conversion, the way both a single conversion and each file of
// a batch run it; throws Stop when it fails.
Written convertFile(const Settings& s) {
    if (s.output != kStandardOutput && !s.force && fileExists(s.output))
        throw Stop{kExitFailure, s.output + ": the output file exists (use --force to overwrite)"};
    // The light curve may replace neither the output nor the input.
    if (!s.plot.empty() && (s.plot == s.output || ftkcli::namesSameFile(s.plot, s.input)))
        throw Stop{kExitFailure, s.plot + ": the light curve would replace its own data"};
    std::string message;
    Written written;
    std::vector<ftk::RecordValues> records;
    ftk::RunObserver observer;
    if (!s.plot.empty())
        observer.written = [&](const ftk::RecordValues& values) { records.push_back(values); };
    bool converted;
    try {
        converted =
            s.output == kStandardOutput
                ? ftk::ConvertFileToDescriptor(s.input, STDOUT_FILENO, s.star, s.observer,
                                               s.comparison, s.filter, s.comparisonMag, s.magColumn,
                                               ftk::errorColumnOf(s.magColumn), message,
                                               written.omitted, s.tuning, &observer)
                : ftk::ConvertFile(s.input, s.output, s.star, s.observer, s.comparison, s.filter,
                                   s.comparisonMag, s.magColumn, ftk::errorColumnOf(s.magColumn),
                                   message, written.omitted, s.tuning, &observer);
    } catch (const ftk::ConversionError& error) {
        throw Stop{kExitFailure, locatedError(s, error)};
    }
    if (!converted)
        throw Stop{kExitFailure, message};
    written.records = observer.records;
    if (!s.plot.empty())
        writePlot(s, records, written.omitted);
    return written;
}

int convert(const Settings& s) {
    const Written written = convertFile(s);
    if (!s.quiet)
        printLine("Converted successfully. " + std::to_string(written.omitted) +
                  " non-blank lines omitted.");
    return 0;
}

// Every INPUT into the folder, each file the way convert() does it.
int convertBatch(const Settings& s, const Options& o) {
    const ftkcli::Batch batch{o.files, *o.outputDir, s.force, s.quiet};
    const std::string refusal = ftkcli::batchRefusal(batch);
    if (!refusal.empty())
        throw usage(refusal);
    return ftkcli::runBatch(batch, [&](const std::string& input, const std::string& output,
                                       const ftk::PipelineTuning& tuning) {
        Settings file = s;
        file.input = input;
        file.output = output;
        file.tuning = tuning;
        if (o.plot)
            file.plot = ftkcli::plotPathBeside(output);
        ftkcli::FileOutcome outcome;
        try {
            const Written written = convertFile(file);
            outcome = {true, {}, written.records, written.omitted};
        } catch (const Stop& stop) {
            outcome.failure = stop.text;
        } catch (const std::bad_alloc&) {
            outcome.failure = ftk::kOutOfMemory;
        } catch (const std::exception& error) {
            outcome.failure = error.what();
        }
        return outcome;
    });
}

} // namespace

int main(int argc, char* argv[]) {
    try {
        const Options options = optionsFrom(argc, argv);
        if (options.help) {
            std::printf("Usage: %s [options] INPUT OUTPUT\n"
                        "       %s [options] --output-dir DIR INPUT...\n"
                        "       %s [options] --check INPUT...\n",
                        argv[0], argv[0], argv[0]);
            std::printf(kHelp, ftk::kDefaultObserver, ftk::kFirstMagColumn, ftk::kLastMagColumn,
                        ftk::kFirstMagColumn);
            return 0;
        }
        if (options.version) {
            std::printf("%s %s\n", kProgram, ftk::programVersion());
            return 0;
        }
        const Settings settings = settingsFrom(options);
        if (options.check)
            return ftkcli::checkFiles(options.files, settings.magColumn, settings.quiet);
        if (options.outputDir)
            return convertBatch(settings, options);
        return convert(settings);
    } catch (const Stop& stop) {
        return report(stop);
    } catch (const std::bad_alloc&) {
        // Printed without building a string: there may be no memory for one.
        std::fprintf(stderr, "%s: %s\n", kProgram, ftk::kOutOfMemory);
        return kExitFailure;
    }
}
