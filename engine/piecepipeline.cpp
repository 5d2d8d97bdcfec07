#include "engine/piecepipeline.h"

#include "engine/datareader.h"
#include "engine/inputpieces.h"
#include "engine/platform.h"
#include "engine/recordrules.h"
#include "engine/workers.h"
#include "io/ioerror.h"
#include "io/processlimits.h"
#include "io/readwrite.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace ftk {

namespace {

// What every piece of a run is converted with.
struct RunSettings {
    unsigned wanted;   // the columns converted (bit 0 for column 1)
    unsigned textOnly; // of those, the ones needed as text first (RecordTokens)
    int magIndex;
    int errorIndex;
    double comparisonMag;
    const RecordTexts* texts;
    std::size_t room;        // recordRoom(*texts)
    std::size_t outputBytes; // the records one piece holds before it pauses
    // What a piece's records may take: its share of the budget, or one
    // record when that is more.
    std::size_t outputRoom() const { return std::max(outputBytes, room); }
    bool checking;    // problems kept and gone past, records only counted
    bool keepsValues; // each record's numbers kept for an observer
};

// One piece of the input, and what converting it from start gave: the
// text of its records, the reading state it ends in, its line ends, the
// records it left out, and the failure that stopped it. A piece whose
// records filled its budget is paused: it goes on from end, with the same
// reader, once they are written.
struct Piece {
    // The room for its records (and for their numbers, where the run keeps
    // them) is taken once for the run: the system gives its pages only as
    // records fill them, so a share the records never reach costs nothing,
    // no piece copies them to grow, and none asks for memory as it runs.
    Piece(std::size_t pieceBytes, std::size_t outputRoom, std::size_t mostValues)
        : input(new unsigned char[pieceBufferBytes(pieceBytes)]), output(new char[outputRoom]) {
        values.reserve(mostValues);
    }

