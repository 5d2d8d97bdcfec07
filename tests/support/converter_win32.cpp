#include "tests/support/converter.h"

#include "io/widenames.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <windows.h>

namespace ftktest {

namespace {

constexpr DWORD kRunMilliseconds = 60 * 1000;
// What a run ended by the test or by its time-out exits with.
constexpr UINT kEndedExitCode = 0xDEAD;

// One argument as the C library of the program splits its command line
// again: in quotes, a quote escaped, and the backslashes before a quote or
// the closing one doubled.
std::wstring quoted(const std::wstring& argument) {
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        text.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    text.append(2 * backslashes, L'\\');
    return text + L"\"";
}

// A handle the child inherits as one of its standard streams.
HANDLE inheritedFile(const std::string& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE handle = ::CreateFileW(ftk::wideName(path).c_str(), access,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open " + path + " for the converter");
    return handle;
}

} // namespace

Converter::Converter(const TempDir& dir, std::vector<std::string> args, const RunOptions& options)
    : outPath_(options.standardOutput.empty() ? streams_.path("stdout") : options.standardOutput) {
    std::wstring commandLine =
        quoted(ftk::wideName(options.program.empty() ? FTK2ZEF_CONVERT : options.program));
    for (const std::string& arg : args)
        commandLine += L" " + quoted(ftk::wideName(arg));
    const HANDLE in = inheritedFile(options.standardInput.empty() ? "NUL" : options.standardInput,
                                    GENERIC_READ, OPEN_EXISTING);
    // A given file is appended to, as the shell's >> does.
    const HANDLE out = options.standardOutput.empty()
                           ? inheritedFile(outPath_, GENERIC_WRITE, CREATE_ALWAYS)
                           : inheritedFile(outPath_, FILE_APPEND_DATA | SYNCHRONIZE, OPEN_ALWAYS);
    const HANDLE err = inheritedFile(streams_.path("stderr"), GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const bool started =
        ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                         (options.ownProcessGroup ? CREATE_NEW_PROCESS_GROUP : 0) |
                             (options.ownConsole ? CREATE_NEW_CONSOLE : 0),
                         nullptr, ftk::wideName(dir.dir()).c_str(), &startup, &process);
    for (const HANDLE stream : {in, out, err})
        ::CloseHandle(stream);
    if (!started)
        throw std::runtime_error("cannot start the converter");
    ::CloseHandle(process.hThread);
    process_ = process.hProcess;
    pid_ = static_cast<pid_t>(process.dwProcessId);
}

Converter::~Converter() {
    if (!waited_) {
        ::TerminateProcess(process_, kEndedExitCode);
        wait();
    }
    ::CloseHandle(process_);
}

// A run that hangs is ended after its time, not by the test's time-out.
// Windows has no signals: every run exits with a code.
RunResult Converter::wait() {
    if (::WaitForSingleObject(process_, kRunMilliseconds) != WAIT_OBJECT_0) {
        ::TerminateProcess(process_, kEndedExitCode);
        ::WaitForSingleObject(process_, INFINITE);
    }
    waited_ = true;
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process_, &exitCode);
    const bool ownOutput = outPath_ == streams_.path("stdout");
    return {static_cast<int>(exitCode), 0, ownOutput ? ftktest::readFile(outPath_) : std::string(),
            ftktest::readFile(streams_.path("stderr"))};
}

namespace {

constexpr DWORD kPipeBuffer = 1 << 20;

std::string newPipeName() {
    static int count = 0;
    return "\\\\.\\pipe\\ftk2zef-streamed-" + std::to_string(::GetCurrentProcessId()) + "-" +
           std::to_string(++count);
}

} // namespace

StreamedInput::StreamedInput(const TempDir&, std::string head, std::string block,
                             std::int64_t repeats, std::string tail)
    : name_(newPipeName()), head_(std::move(head)), block_(std::move(block)),
      tail_(std::move(tail)), repeats_(repeats) {
    pipe_ = ::CreateNamedPipeW(ftk::wideName(name_).c_str(), PIPE_ACCESS_OUTBOUND,
                               PIPE_TYPE_BYTE | PIPE_WAIT, 1, kPipeBuffer, kPipeBuffer, 0, nullptr);
    if (pipe_ == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot make " + name_);
}

// The run opened the pipe as it started (Converter opens its standard
// input for it): the bytes go in at once.
void StreamedInput::feed() {
    feeder_ = std::thread([this] {
        fed_ = writeEach([this](const std::string& bytes) {
            for (std::size_t done = 0; done < bytes.size();) {
                DWORD wrote = 0;
                const auto chunk =
                    static_cast<DWORD>(std::min<std::size_t>(kPipeBuffer, bytes.size() - done));
                if (!::WriteFile(pipe_, bytes.data() + done, chunk, &wrote, nullptr))
                    return false;
                done += wrote;
            }
            return true;
        });
        // Closed once the run has read every byte: closed before, the pipe
        // would drop those still in it.
        ::FlushFileBuffers(pipe_);
        ::CloseHandle(pipe_);
        pipe_ = INVALID_HANDLE_VALUE;
    });
}

bool StreamedInput::wait() {
    if (feeder_.joinable())
        feeder_.join();
    if (pipe_ != INVALID_HANDLE_VALUE) {
        ::CloseHandle(pipe_);
        pipe_ = INVALID_HANDLE_VALUE;
    }
    return fed_;
}

} // namespace ftktest
