// ftk2zef-convert: the window program's conversion for scripts and many
// files. It writes byte for byte what the window writes.
#include "init.h"
#include "ioerror.h"
#include "konverze_FTK2ZEF.h"
#include "realtext.h"

#include <cstdio>
#include <cstring>
#include <getopt.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kProgram = "ftk2zef-convert";
constexpr const char* kVersion = FTK2ZEF_VERSION; // the project's, from CMake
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
    case ftk::ReadStatus::ok: return true;
    case ftk::ReadStatus::overflow: throw Stop{kExitFailure, ftk::kFloatingPointOverflow};
    case ftk::ReadStatus::notANumber: break;
    }
    return false;
}

// The help text after the usage line, wrapped to fit 80 columns.
constexpr const char* kHelp =
    "Converts a Fotrakon data file into ZEFORA records, one line per observation.\n"
    "\n"
    "Options:\n"
    "  -h, --help               Displays help on commandline options.\n"
    "  -V, --version            Print the version and exit.\n"
    "  -s, --star <NAME>        Star's name, at most 10 bytes (required).\n"
    "  -c, --comparison <TEXT>  Comparison star (required).\n"
    "  -f, --filter <TEXT>      Filter (required).\n"
    "  --observer <CODE>        Observer's abbreviation, at most 10 bytes (default\n"
    "                           --).\n"
    "  -m, --mag-column <N>     Magnitude column, 2 to 12; its standard deviation is\n"
    "                           column N+1 (default 2).\n"
    "  --comparison-mag <MAG>   Add MAG to every magnitude (decimal point).\n"
    "  --config <FILE>          Take the defaults from FILE, a settings file of the\n"
    "                           window program (init.cfg).\n"
    "  --force                  Overwrite OUTPUT if it exists.\n"
    "  -q, --quiet              Print nothing on success.\n"
    "\n"
    "Arguments:\n"
    "  INPUT                    Fotrakon data file.\n"
    "  OUTPUT                   Output file, or - for standard output.\n";

// Codes of the options without a short name, beyond every byte value.
enum LongOnly : int { kObserver = 256, kComparisonMag, kConfig, kForce };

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
        default: throw usage(refusal(code, argv[optind - 1]));
        }
    }
    // What follows "--" is all file names.
    o.files.insert(o.files.end(), argv + optind, argv + argc);
    return o;
}

// A required text: from the command line when given there (and then not
// empty), else from the settings file, else missing.
std::string requiredText(const std::optional<std::string>& given, const std::string& name,
                         const std::string& fromConfig) {
    if (given) {
        if (given->empty())
            throw usage(name + " needs a non-empty value");
        return *given;
    }
    if (fromConfig.empty())
        throw usage(name + " is required");
    return fromConfig;
}

Settings settingsFrom(const Options& o) {
    if (o.files.size() != 2)
        throw usage("expected INPUT and OUTPUT");
    Settings s;
    s.input = o.files[0];
    s.output = o.files[1];
    s.force = o.force;
    s.quiet = o.quiet;

    ftk::Config config;
    if (o.config) {
        try {
            if (!ftk::LoadConfigFrom(*o.config, config))
                throw usage("cannot open the settings file " + *o.config);
        } catch (const ftk::ConversionError& error) {
            throw Stop{kExitFailure, *o.config + ": " + error.what()};
        }
    }

    s.star = requiredText(o.star, "--star", config.starName);
    s.comparison = requiredText(o.comparison, "--comparison", config.comparison);
    s.filter = requiredText(o.filter, "--filter", config.filter);
    // An empty abbreviation is written as "--", as the window does.
    const std::string observer = o.observer.value_or(config.observerAbbrev);
    if (!observer.empty())
        s.observer = observer;

    if (o.magColumn) {
        if (!isMagColumn(*o.magColumn, s.magColumn))
            throw usage("--mag-column must be an integer from 2 to 12");
    } else if (o.config && !isMagColumn(config.magColumnText, s.magColumn)) {
        throw usage(*o.config + ": line 3 must be a magnitude column from 2 to 12");
    }

    if (o.comparisonMag) {
        if (!readComparisonMag(*o.comparisonMag, s.comparisonMag))
            throw usage("--comparison-mag must be a real number with a decimal point");
    } else if (config.absolutePhotometry &&
               !readComparisonMag(config.comparisonMagText, s.comparisonMag)) {
        throw usage(*o.config + ": line 9 must be a real number with a decimal point");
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
                                               s.comparison, s.filter, s.comparisonMag, s.magColumn,
                                               s.magColumn + 1, message, omitted)
                : ftk::ConvertFile(s.input, s.output, s.star, s.observer, s.comparison, s.filter,
                                   s.comparisonMag, s.magColumn, s.magColumn + 1, message, omitted);
    } catch (const ftk::ConversionError& error) {
        throw Stop{kExitFailure, locatedError(s, error)};
    }
    if (!converted)
        throw Stop{kExitFailure, message};
    if (!s.quiet)
        printLine("Converted successfully. " + std::to_string(omitted) +
                  " non-blank lines omitted.");
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    try {
        const Options options = optionsFrom(argc, argv);
        if (options.help) {
            std::printf("Usage: %s [options] INPUT OUTPUT\n%s", argv[0], kHelp);
            return 0;
        }
        if (options.version) {
            std::printf("%s %s\n", kProgram, kVersion);
            return 0;
        }
        return convert(settingsFrom(options));
    } catch (const Stop& stop) {
        return report(stop);
    }
}