    std::unique_ptr<unsigned char[]> input;
    std::size_t size = 0;
    bool last = false;
    ReaderState start;
    DataReader reader{nullptr, nullptr};
    RecordDay day; // each piece keeps its own calendar day
    std::unique_ptr<char[]> output;
    std::size_t outputSize = 0;
    bool paused = false;
    ReaderState end;
    long lineEnds = 0; // from the piece's start
    std::int64_t records = 0;
    std::int64_t omitted = 0;
    std::exception_ptr failure;
    // Kept only when the run asks for them.
    std::vector<RecordValues> values;
    std::vector<ReaderProblem> problems;
    std::size_t lastLineBytes = 0; // after the piece's last line end, or all of it
};

// A token with a problem reads as NaN, and no number text does.
bool holdsProblem(const double (&numbers)[kRecordNumbers]) {
    return std::any_of(std::begin(numbers), std::end(numbers),
                       [](double number) { return std::isnan(number); });
}

// The bytes of the piece after its last line end (CR, and one LF after
// it), or all of them when it has none.
std::size_t bytesAfterLastLineEnd(const Piece& piece) {
    const unsigned char* const begin = piece.input.get();
    const unsigned char* const cr = lastByteEqual(begin, piece.size, kCarriageReturn);
    if (!cr)
        return piece.size;
    std::size_t start = static_cast<std::size_t>(cr - begin) + 1;
    if (start < piece.size && begin[start] == kLineFeed)
        ++start;
    return piece.size - start;
}

// Whether the reader left column i of a record unread, keeping its text.
bool isUnread(const RecordTokens* tokens, int i) {
    return tokens && (tokens->textOnly >> i & 1u) != 0 && !tokens->text[i].empty();
}

// The value of column i of a record: as read, or from its text where the
// reader kept that instead.
double valueOf(const double (&numbers)[kRecordNumbers], const RecordTokens* tokens, int i) {
    return isUnread(tokens, i) ? plainTokenValue(tokens->text[i]) : numbers[i];
}

// The texts of the numbers a record writes, where the reader kept them: the
// magnitude's only while adding the comparison magnitude leaves it as it
// was, bit for bit, as it does a magnitude left unread (settingsOf).
NumberTokens numberTokensOf(const RecordTokens* tokens, const RecordValues& values,
                            double magnitude, bool magnitudeUnread, const RunSettings& run) {
    if (!tokens)
        return {};
    const bool magnitudeAsRead =
        magnitudeUnread || std::memcmp(&values.magnitude, &magnitude, sizeof magnitude) == 0;
    return {tokens->text[0], magnitudeAsRead ? tokens->text[run.magIndex] : std::string_view(),
            tokens->text[run.errorIndex], magnitudeUnread, isUnread(tokens, run.errorIndex)};
}

// Writes the record of numbers unless its magnitude is missing or it is
// the blank tail of the input; pauses the piece when the next record might
// not fit in its budget. tokens, when given, are the texts of the numbers.
void addRecord(Piece& piece, const double (&numbers)[kRecordNumbers], bool inputAtEnd,
               const RunSettings& run, const RecordTokens* tokens = nullptr) {
    if (run.checking && holdsProblem(numbers))
        return;
    // A magnitude left unread stays so where its text shows it present;
    // any other is read here.
    double magnitude = numbers[run.magIndex];
    bool magnitudeUnread = isUnread(tokens, run.magIndex);
    if (magnitudeUnread && !ShowsPresentMag(tokens->text[run.magIndex])) {
        magnitude = plainTokenValue(tokens->text[run.magIndex]);
        magnitudeUnread = false;
    }
    if (!magnitudeUnread && IsMissingMag(magnitude)) {
        ++piece.omitted;
        return;
    }
    if (inputAtEnd && IsBlankTail(valueOf(numbers, tokens, 0), valueOf(numbers, tokens, 1),
                                  valueOf(numbers, tokens, 2), inputAtEnd))
        return;
    ++piece.records;
    if (run.checking)
        return;
    const RecordValues values{numbers[0], magnitude + run.comparisonMag, numbers[run.errorIndex]};
    if (run.keepsValues)
        piece.values.push_back(values);
    char* const record = piece.output.get() + piece.outputSize;
    char* const end =
        writeRecord(record, *run.texts, piece.day, values.jd, values.magnitude, values.stdDev,
                    numberTokensOf(tokens, values, magnitude, magnitudeUnread, run));
    piece.outputSize = static_cast<std::size_t>(end - piece.output.get());
    piece.paused = piece.outputSize + run.room > run.outputBytes;
}

// The numbers of a record as values alone, for one held past the piece its
// tokens lie in.
void keepValues(double (&numbers)[kRecordNumbers], const RecordTokens& tokens) {
    for (int i = 0; i < kRecordNumbers; ++i)
        numbers[i] = valueOf(numbers, &tokens, i);
}

// Whether the record just read may be the blank tail: only the end of the
// input after its line can tell. The Julian Date, always read and hardly
// ever 0, decides nearly every record alone.
bool mayBeBlankTail(const double (&numbers)[kRecordNumbers], const RecordTokens& tokens) {
    return numbers[0] == 0 && IsBlankTail(numbers[0], valueOf(numbers, &tokens, 1),
                                          valueOf(numbers, &tokens, 2), true);
}

// Reads the piece from state on, adding its records; returns the state it
// ends in, or pauses in. A record, or the line of its last number, may go
// on in the next piece; in the last one the numbers not reached hold 0.
// Where a record's line goes on past the piece, nothing after its 13th
// number changes it: it is written at once (an input that stalls may send
// its line end much later), but for one that may be the blank tail, held
// until its line ends: only there is it known whether the input ends with
// that line.
ReaderState readPiece(Piece& piece, DataReader& reader, ReaderState state, const RunSettings& run) {
    for (; state.headerLines > 0; --state.headerLines) {
        if (!reader.skipLine())
            return state;
    }
    if (state.skipping) {
        if (!reader.skipLine() && !piece.last)
            return state;
        state.skipping = false;
        if (state.held) {
            state.held = false;
            addRecord(piece, state.numbers, piece.last && reader.atEnd(), run);
            if (piece.paused)
                return state;
        }
    }
    RecordTokens tokens;
    tokens.textOnly = run.textOnly;
    while (state.count != 0 || !reader.atEnd()) {
        state.count = reader.readNumbers(state.numbers, state.count, run.wanted, &tokens);
        if (state.count < kRecordNumbers && !piece.last)
            return state;
        state.count = 0;
        if (!reader.skipLine() && !piece.last) {
            state.skipping = true;
            state.held = mayBeBlankTail(state.numbers, tokens);
            if (state.held)
                keepValues(state.numbers, tokens);
            else
                addRecord(piece, state.numbers, false, run, &tokens);
            return state;
        }
        addRecord(piece, state.numbers, piece.last && reader.atEnd(), run, &tokens);
        if (piece.paused)
            return state;
    }
    return state;
}

// Converts the piece from its start state, or where it paused; never
// throws (a failure is kept in the piece, with the records before it).
void convertPiece(Piece& piece, const RunSettings& run, bool goOn = false) noexcept {
    if (!goOn)
        piece.reader = DataReader(piece.input.get(), piece.input.get() + piece.size,
                                  run.checking ? &piece.problems : nullptr);
    const ReaderState from = goOn ? piece.end : piece.start;
    piece.outputSize = 0;
    piece.records = 0;
    piece.omitted = 0;
    piece.paused = false;
    piece.failure = nullptr;
    piece.values.clear();
    piece.problems.clear();
    try {
        piece.end = readPiece(piece, piece.reader, from, run);
    } catch (...) {
        piece.failure = std::current_exception();
    }
    piece.lineEnds = piece.reader.line() - 1;
    if (run.checking)
        piece.lastLineBytes = bytesAfterLastLineEnd(piece);
}

// Throws a piece's failure, a data error located by its line in the whole
// file.
[[noreturn]] void throwFailure(const Piece& piece, std::int64_t lineEndsBefore) {
    try {
        std::rethrow_exception(piece.failure);
    } catch (const ConversionError& error) {
        if (error.line() == 0)
            throw;
        throw ConversionError(error.what(), lineEndsBefore + error.line(), error.token());
    }
}

// The pieces held beside those being converted: one being read, one being
// written, and one more done ahead, so that a worker finding the oldest
// piece slow to write still has the next one to take.
constexpr std::size_t kSparePieces = 3;

// The pieces a run holds at once; without threads, one piece is read,
// converted and written in turn.
std::size_t slotsFor(std::size_t threads) { return threads == 0 ? 1 : threads + kSparePieces; }

RunSettings settingsOf(const RunRecords& records, const PipelineTuning& tuning, std::size_t slots,
                       bool checking, bool keepsValues) {
    const int magColumn = records.magColumn;
    const int errorColumn = records.errorColumn;
    // The Julian Date and columns 2 and 3 decide a blank tail; every other
    // column but the two written is only checked. The deviation's value is
    // needed only where its token is not its text (and at the input's end,
    // for a blank tail), and so is the magnitude's where no comparison
    // magnitude is added (and its text shows it present), unless an
    // observer takes every record's numbers, a check counts records
    // without them, or one column is both.
    const unsigned magnitude = 1u << (magColumn - 1);
    const unsigned error = 1u << (errorColumn - 1);
    const bool asText = !checking && !keepsValues && errorColumn != magColumn;
    const unsigned textOnly = error | (records.comparisonMag == 0 ? magnitude : 0u);
    return {1u << 0 | 1u << 1 | 1u << 2 | magnitude | error,
            asText ? textOnly : 0u,
            magColumn - 1,
            errorColumn - 1,
            records.comparisonMag,
            &records.texts,
            recordRoom(records.texts),
            tuning.outputBytes / slots,
            checking,
            keepsValues};
}

// The records' numbers a piece keeps room for, where the run keeps them:
// as many as its output room holds records.
std::size_t mostValues(const RunSettings& run) {
    return run.keepsValues ? run.outputRoom() / fewestRecordBytes(*run.texts) + 1 : 0;
}

// The memory a run leaves free beside its pieces and its threads' stacks,
// for what it and its caller allocate as it goes and once it has ended
// (the light curve's records, up to 20,000, its grid and its picture's
// blocks), with room to spare.
constexpr std::size_t kKeptMemoryBytes = 2 * 1024 * 1024;

// The memory a run with threads converting threads takes: its pieces and
// the reader's bytes after a cut, and a stack for each thread and the
// reader's.
std::size_t memoryFor(std::size_t threads, const RunRecords& records, const PipelineTuning& tuning,
                      bool checking, bool keepsValues) {
    const RunSettings run = settingsOf(records, tuning, slotsFor(threads), checking, keepsValues);
    const std::size_t piece = pieceBufferBytes(tuning.pieceBytes) + run.outputRoom() +
                              mostValues(run) * sizeof(RecordValues);
    const std::size_t stacks = threads == 0 ? 0 : threads + 1;
    return slotsFor(threads) * piece + tuning.pieceBytes + stacks * threadStackBytes();
}

// The converting threads a run takes beside the caller's and its reader:
// one piece for each to convert, and the spare ones. Each piece must hold a
// record, and the budget all of them; and the memory left (under ulimit -v)
// must hold the pieces, the threads' stacks and what the run keeps free, so
// that whether a run fits never hangs on a thread that a larger limit let
// it start. With too little for even one thread, the run takes none.
std::size_t threadsFor(const RunRecords& records, const PipelineTuning& tuning, bool checking,
                       bool keepsValues) {
    const std::size_t piecesAfforded = tuning.outputBytes / recordRoom(records.texts);
    std::size_t threads =
        std::min(workerThreads(tuning.mostWorkers),
                 piecesAfforded > kSparePieces ? piecesAfforded - kSparePieces : 0);
    const std::size_t left = memoryLeft();
    while (threads > 0 &&
           memoryFor(threads, records, tuning, checking, keepsValues) + kKeptMemoryBytes > left)
        --threads;
    return threads;
}

// Where the first piece begins: before the input's header.
ReaderState inputStart() {
    constexpr int kHeaderLines = 2;
    ReaderState state;
    state.headerLines = kHeaderLines;
    return state;
}

// Everything between opening and closing the files. The input is cut into
// pieces, converted side by side, and written in order. A piece is first
// converted as if a record began at its start, as one does after the line
// end it is cut at; if the piece before it ends elsewhere (a record going
// on over several lines, a line longer than a piece), it is converted again
// from there before it is written. A check writes nothing (its pieces hold
// no records): outputFd is not used.
class PieceRun {
public:
    // recordWritten and problem, when given, are told what the run hands on
    // in the order of the file; with problem, the run is a check.
    PieceRun(int inputFd, int outputFd, const RunRecords& records, const PipelineTuning& tuning,
             const RecordObserver* recordWritten, const ProblemObserver* problem)
        : outputFd_(outputFd), recordWritten_(recordWritten), problem_(problem),
          threads_(threadsFor(records, tuning, problem != nullptr, keepsValues(recordWritten))),
          slots_(slotsFor(threads_)),
          settings_(
              settingsOf(records, tuning, slots_, problem != nullptr, keepsValues(recordWritten))),
          pieces_(
              piecesOf(slots_, tuning.pieceBytes, settings_.outputRoom(), mostValues(settings_))),
          input_(inputFd, tuning.pieceBytes) {}

