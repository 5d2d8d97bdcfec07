#include "cli/options.h"

#include "cli/report.h"
#include "engine/fieldrules.h"
#include "engine/version.h"

#include <cstdio>
#include <cstring>
#include <getopt.h>
#include <vector>

namespace ftkcli {

namespace {

// The help text after the usage line, wrapped to fit 80 columns; its
// conversions are the longest star's name and observer's abbreviation, the
// default observer, the magnitude columns' range and the default column.
constexpr const char* kHelp =
    "Converts a Fotrakon data file into ZEFORA records, one line per observation.\n"
    "\n"
    "Options:\n"
    "  -h, --help               Print this help and exit.\n"
    "  -V, --version            Print the version and exit.\n"
    "  -s, --star <NAME>        Star's name, at most %zu bytes (required).\n"
    "  -c, --comparison <TEXT>  Comparison star (required).\n"
    "  -f, --filter <TEXT>      Filter (required).\n"
    "  --observer <CODE>        Observer's abbreviation, at most %zu bytes (default\n"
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
    "                           in SVG: into FILE (- for standard output), or\n"
    "                           beside each output file with the extension .svg.\n"
    "\n"
    "Arguments:\n"
    "  INPUT                    Fotrakon data file, or - for standard input.\n"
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

const option* optionWithCode(int code) {
    for (const option* o = kLongOptions; o->name; ++o)
        if (o->val == code)
            return o;
    return nullptr;
}

// The long options whose names start with name. getopt_long refuses a
// name that more than one of them starts with as it refuses an unknown
// one, but the user deserves to know which it was and what it may mean.
std::vector<const option*> optionsStartingWith(const std::string& name) {
    std::vector<const option*> found;
    for (const option* o = kLongOptions; o->name; ++o)
        if (std::strncmp(o->name, name.c_str(), name.size()) == 0)
            found.push_back(o);
    return found;
}

// An option as a refusal shows it, "--name" or "-n": in quotes, or quoted
// for a shell as every name is when it holds a control byte.
std::string shownOption(const std::string& option) {
    const std::string quoted = quotedName(option);
    return quoted == option ? "'" + option + "'" : quoted;
}

// Why getopt_long refused an option, worded as the GNU tools word it. It
// gives only the option's code (0 for a long name it could not match);
// word is the argument it just stepped past.
std::string optionRefusal(int result, const std::string& word) {
    const bool isLong = word.rfind("--", 0) == 0;
    // A long option given "=VALUE" that takes none: glibc's getopt_long
    // gives its code as for an unknown option, mingw-w64's (BSD's) as for a
    // missing value, so the word tells.
    const option* known = optionWithCode(optopt);
    if (isLong && known && known->has_arg == no_argument && word.find('=') != std::string::npos)
        return "option " + shownOption(std::string("--") + known->name) +
               " doesn't allow an argument";
    if (result == ':') {
        const std::string name = isLong ? std::string("--") + optionWithCode(optopt)->name
                                        : std::string{'-', char(optopt)};
        return "option " + shownOption(name) + " requires an argument";
    }
    if (optopt == 0) {
        const std::size_t value = word.find('=');
        const std::string name =
            word.substr(2, value == std::string::npos ? std::string::npos : value - 2);
        const std::vector<const option*> meant = optionsStartingWith(name);
        if (meant.size() < 2)
            return "unrecognized option " + shownOption("--" + name);
        std::string text = "option " + shownOption("--" + name) + " is ambiguous; possibilities:";
        for (const option* o : meant)
            text += std::string(" '--") + o->name + "'";
        return text;
    }
    return "unrecognized option " + shownOption(std::string{'-', char(optopt)});
}

} // namespace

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
        case kPlot:
            // "--plot=" would draw beside OUTPUT, as "--plot" does, where the
            // user meant to name a file.
            if (optarg && *optarg == '\0')
                throw usage("--plot= names no file: give --plot=FILE, or --plot for the "
                            "picture beside OUTPUT");
            o.plot = optarg ? optarg : "";
            break;
        default: throw usage(optionRefusal(code, argv[optind - 1]));
        }
    }
    // What follows "--" is all file names.
    o.files.insert(o.files.end(), argv + optind, argv + argc);
    return o;
}

void printHelp() {
    std::printf("Usage: %s [options] INPUT OUTPUT\n"
                "       %s [options] --output-dir DIR INPUT...\n"
                "       %s [options] --check INPUT...\n",
                kProgram, kProgram, kProgram);
    std::printf(kHelp, ftk::kMaxNameBytes, ftk::kMaxNameBytes, ftk::kDefaultObserver,
                ftk::kFirstMagColumn, ftk::kLastMagColumn, ftk::kFirstMagColumn);
}

void printVersion() { std::printf("%s %s\n", kProgram, ftk::programVersion()); }

} // namespace ftkcli
