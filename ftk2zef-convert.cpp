// ftk2zef-convert: the window program's conversion for scripts and many
// files. It writes byte for byte what the window writes.
#include "cli/batch.h"
#include "cli/check.h"
#include "cli/lightcurve.h"
#include "cli/paths.h"
#include "cli/wording.h"
#include "engine/fieldrules.h"
#include "engine/files.h"
#include "engine/konverze_FTK2ZEF.h"
#include "engine/realtext.h"
#include "engine/version.h"
#include "io/filedescriptor.h"
#include "io/ioerror.h"
#include "io/replacement.h"
#include "settings/init.h"

#include <atomic>
#include <cerrno>
#include <csignal>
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
// INPUT or OUTPUT "-": standard input or output.
constexpr const char* kStandardStream = "-";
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
    } else if (o.plot && o.plot->empty() && o.files[1] == kStandardStream) {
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
        s.star = requiredText(o, o.star, "--star", config.starName, ftk::kStarNameLine);
        s.comparison =
            requiredText(o, o.comparison, "--comparison", config.comparison, ftk::kComparisonLine);
        s.filter = requiredText(o, o.filter, "--filter", config.filter, ftk::kFilterLine);
    }
    // An empty abbreviation is written as "--", as the window does.
    std::string observer;
    if (o.observer)
        observer = recordText(*o.observer, "--observer");
    else if (o.config)
        observer = recordText(config.observerAbbrev, settingsLine(o, ftk::kObserverLine));
    if (!observer.empty())
        s.observer = observer;

    if (o.magColumn) {
        if (!isMagColumn(*o.magColumn, s.magColumn))
            throw usage("--mag-column must be an integer from " + magColumnRange());
    } else if (o.config && !isMagColumn(config.magColumnText, s.magColumn)) {
        throw usage(settingsLine(o, ftk::kMagColumnLine) + " must be a magnitude column from " +
                    magColumnRange());
    }

    if (o.comparisonMag) {
        if (!readComparisonMag(*o.comparisonMag, s.comparisonMag))
            throw usage("--comparison-mag must be a real number with a decimal point");
    } else if (config.absolutePhotometry &&
               !readComparisonMag(config.comparisonMagText, s.comparisonMag)) {
        throw usage(settingsLine(o, ftk::kComparisonMagLine) +
                    " must be a real number with a decimal point");
    }
    return s;
}

// Where the records go: standard output, a file replaced only once the
// run succeeded, or something that is no regular file (a device, a FIFO, a
// descriptor such as /dev/stdout), written as it is.
enum class Destination { standardOutput, replacedFile, asItIs };

struct Output {
    Destination destination;
    // The name the records go to, every symbolic link followed, and whether
    // a file of that name is there now.
    std::string target;
    bool exists;
};

Output outputOf(const Settings& s) {
    if (s.output == kStandardStream)
        return {Destination::standardOutput, s.output, false};
    const std::string target = ftk::followedLinks(s.output);
    struct stat info;
    if (::lstat(target.c_str(), &info) != 0)
        return {Destination::replacedFile, target, false};
    // A link still there leads to a descriptor (/dev/stdout, /dev/fd/N).
    return {S_ISREG(info.st_mode) ? Destination::replacedFile : Destination::asItIs, target, true};
}

std::string systemText(int err) { return std::string(" (") + std::strerror(err) + ")"; }

Stop outputExists(const Settings& s) {
    return {kExitFailure, s.output + ": the output file exists (use --force to overwrite)"};
}

Stop cannotCreate(const Settings& s, const std::string& why) {
    return {kExitFailure, s.output + ": " + ftk::kCannotCreateOutput + why};
}

std::string locatedError(const Settings& s, const ftk::ConversionError& error) {
    if (error.systemError() != 0) {
        const std::string reason = error.what() + systemText(error.systemError());
        switch (error.side()) {
        case ftk::IoSide::input: return s.input + ": " + reason;
        case ftk::IoSide::output: return s.output + ": " + reason;
        case ftk::IoSide::unknown: return reason;
        }
    }
    if (error.line() <= 0)
        return error.what();
    return s.input + ":" + std::to_string(error.line()) + ": " + error.what() + ": \"" +
           error.token() + "\"";
}