    ~PieceRun() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        moved_.notify_all();
        if (reader_.joinable())
            reader_.join();
    }
    PieceRun(const PieceRun&) = delete;
    PieceRun& operator=(const PieceRun&) = delete;

    // Reads, converts and writes every piece; returns what the run counted.
    // The first piece is read and converted on this thread: an input that
    // ends with it (most data files) has nothing to convert beside it, and
    // threads would only cost their start, a run's longest part for a
    // small file. With threads, the other pieces are read on a thread of
    // its own while this one writes: each of the two costs about as much as
    // the conversions spread over the workers, and one after the other they
    // would be the slower side.
    RunCounts run() {
        const bool last = readNext();
        if (!last && threads_ > 0) {
            workers_.emplace(threads_, slots_,
                             [this](std::size_t n) { convertPiece(pieces_[n], settings_); });
            if (startedReader()) {
                writeAsRead();
                return counts_;
            }
        }
        readAndWriteInTurn(last);
        return counts_;
    }

private:
    static bool keepsValues(const RecordObserver* recordWritten) {
        return recordWritten != nullptr && *recordWritten;
    }

    static std::vector<Piece> piecesOf(std::size_t slots, std::size_t pieceBytes,
                                       std::size_t outputRoom, std::size_t mostValues) {
        std::vector<Piece> pieces;
        pieces.reserve(slots);
        for (std::size_t i = 0; i < slots; ++i)
            pieces.emplace_back(pieceBytes, outputRoom, mostValues);
        return pieces;
    }

