// Where a file the command line writes (the records, the picture) goes,
// by the name the user gave: "-" is standard output; a regular file, or a
// name with none yet, is written beside its place and put there whole only
// once it is complete; anything else (a device, a FIFO, a descriptor's name
// such as /dev/stdout) is written as it is. No file is replaced without
// force.
#pragma once

#include "io/filedescriptor.h"
#include "io/fileidentity.h"
#include "io/replacement.h"

#include <optional>
#include <string>
#include <sys/stat.h>

namespace ftkcli {

// A file is there under name that only force may replace (a link that
// leads to nothing is not one: it is refused whatever force says).
bool isOutputThere(const std::string& name);

class OutputFile {
public:
    // The output named name, checked before anything is read or written.
    // Throws Stop, naming it and the reason, when a file is there and force
    // is not given, or when name is a symbolic link that leads to nothing.
    OutputFile(const std::string& name, bool force);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::string& name() const { return name_; }
    // The file written into is there now and is file.
    bool writesInto(const std::optional<ftk::FileIdentity>& file) const;

    // This output and other would write one file: both standard output,
    // one file there now, or one name in one folder (however either is
    // spelt) where there is none yet.
    bool isTheSameAs(const OutputFile& other) const;

    // What is written goes straight to the file (standard output, a device,
    // a FIFO): there is nothing to put in place.
    bool isWrittenAsItGoes() const { return kind_ != Kind::replaced; }

    // Opens the output for writing and returns its descriptor; throws Stop
    // when it cannot be created or opened.
    int open();
    // Puts what was written in place: a replaced file takes the place of
    // the old one (without force, only where no file has appeared
    // meanwhile: Stop); a file written as it is is closed. Throws
    // ftk::ConversionError when the system refuses a step.
    void commit();
    // Unless committed, the output is abandoned when this ends: a file that
    // was to replace another is removed, and the old one stays as it was.

private:
    enum class Kind { standardOutput, replaced, asItIs };

    std::string name_;
    bool force_;
    Kind kind_ = Kind::standardOutput;
    // The name written into, every symbolic link followed.
    std::string target_;
    // The regular file that is there, when there is one.
    std::optional<struct stat> existing_;
    std::optional<ftk::ReplacementFile> replacement_;
    std::optional<ftk::FileDescriptor> asItIs_;
};

} // namespace ftkcli