// The name of the unfinished output while a run writes it, for the handler
// of the signals that end the program to remove it.
std::atomic<const char*> partialOutput{nullptr};
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void removePartialOutput(int signal) {
    if (const char* path = partialOutput.load())
        ::unlink(path);
    // The program then ends as the signal would have ended it.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// While it lives, a signal that ends the program removes path first.
class PartialOutputGuard {
public:
    explicit PartialOutputGuard(const std::string& path) {
        partialOutput = path.c_str();
        for (int signal : kEndingSignals)
            std::signal(signal, removePartialOutput);
    }
    ~PartialOutputGuard() { partialOutput = nullptr; }
    PartialOutputGuard(const PartialOutputGuard&) = delete;
    PartialOutputGuard& operator=(const PartialOutputGuard&) = delete;
};

// The offset a regular file's fd is at, or -1 for anything else: a pipe or
// a terminal has none, and a device's (/dev/null) tells nothing.
off_t offsetOf(int fd) {
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return ::lseek(fd, 0, SEEK_CUR);
}

// A run that read something and wrote no record, with nothing omitted,
// most likely read something other than a Fotrakon data file. Where the
// input or the output is no regular file it cannot be told.
void warnWhenNothingCame(const Settings& s, int inputFd, off_t inputStart, int outputFd,
                         off_t outputStart, std::int64_t omitted) {
    const off_t inputEnd = offsetOf(inputFd), outputEnd = offsetOf(outputFd);
    if (omitted != 0 || inputStart < 0 || outputStart < 0 || inputEnd <= inputStart ||
        outputEnd != outputStart)
        return;
    printLine(std::string(kProgram) + ": warning: " + s.input +
              " gave no record: if it holds observations, check that its lines end in CR LF"
              " and that it is a Fotrakon data file (not a picture or a compressed file)");
}

// The request that converts the open input into outputFd.
ftk::ConversionRequest requestOf(const Settings& s, int inputFd, int outputFd,
                                 const ftk::RecordObserver& recordWritten) {
    ftk::ConversionRequest request;
    request.input = ftk::OpenFile{inputFd};
    request.output = ftk::OpenFile{outputFd};
    request.starName = s.star;
    request.observerAbbrev = s.observer;
    request.comparison = s.comparison;
    request.filter = s.filter;
    request.comparisonMag = s.comparisonMag;
    request.magColumn = s.magColumn;
    request.errorColumn = ftk::errorColumnOf(s.magColumn);
    request.tuning = s.tuning;
    request.recordWritten = recordWritten;
    return request;
}

// The records of the open input into the destination; false with message
// for a refusal. The output is complete, or not there, when it returns.
bool convertInto(const Settings& s, const Output& output, int inputFd, std::string& message,
                 ftk::RunCounts& counts, const ftk::RecordObserver& recordWritten) {
    const auto run = [&](int outputFd) {
        const off_t inputStart = offsetOf(inputFd), outputStart = offsetOf(outputFd);
        const ftk::RunResult result = ftk::Convert(requestOf(s, inputFd, outputFd, recordWritten));
        message = result.message;
        counts = result.counts;
        if (result.done)
            warnWhenNothingCame(s, inputFd, inputStart, outputFd, outputStart, counts.omitted);
        return result.done;
    };
    switch (output.destination) {
    case Destination::standardOutput: return run(STDOUT_FILENO);
    case Destination::asItIs: {
        ftk::FileDescriptor file(ftk::createOutputFile(output.target, inputFd));
        if (!file.isOpen())
            throw cannotCreate(s, systemText(errno));
        const bool converted = run(file.get());
        file.close();
        return converted;
    }
    case Destination::replacedFile: break;
    }
    ftk::ReplacementFile file(output.target, ftk::kNewFileMode);
    if (!file.created())
        throw cannotCreate(s, systemText(file.error()));
    const PartialOutputGuard guard(file.path());
    if (!run(file.fd()))
        return false;
    // Without --force, a file that appeared under the name meanwhile (another
    // run's) stays: it is one run's output as much as this one would be.
    if (!file.commit(s.force ? ftk::Existing::replace : ftk::Existing::keep))
        throw outputExists(s);
    return true;
}

// Replaced or appended to, the input would be lost: every spelling of it
// (a link, a hard link, standard input or output) is refused.
bool isTheInput(const Output& output, int inputFd) {
    struct stat out, in;
    const bool known = output.destination == Destination::standardOutput
                           ? ::fstat(STDOUT_FILENO, &out) == 0
                           : output.exists && ::stat(output.target.c_str(), &out) == 0;
    return known && ::fstat(inputFd, &in) == 0 && in.st_dev == out.st_dev &&
           in.st_ino == out.st_ino;
}

void writePlot(const Settings& s, const ftkcli::LightCurve& curve, std::int64_t omitted) {
    try {
        ftkcli::writeTextFile(s.plot, [&](const ftkcli::TextSink& out) {
            curve.writeSvg({s.star, s.filter, s.comparison, s.observer, omitted}, out);
        });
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
    const Output output = outputOf(s);
    if (output.destination == Destination::replacedFile && output.exists && !s.force)
        throw outputExists(s);
    // The light curve may replace neither the output nor the input.
    if (!s.plot.empty() && (s.plot == s.output || ftkcli::namesSameFile(s.plot, s.input)))
        throw Stop{kExitFailure, s.plot + ": the light curve would replace its own data"};
    std::string message;
    if (!ftk::NamesFit(s.star, s.observer, message))
        throw Stop{kExitFailure, message};

    const bool standardInput = s.input == kStandardStream;
    const ftk::FileDescriptor inputFile(standardInput ? -1 : ftk::openInputFile(s.input));
    const int inputFd = standardInput ? STDIN_FILENO : inputFile.get();
    if (inputFd < 0)
        throw Stop{kExitFailure, s.input + ": " + ftk::kCannotOpenInput + systemText(errno)};
    if (isTheInput(output, inputFd))
        throw cannotCreate(s, " (it is the input file)");

    ftkcli::LightCurve curve;
    ftk::RecordObserver recordWritten;
    if (!s.plot.empty())
        recordWritten = [&](const ftk::RecordValues& values) { curve.add(values); };
    ftk::RunCounts counts;
    bool converted;
    try {
        converted = convertInto(s, output, inputFd, message, counts, recordWritten);
    } catch (const ftk::ConversionError& error) {
        throw Stop{kExitFailure, locatedError(s, error)};
    }
    if (!converted)
        throw Stop{kExitFailure, message};
    const Written written{counts.records, counts.omitted};
    if (!s.plot.empty())
        writePlot(s, curve, written.omitted);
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

// Output that never reached standard output is a failure, as in the GNU
// tools: a full disk, a closed descriptor, a delayed write error at close.
// Nothing written into a closed standard output is no failure.
int closeStandardOutput(int exitCode) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int err = errno;
        printLine(std::string(kProgram) + ": write error: " + std::strerror(err));
        return kExitFailure;
    }
    if (std::fclose(stdout) != 0 && errno != EBADF) {
        printLine(std::string(kProgram) + ": write error: " + std::strerror(errno));
        return kExitFailure;
    }
    return exitCode;
}

} // namespace