    // Whether the reader's thread could be had; without it, this thread
    // reads too.
    bool startedReader() {
        try {
            reader_ = std::thread(&PieceRun::readAll, this);
            return true;
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
        return false;
    }

    // From the piece after the first on, which was the last or not.
    void readAndWriteInTurn(bool last) {
        while (!last) {
            if (begun_ - written_ == slots_)
                writeNext();
            try {
                last = readNext();
            } catch (const ConversionError&) {
                // A refused read: the pieces read before it still go out.
                while (written_ < begun_)
                    writeNext();
                throw;
            }
        }
        while (written_ < begun_)
            writeNext();
    }

    // The reader's thread: each piece into the slot of one written, in the
    // order of the file, until the input ends, a read fails or the run
    // stops. What stops it (a refused read, no memory to queue a piece) is
    // kept for the writer, who throws it once the pieces before it are out.
    void readAll() noexcept {
        try {
            for (bool last = false; !last;) {
                {
                    std::unique_lock<std::mutex> lock(mutex_);
                    moved_.wait(lock, [this] { return stopping_ || begun_ - written_ < slots_; });
                    if (stopping_)
                        return;
                }
                last = readNext();
                moved_.notify_all();
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mutex_);
            readFailure_ = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            readEnded_ = true;
        }
        moved_.notify_all();
    }

    // This thread's side beside the reader: each piece written once read
    // and converted.
    void writeAsRead() {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                moved_.wait(lock, [this] { return written_ < begun_ || readEnded_; });
                if (written_ == begun_) {
                    if (readFailure_)
                        std::rethrow_exception(readFailure_);
                    return;
                }
            }
            writeNext();
            moved_.notify_all();
        }
    }

    // Reads the next piece into its slot and has it converted: by the
    // workers, or here before they start; returns whether the input ends
    // with it.
    bool readNext() {
        const std::size_t n = begun_ % slots_;
        Piece& piece = pieces_[n];
        piece.size = input_.next(piece.input.get(), piece.last);
        piece.start = begun_ == 0 ? inputStart() : ReaderState();
        const bool last = piece.last;
        if (workers_)
            workers_->start(n);
        else
            convertPiece(piece, settings_);
        const std::lock_guard<std::mutex> lock(mutex_);
        ++begun_;
        return last;
    }

    // Hands on the oldest piece not written, once it is converted from
    // where the piece before it ended.
    void writeNext() {
        const std::size_t n = written_ % slots_;
        Piece& piece = pieces_[n];
        if (workers_)
            workers_->wait(n);
        if (piece.start != next_) {
            piece.start = next_;
            convertPiece(piece, settings_);
        }
        for (;;) {
            counts_.omitted += piece.omitted;
            counts_.records += piece.records;
            if (piece.failure) {
                // The records before the failing one belong in the output; a
                // failure to write them is dropped for the first one.
                try {
                    writeAll(outputFd_, textOf(piece));
                } catch (const ConversionError&) {
                }
                throwFailure(piece, lineEndsWritten_);
            }
            handOn(piece);
            if (!piece.paused)
                break;
            // Its records filled their budget: the rest of the piece goes on
            // here, after them.
            convertPiece(piece, settings_, true);
        }
        lineEndsWritten_ += piece.lineEnds;
        next_ = piece.end;
        const std::lock_guard<std::mutex> lock(mutex_);
        ++written_;
    }

    static std::string_view textOf(const Piece& piece) {
        return {piece.output.get(), piece.outputSize};
    }

    // The piece's records into the output and their numbers to the
    // observer, or a check's problems to its observer.
    void handOn(const Piece& piece) {
        writeAll(outputFd_, textOf(piece));
        for (const RecordValues& values : piece.values)
            (*recordWritten_)(values);
        if (problem_)
            tellProblems(piece);
    }

    void tellProblems(const Piece& piece) {
        for (const ReaderProblem& p : piece.problems) {
            const std::int64_t column = p.line == 1 ? lineBytesBefore_ + p.column : p.column;
            (*problem_)(
                {p.status == ReadStatus::overflow ? kFloatingPointOverflow : kInvalidNumericInput,
                 lineEndsWritten_ + p.line, column, p.token});
        }
        counts_.problems += static_cast<std::int64_t>(piece.problems.size());
        const auto lastLineBytes = static_cast<std::int64_t>(piece.lastLineBytes);
        lineBytesBefore_ = piece.lineEnds > 0 ? lastLineBytes : lineBytesBefore_ + lastLineBytes;
    }

    const int outputFd_;
    const RecordObserver* const recordWritten_; // told each record's numbers when set
    const ProblemObserver* const problem_;
    const std::size_t threads_; // beside the caller's
    const std::size_t slots_;   // the pieces held at once
    const RunSettings settings_;
    std::vector<Piece> pieces_;      // piece n in slot n % slots_
    std::optional<Workers> workers_; // converting pieces_, once a second piece is read
    InputPieces input_;
    RunCounts counts_;
    ReaderState next_ = inputStart();  // where the next piece to write begins
    std::int64_t lineEndsWritten_ = 0; // in the pieces written
    // The bytes of the current line in the pieces already written: a
    // problem on a piece's first line is that far further along its line.
    // A line of any length, streamed: 64 bits even where std::size_t has 32.
    std::int64_t lineBytesBefore_ = 0;
    // Between the reader's thread and this one.
    std::mutex mutex_;
    std::condition_variable moved_; // a piece read or written, or the reading ended
    std::size_t begun_ = 0;         // the pieces read
    std::size_t written_ = 0;       // the pieces handed on
    bool readEnded_ = false;
    std::exception_ptr readFailure_;
    bool stopping_ = false;
    std::thread reader_; // last: it uses everything above until joined
};

} // namespace

RunCounts convertPieces(int inputFd, int outputFd, const RunRecords& records,
                        const PipelineTuning& tuning, const RecordObserver& written) {
    return PieceRun(inputFd, outputFd, records, tuning, &written, nullptr).run();
}

RunCounts checkPieces(int inputFd, int magColumn, int errorColumn, const PipelineTuning& tuning,
                      const ProblemObserver& problem) {
    const RunRecords records{makeRecordTexts({}, {}, {}, {}), magColumn, errorColumn, 0};
    return PieceRun(inputFd, -1, records, tuning, nullptr, &problem).run();
}

} // namespace ftk
