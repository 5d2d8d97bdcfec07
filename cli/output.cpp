#include "cli/output.h"

#include "cli/report.h"
#include "engine/konverze_FTK2ZEF.h" // kCannotCreateOutput

#include "io/systemfiles.h"

#include <cerrno>
#include <unistd.h> // STDOUT_FILENO

namespace ftkcli {

namespace {

Stop cannotCreate(const std::string& name, const std::string& why) {
    return failure(quotedName(name) + ": " + ftk::kCannotCreateOutput + " (" + why + ")");
}

Stop exists(const std::string& name) {
    return failure(quotedName(name) + ": the output file exists (use --force to overwrite)");
}

std::optional<struct stat> statusOf(const std::string& path, bool followLinks) {
    struct stat info;
    if (!ftk::statusOfPath(path, followLinks, info))
        return std::nullopt;
    return info;
}

// The regular file that only force may replace, given what is at target
// (there, every symbolic link followed), if there is one.
std::optional<struct stat> fileForceReplaces(const std::string& target,
                                             const std::optional<struct stat>& there) {
    if (!there || S_ISREG(there->st_mode))
        return there;
    // A descriptor's name (/dev/fd/3, /dev/stdout) leading to a file that
    // holds something: writing would empty it. One the caller has just made
    // for the output (the shell's "> file") is empty.
    const std::optional<struct stat> behind = statusOf(target, true);
    if (behind && S_ISREG(behind->st_mode) && behind->st_size > 0)
        return behind;
    return std::nullopt;
}

} // namespace

bool isOutputThere(const std::string& name) {
    if (name == kStandardStream)
        return false;
    const std::string target = ftk::followedLinks(name);
    return fileForceReplaces(target, statusOf(target, false)).has_value();
}

OutputFile::OutputFile(const std::string& name, bool force) : name_(name), force_(force) {
    if (name == kStandardStream)
        return;
    target_ = ftk::followedLinks(name);
    const std::optional<struct stat> there = statusOf(target_, false);
    // Written through, the link would make a file where the user may not
    // expect one (cp refuses it too).
    if (!there && errno == ENOENT && target_ != name)
        throw cannotCreate(name, "it is a symbolic link to nothing");
    kind_ = !there || S_ISREG(there->st_mode) ? Kind::replaced : Kind::asItIs;
    existing_ = fileForceReplaces(target_, there);
    if (existing_ && !force)
        throw exists(name);
}

bool OutputFile::writesInto(const std::optional<ftk::FileIdentity>& file) const {
    switch (kind_) {
    case Kind::standardOutput: return ftk::isSameFile(ftk::identityOf(STDOUT_FILENO), file);
    case Kind::replaced: return existing_ && ftk::isSameFile(ftk::identityOfPath(target_), file);
    case Kind::asItIs: return ftk::isSameFile(ftk::identityOfPath(target_), file);
    }
    return false;
}

bool OutputFile::isTheSameAs(const OutputFile& other) const {
    if (kind_ == Kind::standardOutput || other.kind_ == Kind::standardOutput) {
        const OutputFile& file = kind_ == Kind::standardOutput ? other : *this;
        return file.kind_ == Kind::standardOutput ||
               ftk::isSameFile(ftk::identityOfPath(file.target_), ftk::identityOf(STDOUT_FILENO));
    }
    const auto nameOf = [](const std::string& path) { return path.substr(path.rfind('/') + 1); };
    return ftk::isSameFile(ftk::identityOfPath(target_), ftk::identityOfPath(other.target_)) ||
           (nameOf(target_) == nameOf(other.target_) &&
            ftk::isSameFile(ftk::identityOfPath(ftk::folderOf(target_)),
                            ftk::identityOfPath(ftk::folderOf(other.target_))));
}

int OutputFile::open() {
    switch (kind_) {
    case Kind::standardOutput: return STDOUT_FILENO;
    case Kind::asItIs: {
        // What is no regular file takes no truncation; a file behind a
        // descriptor's name does, once force allowed it.
        const int fd = asItIs_.emplace(ftk::openExistingForWriting(target_)).get();
        if (fd < 0 || (ftk::regularFileSize(fd) > 0 && !ftk::truncateFile(fd)))
            throw cannotCreate(name_, ftk::systemErrorText(errno));
        return fd;
    }
    case Kind::replaced: break;
    }
    // A file replaced keeps its mode, and its owner where root can give it,
    // as cp does.
    replacement_.emplace(target_, existing_ ? existing_->st_mode & 07777 : ftk::kNewFileMode);
    if (!replacement_->created())
        throw cannotCreate(name_, ftk::systemErrorText(replacement_->error()));
    if (existing_)
        ftk::keepOwnerAndMode(replacement_->fd(), *existing_);
    return replacement_->fd();
}

void OutputFile::commit() {
    switch (kind_) {
    case Kind::standardOutput: return;
    case Kind::asItIs: asItIs_->close(); return;
    case Kind::replaced: break;
    }
    // Without force, a file that appeared under the name meanwhile (another
    // run's) stays: it is one run's output as much as this one would be.
    if (!replacement_->commit(force_ ? ftk::Existing::replace : ftk::Existing::keep))
        throw exists(name_);
}

} // namespace ftkcli
