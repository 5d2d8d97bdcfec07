// Arbitrary bytes as init.cfg: loaded, saved again and loaded back.
#include "fuzz/scratch.h"
#include "settings/init.h"

#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <tuple>

namespace {

constexpr char kCR = '\r';
constexpr char kCtrlZ = 26;
// What LoadConfig reads at most; SaveConfig writes no more.
constexpr std::size_t kMostConfigBytes = 1024 * 1024;

// The tuple holds references into c, not copies, so c must outlive it; comparing two of them
// compares the nine values, the flag included.
auto fieldsOf(const ftk::Config& c) {
    return std::tie(c.inputName, c.outputName, c.magColumnText, c.starName, c.comparison, c.filter,
                    c.observerAbbrev, c.absolutePhotometry, c.comparisonMagText);
}

std::size_t textLength(const ftk::Config& c) {
    return c.inputName.size() + c.outputName.size() + c.magColumnText.size() + c.starName.size() +
           c.comparison.size() + c.filter.size() + c.observerAbbrev.size() +
           c.comparisonMagText.size();
}

// Only the eight texts are searched; absolutePhotometry is a flag and can hold neither byte.
bool holdsCrOrEof(const ftk::Config& c) {
    for (const std::string* text :
         {&c.inputName, &c.outputName, &c.magColumnText, &c.starName, &c.comparison, &c.filter,
          &c.observerAbbrev, &c.comparisonMagText})
        if (text->find_first_of(std::string{kCR, kCtrlZ}) != std::string::npos)
            return true;
    return false;
}

bool save(const std::string& dir, const ftk::Config& c) {
    return ftk::SaveConfig(dir, c.inputName, c.outputName, c.magColumnText, c.starName,
                           c.comparison, c.filter, c.observerAbbrev, c.absolutePhotometry,
                           c.comparisonMagText);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Made once per process, at the first input. SaveConfig writes init.cfg inside the folder it
    // is given, so a folder of its own keeps the saved file from replacing the input at path.
    static const std::string savedDir = [] {
        const std::string dir = fuzz::scratchDir() + "/saved";
        mkdir(dir.c_str(), 0700);
        return dir;
    }();
    const std::string path = fuzz::scratchDir() + "/init.cfg";
    // Taken before this run opens its first file: a descriptor left open later would take this
    // number, and the comparison at the end would differ.
    const int freeDescriptor = fuzz::lowestFreeDescriptor();
    fuzz::writeFile(path, data, size);

    ftk::Config loaded;
    fuzz::require(ftk::LoadConfigFrom(path, loaded), "a readable file did not load");
    fuzz::require(!holdsCrOrEof(loaded), "a value holds a CR or Ctrl-Z");
    // Loading may drop bytes but not add them: with size 0, every text must come out empty.
    fuzz::require(textLength(loaded) <= size, "values longer than the file");

    // Eight texts and the flag take a line each, with two bytes of line end.
    const std::size_t lineEnds = 9 * 2;
    const std::size_t flag = loaded.absolutePhotometry ? 3 : 2;
    // The exact size expected: with all texts empty and the flag false, 0 + 2 + 18 = 20 bytes.
    const std::size_t savedSize = textLength(loaded) + flag + lineEnds;
    // Values from a file near the limit, with fewer line ends than nine,
    // would make a file LoadConfig refuses: SaveConfig refuses them.
    if (savedSize > kMostConfigBytes) {
        fuzz::require(!save(savedDir, loaded), "saved a file too large to load");
        return 0;
    }
    fuzz::require(save(savedDir, loaded), "cannot save into the scratch directory");
    const std::string saved = fuzz::readFile(savedDir + "/init.cfg");
    // Checked apart from the round trip, since loading could pass over extra bytes and still give
    // equal values.
    fuzz::require(saved.size() == savedSize, "saved file has stray bytes");

    ftk::Config reloaded;
    fuzz::require(ftk::LoadConfigFrom(savedDir + "/init.cfg", reloaded), "saved file did not load");
    fuzz::require(fieldsOf(reloaded) == fieldsOf(loaded), "values did not survive a round trip");
    fuzz::require(fuzz::lowestFreeDescriptor() == freeDescriptor, "a file was left open");
    return 0;
}
