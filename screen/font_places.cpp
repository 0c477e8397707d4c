// Where the stroked font's file is found, and when it is looked for again: see
// font_places.h.
#include "screen/font_places.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "screen/font_file.h"
#include "screen/stroke_font.h"

namespace {

// Where the loaded font came from: a font given to LoadStrokeFontFile or
// LoadStrokeFontData stays until another replaces it or it is unloaded; one that
// StrokeFontReady found follows its file. The load that StrokeFontReady made last, by
// the stroke font's count of loads: while that is the font loaded, it was found.
unsigned long FoundLoad = 0;

bool FoundFontLoaded() { return StrokeFontLoaded() && StrokeFontLoads() == FoundLoad; }

// The places StrokeFontReady looks in, in order: the driver directory, then the current one.
constexpr int kPlaces = 2;

using Clock = std::chrono::steady_clock;

// A file StrokeFontReady read, with a digest of its bytes, so that one read again with
// the same bytes (touched, or rewritten alike) keeps the font and the strokes found for it.
struct ReadFile {
    std::string path;
    FileIdentity id;
    size_t bytes = 0;
    uint64_t digest = 0;
    Clock::time_point readAt;
};

ReadFile Found;               // the file of the loaded font, while FoundFontLoaded
int FoundPlace = -1;
ReadFile Rejected[kPlaces];   // the last file rejected at each place, not read again while the same

// A found font's files are looked at again by the first text drawn this long after the
// last look, and a file not yet settled is read again at most this often. A look costs a
// system call or two, more than the text it comes with; the sixteen texts of a key come
// within microseconds, and the next key still sees a change.
constexpr std::chrono::milliseconds kLookAgain{100};
Clock::time_point LastLook;
std::string LookedIn;         // the driver directory of the last look

// FNV-1a, 64 bits.
uint64_t Digest(const std::vector<char>& bytes) {
    uint64_t h = 14695981039346656037ULL;
    for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return h;
}

// True when the regular file at path, StrokeFontReady's place `place`, holds a font, then
// the loaded one: kept when it is the file the loaded font came from, unchanged, and
// otherwise read and loaded, unless it is the file last rejected there, unchanged. An
// identity examined just after a write (not settled) cannot vouch for the contents: such
// a file is read again, at most every kLookAgain, until its times lie in the past.
bool FontAt(int place, const std::string& path, Clock::time_point now) {
    FileIdentity id;
    if (!IdentifyRegularFile(path, &id)) return false;
    const bool fromHere = FoundFontLoaded() && FoundPlace == place && Found.path == path;
    if (fromHere && Found.id.settled && SameFile(id, Found.id)) return true;
    ReadFile& rejected = Rejected[place];
    if (!fromHere && rejected.path == path && SameFile(id, rejected.id) &&
        (rejected.id.settled || now - rejected.readAt < kLookAgain))
        return false;
    std::vector<char> bytes;
    const bool read = ReadRegularFile(path, kMaxStrokeFontBytes, &bytes, &id);
    const uint64_t digest = read ? Digest(bytes) : 0;
    if (read && fromHere && bytes.size() == Found.bytes && digest == Found.digest) {
        Found.id = id;
        return true;
    }
    if (read && LoadStrokeFontData(bytes.data(), bytes.size())) {
        FoundLoad = StrokeFontLoads();
        FoundPlace = place;
        Found = {path, id, bytes.size(), digest, now};
        return true;
    }
    rejected = {path, id, 0, 0, now};
    return false;
}

}  // namespace

bool LoadStrokeFontFile(const std::string& path) {
    UnloadStrokeFont();
    std::vector<char> bytes;
    FileIdentity id;
    if (!ReadRegularFile(path, kMaxStrokeFontBytes, &bytes, &id)) return false;
    return LoadStrokeFontData(bytes.data(), bytes.size());
}

bool StrokeFontReady(const char* driverDir) {
    if (StrokeFontLoaded() && !FoundFontLoaded()) return true;  // given
    const char* dir = driverDir ? driverDir : "";
    const Clock::time_point now = Clock::now();
    if (FoundFontLoaded() && LookedIn == dir && now - LastLook < kLookAgain) return true;
    LookedIn = dir;
    LastLook = now;
    const std::string paths[kPlaces] = {*dir ? std::string(dir) + "/" + kStrokeFontFile : std::string(),
                                        kStrokeFontFile};
    for (int place = 0; place < kPlaces; ++place)
        if (!paths[place].empty() && FontAt(place, paths[place], now)) return true;
    UnloadStrokeFont();
    return false;
}
