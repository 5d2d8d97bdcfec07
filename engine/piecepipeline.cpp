#include "piecepipeline.h"

#include "datareader.h"
#include "ioerror.h"
#include "konverze_FTK2ZEF.h"
#include "readwrite.h"
#include "workers.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string_view>
#include <vector>

namespace ftk {

namespace {

// What every piece of a run is converted with.
struct RunSettings {
    unsigned wanted; // the columns converted (bit 0 for column 1)
    int magIndex;
    int errorIndex;
    double comparisonMag;
    const RecordTexts* texts;
    std::size_t room;        // recordRoom(*texts)
    std::size_t outputBytes; // the records one piece holds before it pauses
};

// One piece of the input, and what converting it from start gave: the
// text of its records, the reading state it ends in, its line ends, the
// records it left out, and the failure that stopped it. A piece whose
// records filled its budget is paused: it goes on from end, with the same
// reader, once they are written.
struct Piece {
    explicit Piece(std::size_t pieceBytes)
        : input(new unsigned char[pieceBufferBytes(pieceBytes)]) {}

    std::unique_ptr<unsigned char[]> input;
    std::size_t size = 0;
    bool last = false;
    ReaderState start;
    DataReader reader{nullptr, nullptr};
    RecordDay day; // each piece keeps its own calendar day
    std::vector<char> output;
    std::size_t outputSize = 0;
    bool paused = false;
    ReaderState end;
    long lineEnds = 0; // from the piece's start
    std::int64_t omitted = 0;
    std::exception_ptr failure;
};

// Writes the record of numbers unless its magnitude is missing or it is
// the blank tail of the input; pauses the piece when the next record might
// not fit in its budget.
void addRecord(Piece& piece, const double (&numbers)[kRecordNumbers], bool inputAtEnd,
               const RunSettings& run) {
    const double magnitude = numbers[run.magIndex];
    if (IsMissingMag(magnitude)) {
        ++piece.omitted;
        return;
    }
    if (IsBlankTail(numbers[0], numbers[1], numbers[2], inputAtEnd))
        return;
    // Room grows by doubling, up to the budget (or one record when that is
    // more), and is kept for the next piece: a few allocations in a run,
    // none per record.
    const std::size_t needed = piece.outputSize + run.room;
    if (piece.output.size() < needed) {
        const std::size_t size =
            std::min(std::max(2 * piece.output.size(), needed), std::max(run.outputBytes, needed));
        piece.output.reserve(size); // exactly: resize alone may take more
        piece.output.resize(size);
    }
    char* const record = piece.output.data() + piece.outputSize;
    char* const end = writeRecord(record, *run.texts, piece.day, numbers[0],
                                  magnitude + run.comparisonMag, numbers[run.errorIndex]);
    piece.outputSize = static_cast<std::size_t>(end - piece.output.data());
    piece.paused = piece.outputSize + run.room > run.outputBytes;
}

// Reads the piece from state on, adding its records; returns the state it
// ends in, or pauses in. A record, or the line of its last number, may go
// on in the next piece; in the last one the numbers not reached hold 0.
ReaderState readPiece(Piece& piece, DataReader& reader, ReaderState state, const RunSettings& run) {
    for (; state.headerLines > 0; --state.headerLines) {
        if (!reader.skipLine())
            return state;
    }
    // A record whose line goes on past the piece waits for its line end:
    // only there is it known whether the input ends with that line, which
    // makes a record of zeros the blank tail.
    if (state.skipping) {
        if (!reader.skipLine() && !piece.last)
            return state;
        state.skipping = false;
        addRecord(piece, state.numbers, piece.last && reader.atEnd(), run);
        if (piece.paused)
            return state;
    }
    while (state.count != 0 || !reader.atEnd()) {
        state.count = reader.readNumbers(state.numbers, state.count, run.wanted);
        if (state.count < kRecordNumbers && !piece.last)
            return state;
        state.count = 0;
        if (!reader.skipLine() && !piece.last) {
            state.skipping = true;
            return state;
        }
        addRecord(piece, state.numbers, piece.last && reader.atEnd(), run);
        if (piece.paused)
            return state;
    }
    return state;
}

// Converts the piece from its start state, or where it paused; never
// throws (a failure is kept in the piece, with the records before it).
void convertPiece(Piece& piece, const RunSettings& run, bool goOn = false) noexcept {
    if (!goOn)
        piece.reader = DataReader(piece.input.get(), piece.input.get() + piece.size);
    const ReaderState from = goOn ? piece.end : piece.start;
    piece.outputSize = 0;
    piece.omitted = 0;
    piece.paused = false;
    piece.failure = nullptr;
    try {
        piece.end = readPiece(piece, piece.reader, from, run);
    } catch (...) {
        piece.failure = std::current_exception();
    }
    piece.lineEnds = piece.reader.line() - 1;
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

} // namespace

// Everything between opening and closing the files. The input is cut into
// pieces, converted side by side, and written in order. A piece is first
// converted as if a record began at its start, as one does after the line
// end it is cut at; if the piece before it ends elsewhere (a record going
// on over several lines, a line longer than a piece), it is converted again
// from there before it is written.
std::int64_t convertPieces(int inputFd, int outputFd, const RunRecords& records,
                           const PipelineTuning& tuning) {
    const std::size_t room = recordRoom(records.texts);
    // One piece for each thread to convert, one being read and one being
    // written; without threads, one piece is read, converted and written in
    // turn. Each piece must hold a record, and the budget all of them.
    const std::size_t piecesAfforded = tuning.outputBytes / room;
    const std::size_t threads =
        std::min(workerThreads(tuning.mostWorkers), piecesAfforded > 2 ? piecesAfforded - 2 : 0);
    const std::size_t slots = threads == 0 ? 1 : threads + 2;
    const int magColumn = records.magColumn;
    const int errorColumn = records.errorColumn;
    // The Julian Date and columns 2 and 3 decide a blank tail; every other
    // column but the two written is only checked.
    const RunSettings run{1u << 0 | 1u << 1 | 1u << 2 | 1u << (magColumn - 1) |
                              1u << (errorColumn - 1),
                          magColumn - 1,
                          errorColumn - 1,
                          records.comparisonMag,
                          &records.texts,
                          room,
                          tuning.outputBytes / slots};
    std::vector<Piece> pieces;
    pieces.reserve(slots);
    for (std::size_t i = 0; i < slots; ++i)
        pieces.emplace_back(tuning.pieceBytes);
    Workers workers(threads, slots, [&](std::size_t n) { convertPiece(pieces[n], run); });
    InputPieces input(inputFd, tuning.pieceBytes);

    // Counts of any input, streamed without end: 64 bits never overflow.
    std::int64_t omitted = 0;
    ReaderState state; // where the next piece to write begins
    constexpr int kHeaderLines = 2;
    state.headerLines = kHeaderLines;
    std::int64_t lineEnds = 0;
    std::size_t begun = 0;
    std::size_t written = 0;
    const auto writeNext = [&] {
        const std::size_t n = written % slots;
        Piece& piece = pieces[n];
        workers.wait(n);
        if (piece.start != state) {
            piece.start = state;
            convertPiece(piece, run);
        }
        for (;;) {
            omitted += piece.omitted;
            const std::string_view text(piece.output.data(), piece.outputSize);
            if (piece.failure) {
                // The records before the failing one belong in the output; a
                // failure to write them is dropped for the first one.
                try {
                    writeAll(outputFd, text);
                } catch (const ConversionError&) {
                }
                throwFailure(piece, lineEnds);
            }
            writeAll(outputFd, text);
            if (!piece.paused)
                break;
            // Its records filled their budget: the rest of the piece goes on
            // here, after them.
            convertPiece(piece, run, true);
        }
        lineEnds += piece.lineEnds;
        state = piece.end;
        ++written;
    };
    for (bool last = false; !last;) {
        if (begun - written == slots)
            writeNext();
        Piece& piece = pieces[begun % slots];
        try {
            piece.size = input.next(piece.input.get(), piece.last);
        } catch (const ConversionError&) {
            // A refused read: the pieces read before it still go out.
            while (written < begun)
                writeNext();
            throw;
        }
        last = piece.last;
        piece.start = begun == 0 ? state : ReaderState();
        workers.start(begun % slots);
        ++begun;
    }
    while (written < begun)
        writeNext();
    return omitted;
}

} // namespace ftk