int main(int argc, char* argv[]) {
    int exitCode;
    try {
        const Options options = optionsFrom(argc, argv);
        if (options.help) {
            std::printf("Usage: %s [options] INPUT OUTPUT\n"
                        "       %s [options] --output-dir DIR INPUT...\n"
                        "       %s [options] --check INPUT...\n",
                        argv[0], argv[0], argv[0]);
            std::printf(kHelp, ftk::kDefaultObserver, ftk::kFirstMagColumn, ftk::kLastMagColumn,
                        ftk::kFirstMagColumn);
            exitCode = 0;
        } else if (options.version) {
            std::printf("%s %s\n", kProgram, ftk::programVersion());
            exitCode = 0;
        } else {
            const Settings settings = settingsFrom(options);
            if (options.check)
                exitCode = ftkcli::checkFiles(options.files, settings.magColumn, settings.quiet);
            else if (options.outputDir)
                exitCode = convertBatch(settings, options);
            else
                exitCode = convert(settings);
        }
    } catch (const Stop& stop) {
        exitCode = report(stop);
    } catch (const std::bad_alloc&) {
        // Printed without building a string: there may be no memory for one.
        std::fprintf(stderr, "%s: %s\n", kProgram, ftk::kOutOfMemory);
        exitCode = kExitFailure;
    }
    return closeStandardOutput(exitCode);
}
