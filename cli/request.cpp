#include "cli/request.h"

#include "cli/paths.h"
#include "cli/report.h"
#include "engine/konverze_FTK2ZEF.h"
#include "engine/realtext.h"
#include "io/argumenttext.h"
#include "io/ioerror.h"
#include "io/systemfiles.h"
#include "settings/init.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace ftkcli {

namespace {

std::string magColumnRange() {
    return std::to_string(ftk::kFirstMagColumn) + " to " + std::to_string(ftk::kLastMagColumn);
}

bool isMagColumn(const std::string& text, int& column) {
    return ftk::readInteger(text, column) && column >= ftk::kFirstMagColumn &&
           column <= ftk::kLastMagColumn;
}

// The comparison magnitude of text, from where (the option, a line of the
// settings file): false when it is no number; a value beyond the double
// range is refused as a data token's is, with the text.
bool isComparisonMag(const std::string& text, const std::string& where, double& value) {
    try {
        return ftk::readComparisonMag(text, value);
    } catch (const ftk::ConversionError& error) {
        throw usage(where + ": " + error.what() + ": \"" + text + "\"");
    }
}

// A text that goes into every record, from where (an option, a line of the
// settings file): a CR, LF or NUL in it would split the records.
std::string recordText(const std::string& text, const std::string& where) {
    if (!ftk::isRecordText(text))
        throw usage(where + " must not hold a CR, LF or NUL byte");
    return text;
}

// Where a value of the settings file stands, for the messages about it.
std::string settingsLine(const Options& o, int line) {
    return quotedName(*o.config) + ": line " + std::to_string(line);
}

// A name too long for its record field is refused as the window refuses
// it, after where it came from when that was the settings file (from
// empty: the command line).
void checkNameFits(const std::string& star, const std::string& observer, const std::string& from) {
    std::string refusal;
    if (!ftk::NamesFit(star, observer, refusal))
        throw failure(from.empty() ? refusal : from + ": " + refusal);
}

// A required text: from the command line when given there (and then not
// empty), else from the settings file line configLine, else missing.
std::string requiredText(const Options& o, const std::optional<std::string>& given,
                         const std::string& name, const std::string& fromConfig, int configLine) {
    if (given) {
        if (given->empty())
            throw usage(name + " needs a non-empty value");
        return recordText(ftk::argumentText(*given), name);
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
    } else if (o.plot && *o.plot == kStandardStream && o.files[1] == kStandardStream) {
        throw usage("--plot=- and OUTPUT - cannot both write to standard output");
    }
    // An empty name is no file: refused as a wrong use, not looked for (a
    // batch refuses it with the other names that give no output).
    if (!o.outputDir)
        for (std::size_t i = 0; i < o.files.size(); ++i)
            if (o.files[i].empty())
                throw usage(std::string(i == 1 && !o.check ? "OUTPUT" : "INPUT") +
                            " '' names no file");
}

// Why the settings file at path cannot be read, or 0 when it can: told
// apart from a damaged one, which reads but holds no settings. Asked of the
// system's own file calls, so that a name outside the ANSI code page is
// found on Windows and the error is one its texts know. A FIFO or a device
// is not opened (a FIFO would wait for a writer): it is refused as no
// regular file after this.
int settingsFileError(const std::string& path) {
    struct stat info;
    if (!ftk::statusOfPath(path, true, info))
        return errno;
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        return 0;
    // A folder is refused as the system refuses to read one.
    const int fd = ftk::openForReading(path);
    if (fd < 0)
        return errno;
    ftk::closeFile(fd);
    return 0;
}

// A FIFO, a device or a socket is no settings file: the loader refuses to
// wait on one.
bool isRegularFile(const std::string& path) {
    struct stat info;
    return ftk::statusOfPath(path, true, info) && S_ISREG(info.st_mode);
}

} // namespace

Request requestFrom(const Options& o) {
    checkCombination(o);
    Request s;
    if (!o.check && !o.outputDir) {
        s.input = o.files[0];
        s.output = o.files[1];
        if (o.plot)
            s.plot = o.plot->empty() ? plotPathBeside(s.output) : *o.plot;
    }
    s.force = o.force;
    s.quiet = o.quiet;

    ftk::Config config;
    if (o.config) {
        try {
            if (const int error = settingsFileError(*o.config))
                throw usage("cannot open the settings file " + quotedName(*o.config) + " (" +
                            ftk::systemErrorText(error) + ")");
            if (!isRegularFile(*o.config))
                throw usage("the settings file " + quotedName(*o.config) +
                            " is not a regular file");
            if (!ftk::LoadConfigFrom(*o.config, config))
                throw usage("the settings file " + quotedName(*o.config) + " is damaged");
        } catch (const ftk::ConversionError& error) {
            throw failure(quotedName(*o.config) + ": " + error.what());
        }
    }

    // A check writes no record, so it needs none of the record's texts.
    if (!o.check) {
        s.star = requiredText(o, o.star, "--star", config.starName, ftk::kStarNameLine);
        checkNameFits(s.star, {}, o.star ? "" : settingsLine(o, ftk::kStarNameLine));
        s.comparison =
            requiredText(o, o.comparison, "--comparison", config.comparison, ftk::kComparisonLine);
        s.filter = requiredText(o, o.filter, "--filter", config.filter, ftk::kFilterLine);
    }
    // An empty abbreviation is written as "--", as the window does.
    std::string observer;
    if (o.observer)
        observer = recordText(ftk::argumentText(*o.observer), "--observer");
    else if (o.config)
        observer = recordText(config.observerAbbrev, settingsLine(o, ftk::kObserverLine));
    if (!observer.empty())
        s.observer = observer;
    if (!o.check)
        checkNameFits({}, s.observer,
                      o.observer || !o.config ? "" : settingsLine(o, ftk::kObserverLine));

    if (o.magColumn) {
        if (!isMagColumn(*o.magColumn, s.magColumn))
            throw usage("--mag-column must be an integer from " + magColumnRange());
    } else if (o.config && !isMagColumn(config.magColumnText, s.magColumn)) {
        throw usage(settingsLine(o, ftk::kMagColumnLine) + " must be a magnitude column from " +
                    magColumnRange());
    }

    if (o.comparisonMag) {
        if (!isComparisonMag(ftk::argumentText(*o.comparisonMag), "--comparison-mag",
                             s.comparisonMag))
            throw usage("--comparison-mag must be a real number with a decimal point");
    } else if (config.absolutePhotometry &&
               !isComparisonMag(config.comparisonMagText, settingsLine(o, ftk::kComparisonMagLine),
                                s.comparisonMag)) {
        throw usage(settingsLine(o, ftk::kComparisonMagLine) +
                    " must be a real number with a decimal point");
    }
    return s;
}

} // namespace ftkcli
