// The traffic monitor's summary of blocks on the line, from hex fixtures; the sorting of a
// failed reply into the link's counters; the monitor's bounded log and its saved text.
#include "FrameSummary.h"
#include "FileReplace.h"
#include "FrameBytes.h"
#include "LinkHealth.h"
#include "TrafficLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One fixture: the bytes as on the line, whether the master sent them, the exact summary text, and
// whether the monitor must mark the block bad.
struct SummaryCase
{
    const char* name;
    Frame bytes;
    bool fromMaster;
    const char* text;
    bool bad;
};

// Appends b to a copy of a, the way two blocks arrive in one read.
Frame Join(Frame a, const Frame& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A sealed read-registers reply from device 1 with 4 data bytes. It serves as the good frame and
// as the base of the damaged ones.
const Frame kReadReply = Sealed(Hex("01 03 04 00 0A 00 14"));

TEST(FrameSummary, NamesEachFunctionAndEachFault)
{
    // Flipping both CRC bytes keeps the length at 9, so only the check fails. The summary still
    // names the function and marks the block bad.
    Frame badCrc = kReadReply;
    badCrc[7] ^= 0xFF;
    badCrc[8] ^= 0xFF;
    // The first 5 of the 9 bytes. The header announces 4 data bytes, which makes a whole frame 9
    // bytes, hence "5 of 9".
    const Frame truncated(kReadReply.begin(), kReadReply.begin() + 5);
    // A request is described by start and count, a reply by its number of data bytes. Noise
    // followed by a good frame is bad as a whole, while two good frames back to back are not.
    // Several frames in one block are joined with "; ".
    const SummaryCase cases[] = {
        {"read registers request", Sealed(Hex("01 03 00 00 00 33")), true,
         "dev 1 read registers (3) start 0 count 51, CRC ok", false},
        {"read registers reply", kReadReply, false,
         "dev 1 read registers (3) reply, 4 data bytes, CRC ok", false},
        {"read coils request", Sealed(Hex("02 01 00 00 00 02")), true,
         "dev 2 read coils (1) start 0 count 2, CRC ok", false},
        {"read coils reply", Sealed(Hex("02 01 01 03")), false,
         "dev 2 read coils (1) reply, 1 data byte, CRC ok", false},
        {"read inputs request", Sealed(Hex("01 02 00 00 00 02")), true,
         "dev 1 read inputs (2) start 0 count 2, CRC ok", false},
        {"write coil request", Sealed(Hex("01 05 00 01 FF 00")), true,
         "dev 1 write coil (5) coil 1 ON, CRC ok", false},
        {"write coil echo", Sealed(Hex("01 05 00 00 00 00")), false,
         "dev 1 write coil (5) echo coil 0 OFF, CRC ok", false},
        {"write register", Sealed(Hex("01 06 00 D5 00 1E")), true,
         "dev 1 write register (6) register 213 value 30, CRC ok", false},
        {"write registers request", Sealed(Hex("01 10 00 FB 00 01 02 03 78")), true,
         "dev 1 write registers (16) start 251 count 1, 2 data bytes, CRC ok", false},
        {"write registers echo", Sealed(Hex("01 10 00 FB 00 01")), false,
         "dev 1 write registers (16) echo start 251 count 1, CRC ok", false},
        {"private write", Sealed(Hex("01 47 03 F7 00 01 02 00 34")), true,
         "dev 1 private write (0x47) start 1015 count 1, 2 data bytes, CRC ok", false},
        {"broadcast", Sealed(Hex("00 10 00 FC 00 01 02 00 4E")), true,
         "broadcast write registers (16) start 252 count 1, 2 data bytes, CRC ok", false},
        {"exception", Sealed(Hex("01 83 02")), false,
         "dev 1 exception 2 (illegal data address) to read registers (3), CRC ok", false},
        {"unknown exception code", Sealed(Hex("01 90 0C")), false,
         "dev 1 exception 12 to write registers (16), CRC ok", false},
        {"bad CRC", badCrc, false, "dev 1 read registers (3) reply, 4 data bytes, CRC bad", true},
        {"short frame", truncated, false, "dev 1 read registers (3): short frame, 5 of 9 bytes",
         true},
        {"noise", Hex("00 FF 5A A5 13 37 C0 DE 7E 81 42 99"), false, "12 bytes that form no frame",
         true},
        {"noise then the reply", Join(Hex("42 99 13"), kReadReply), false,
         "3 bytes that form no frame; dev 1 read registers (3) reply, 4 data bytes, CRC ok", true},
        {"late reply then the reply", Join(Sealed(Hex("01 03 02 00 07")), kReadReply), false,
         "dev 1 read registers (3) reply, 2 data bytes, CRC ok; dev 1 read registers (3) reply, "
         "4 data bytes, CRC ok",
         false},
        {"unknown function", Sealed(Hex("01 2B 0E 01 00")), false,
         "dev 1 function 43, 7 bytes, CRC ok", false},
        {"one byte", Hex("01"), false, "1 byte that forms no frame", true},
    };
    for (const SummaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameSummary s =
            DescribeFrames(c.bytes.data(), static_cast<int>(c.bytes.size()), c.fromMaster);
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.bad, c.bad);
    }
    // An empty block reads as "no bytes", given a null pointer and a zero count.
    EXPECT_EQ(DescribeFrames(nullptr, 0, false).text, "no bytes");
}

TEST(FrameSummary, HexIsUpperCaseAndSpaced)
{
    const Frame f = Hex("01 03 0a ff");
    // A zero length gives an empty string, with no stray separator.
    EXPECT_EQ(HexBytes(f.data(), 4), "01 03 0A FF");
    EXPECT_EQ(HexBytes(f.data(), 0), "");
}

// Which counter a reply that was not the reply moves, for a read of registers at device 1.
TEST(LinkCounters, FailedRepliesAreSorted)
{
    // Flips one bit of the last byte, the CRC's high byte, leaving the length intact.
    Frame badCrc = kReadReply;
    badCrc[8] ^= 1;
    // With device 1 and function 3 asked, an empty reply is NoReply. A bad CRC, truncation, noise
    // and a wrong function all count as Damaged. An exception from device 1 is an Exception. A
    // frame from device 2 is Foreign, whether or not it is an exception.
    const struct
    {
        const char* name;
        Frame reply;
        ReplyOutcome outcome;
    } cases[] = {
        {"nothing", {}, ReplyOutcome::NoReply},
        {"bad CRC", badCrc, ReplyOutcome::Damaged},
        {"truncated", Frame(kReadReply.begin(), kReadReply.begin() + 4), ReplyOutcome::Damaged},
        {"noise", Hex("00 FF 5A A5 13 37 C0 DE"), ReplyOutcome::Damaged},
        {"exception", Sealed(Hex("01 83 04")), ReplyOutcome::Exception},
        {"another device", Sealed(Hex("02 03 04 00 0A 00 14")), ReplyOutcome::Foreign},
        {"wrong function", Sealed(Hex("01 04 04 00 0A 00 14")), ReplyOutcome::Damaged},
        {"another device's exception", Sealed(Hex("02 83 04")), ReplyOutcome::Foreign},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClassifyFailedReply(1, 3, c.reply.data(), static_cast<int>(c.reply.size())),
                  c.outcome);
    }
}

// Five requests and five replies, of which two are good. The pane adds the three failures into one
// ERR figure, and the detail shows each kind on its own.
TEST(LinkCounters, PaneAndDetailTexts)
{
    LinkHealth health;
    std::vector<LinkHealth::Event> events;
    health.SetListener([&](LinkHealth::Event e) { events.push_back(e); });
    for (int i = 0; i < 5; ++i)
        health.CountRequest();
    health.CountReply(ReplyOutcome::Good);
    health.CountReply(ReplyOutcome::Good);
    health.CountReply(ReplyOutcome::NoReply);
    health.CountReply(ReplyOutcome::Exception);
    health.CountReply(ReplyOutcome::Foreign);
    EXPECT_EQ(FormatCounterPane(health.Counters()), "TX 5  OK 2  ERR 3");
    EXPECT_EQ(FormatCounterDetail(health.Counters()),
              "Requests 5   Good 2   No reply 1   Damaged 0   Exceptions 1   Foreign 1");
    // The eighth call is the NoReply, so index 7 holds it if every count call emits one event; a
    // missing reply reaches the listener as Silence.
    EXPECT_EQ(events[7], LinkHealth::Event::Silence);
    health.Reset();
    EXPECT_EQ(health.Counters(), LinkCounters{});
    // Reset zeroes every counter and also announces itself to the listener.
    EXPECT_EQ(events.back(), LinkHealth::Event::Reset);
}

TEST(TrafficLog, KeepsTheNewestLinesOnly)
{
    // A capacity of 3 lines. After five blocks at 0 to 4000 ms and a silence at 5000, the lines at
    // 3000, 4000 and 5000 remain. AddSilence reports a nonzero drop because it pushed the oldest
    // remaining line out.
    TrafficLog log(3);
    const Frame request = Sealed(Hex("01 03 00 00 00 33"));
    for (int i = 0; i < 5; ++i)
        log.AddBlock(1000 * i, true, request.data(), static_cast<int>(request.size()));
    EXPECT_TRUE(log.AddSilence(5000));
    ASSERT_EQ(log.Size(), 3u);
    EXPECT_EQ(log.At(0).timeMs, 3000);
    EXPECT_EQ(log.At(2).kind, TrafficLine::Kind::Silence);
    // A silence line counts as bad.
    EXPECT_TRUE(log.At(2).bad);
    log.Clear();
    EXPECT_EQ(log.Size(), 0u);
}

// The log keeps raw frames and decodes a line when asked: each line reads exactly as the line
// made from the same bytes at once, also after the ring has wrapped many times over.
TEST(TrafficLog, LinesReadAsTheFramesMadeThemAfterWrapping)
{
    const Frame request = Sealed(Hex("01 03 00 00 00 33"));
    const Frame reply = Sealed(Hex("01 03 04 00 01 00 02"));
    Frame damaged = reply;
    damaged.back() ^= 0xFF;
    const Frame exception = Sealed(Hex("01 83 02"));
    Frame twoFrames = reply;
    twoFrames.insert(twoFrames.end(), exception.begin(), exception.end());
    const Frame noise = Hex("FF 00 17");
    // A block of kMaxFrame bytes, so that the 600-byte budget, and not only the line count, forces
    // drops.
    const Frame big(kMaxFrame, 0xA5);
    // Requests, replies, a damaged frame, an exception, two frames in one block, noise, the
    // largest frame and an empty block, taken in turn.
    const std::vector<std::pair<Frame, bool>> blocks = {
        {request, true},    {reply, false}, {damaged, false}, {exception, false},
        {twoFrames, false}, {noise, false}, {big, false},     {{}, false}};

    TrafficLog log(5, 600); // a few lines and a few hundred bytes: both bounds take turns
    std::vector<TrafficLine> made;
    std::size_t dropped = 0;
    // Each step adds one line to the log and the same line to made. The step is a note when i % 9
    // == 4 and a silence when i % 7 == 3; otherwise it is a block. The note test comes first, so i
    // = 31, which meets both, makes a note.
    for (int i = 0; i < 100; ++i) {
        const auto& [bytes, sent] = blocks[static_cast<std::size_t>(i) % blocks.size()];
        const std::int64_t t = 1'700'000'000'000 + 37 * i;
        if (i % 9 == 4) {
            const std::string text = "Connection back on /dev/ttyUSB" + std::to_string(i);
            dropped += log.AddNote(t, text, i % 2 == 0);
            TrafficLine note;
            note.timeMs = t;
            note.bad = i % 2 == 0;
            note.summary = text;
            made.push_back(note);
        } else if (i % 7 == 3) {
            dropped += log.AddSilence(t);
            TrafficLine silence;
            silence.timeMs = t;
            silence.kind = TrafficLine::Kind::Silence;
            silence.bad = true;
            silence.summary = "no reply";
            made.push_back(silence);
        } else {
            dropped += log.AddBlock(t, sent, bytes.data(), static_cast<int>(bytes.size()));
            made.push_back(MakeBlockLine(t, sent, bytes.data(), static_cast<int>(bytes.size())));
        }
        ASSERT_LE(log.Size(), 5u);
        // Drops always take the oldest lines, so the log holds the tail of made: the drops counted
        // so far plus the current size equal every line made.
        ASSERT_EQ(dropped + log.Size(), made.size());
        for (std::size_t k = 0; k < log.Size(); ++k) {
            SCOPED_TRACE("line " + std::to_string(i) + "/" + std::to_string(k));
            const TrafficLine& want = made[dropped + k];
            const TrafficLine got = log.At(k);
            // Formatted text and fields are both compared. Lines decoded later from the stored
            // bytes must match those MakeBlockLine built at once, even after many wraps.
            EXPECT_EQ(FormatTrafficLine(got), FormatTrafficLine(want));
            EXPECT_EQ(got.kind, want.kind);
            EXPECT_EQ(got.bad, want.bad);
            EXPECT_EQ(got.bytes, want.bytes);
            // SerialAt numbers lines from the first ever added, so after d drops the line at k has
            // serial d + k.
            EXPECT_EQ(log.SerialAt(k), dropped + k);
        }
    }
}

// Ten thousand lines of polling (a request and the 107-byte answer) fit the ring's bound; with
// longer frames the byte budget drops old lines before the count does; every drop is told.
TEST(TrafficLog, StaysWithinItsBoundForEver)
{
    // A 107-byte reply whose header announces 102 data bytes (3 + 102 + 2 = 107). It is left
    // unsealed.
    Frame reply(107, 0x5A);
    reply[0] = 1;
    reply[1] = 3;
    reply[2] = 102;
    const Frame request = Sealed(Hex("01 03 00 00 00 33"));
    TrafficLog log;
    std::size_t added = 0;
    std::size_t dropped = 0;
    // 15000 rounds add 30000 lines. The size must settle at kDefaultCapacity, which makes count
    // the binding bound here, while memory stays within 1 MiB.
    for (int i = 0; i < 15000; ++i) {
        dropped += log.AddBlock(2 * i, true, request.data(), static_cast<int>(request.size()));
        dropped += log.AddBlock(2 * i + 1, false, reply.data(), static_cast<int>(reply.size()));
        added += 2;
    }
    EXPECT_EQ(log.Size(), TrafficLog::kDefaultCapacity);
    EXPECT_EQ(added - dropped, log.Size());
    EXPECT_LE(log.MemoryBytes(), 1024u * 1024u);
    // The newest line is the last reply, at time 2 * 14999 + 1 = 29999.
    EXPECT_EQ(log.At(log.Size() - 1).timeMs, 2 * 15000 - 1);

    const Frame longest(kMaxFrame, 0x11);
    // DropsFor predicts how many lines adding a frame of this size will push out. The add must
    // return exactly that, and the size must change by one minus it.
    for (int i = 0; i < 20000; ++i) {
        const std::size_t before = log.Size();
        const std::size_t expect = log.DropsFor(longest.size());
        ASSERT_EQ(log.AddBlock(i, false, longest.data(), kMaxFrame), expect);
        ASSERT_EQ(log.Size(), before + 1 - expect);
    }
    // With frames this long, the byte budget drops lines before the count reaches capacity.
    EXPECT_LT(log.Size(), TrafficLog::kDefaultCapacity);
    EXPECT_LE(log.MemoryBytes(), 1024u * 1024u);
    log.Clear();
    EXPECT_EQ(log.Size(), 0u);
    // Clear also empties the byte account, and the log still takes lines afterwards.
    EXPECT_EQ(log.MemoryBytes(), 0u);
    log.AddNote(5, "after the clear", false);
    EXPECT_EQ(log.At(0).summary, "after the clear");
}

// A folder of its own for each test, made fresh and removed after, so that no test reads a
// file an earlier run left behind.
class TrafficSave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The steady clock's tick count seeds the folder name. Up to 100 successive numbers are
        // tried, because create_directory returns false when the folder already exists.
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        for (int attempt = 0; attempt < 100 && dir.empty(); ++attempt) {
            const fs::path candidate =
                fs::temp_directory_path() / ("krv68-traffic-" + std::to_string(stamp + attempt));
            if (fs::create_directory(candidate))
                dir = candidate;
        }
        // Without a fresh folder the test cannot go on, and the assertion stops it in SetUp.
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override
    {
        // The error_code overload of remove_all reports failure instead of throwing, so TearDown
        // never throws.
        std::error_code ignored;
        if (!dir.empty())
            fs::remove_all(dir, ignored);
    }

    // The file names in the folder, sorted: what a save left behind.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        // Names go through UTF-8, so a non-ASCII file name compares as the same bytes the test
        // used to make it.
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(Utf8(entry.path().filename()));
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Path(const std::string& name) const { return Utf8(dir) + "/" + name; }

    static std::string Utf8(const fs::path& path)
    {
        const std::u8string text = path.u8string();
        // u8string yields char8_t; the bytes are copied unchanged into a std::string.
        return std::string(text.begin(), text.end());
    }
    static std::string ReadText(const std::string& path)
    {
        // PathFromUtf8 turns the UTF-8 text back into a path before opening. Binary mode keeps the
        // line ends exactly as written.
        std::ifstream in(PathFromUtf8(path), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir;
};

// One line of each kind: a sent request, a silence, and a note marked bad.
TrafficLog ThreeLineLog()
{
    TrafficLog log;
    const Frame request = Sealed(Hex("01 03 00 00 00 0A"));
    log.AddBlock(0, true, request.data(), static_cast<int>(request.size()));
    log.AddSilence(600);
    log.AddNote(1000, "Connection lost: reconnecting to /dev/ttyUSB0", true);
    return log;
}

TEST_F(TrafficSave, SavedTextHoldsEveryLine)
{
    const std::string path = Path("traffic_saved.txt");
    ASSERT_FALSE(SaveTrafficText(ThreeLineLog(), path).has_value());
    // Each line is the formatted time, then a direction mark ("TX", "--" for a silence, blanks for
    // a note), the bytes and the summary. Every line ends with a newline, including the last.
    EXPECT_EQ(ReadText(path),
              FormatTrafficTime(0) +
                  "  TX  01 03 00 00 00 0A C5 CD  dev 1 read registers (3) start 0 count 10, "
                  "CRC ok\n" +
                  FormatTrafficTime(600) + "  --  no reply\n" + FormatTrafficTime(1000) +
                  "      Connection lost: reconnecting to /dev/ttyUSB0\n");
    // The folder holds the saved file and nothing else.
    EXPECT_EQ(Names(), std::vector<std::string>{"traffic_saved.txt"});
}

// Saving again over an earlier save (longer than the new text, so that a partial overwrite
// would show), under a plain name and under one outside ASCII.
TEST_F(TrafficSave, SavingOverAnExistingFileReplacesIt)
{
    const TrafficLog log = ThreeLineLog();
    TrafficLog shorter;
    shorter.AddNote(0, "Connected", false);
    const std::string expected = FormatTrafficLine(shorter.At(0)) + "\n";
    // Each name is saved twice with the long log and then once with the short one. The file must
    // equal the short text exactly, with no leftover bytes from the longer save after it.
    for (const char* name : {"traffic.txt", "Verkehr-\xC3\xBC\xE6\xB5\x81.txt"}) {
        SCOPED_TRACE(name);
        const std::string path = Path(name);
        ASSERT_FALSE(SaveTrafficText(log, path).has_value());
        ASSERT_FALSE(SaveTrafficText(log, path).has_value());
        const auto reason = SaveTrafficText(shorter, path);
        ASSERT_FALSE(reason.has_value()) << *reason;
        EXPECT_EQ(ReadText(path), expected);
        EXPECT_EQ(Names(), std::vector<std::string>{name});
        // Removing the file lets Names check the next name on its own.
        fs::remove(PathFromUtf8(path));
    }
}

TEST_F(TrafficSave, AFailedSaveGivesTheReasonAndLeavesNothingBehind)
{
    const TrafficLog log = ThreeLineLog();
    // A save into a folder that does not exist fails with the system's reason text and creates
    // nothing.
    const auto missing = SaveTrafficText(log, Path("missing/traffic.txt"));
    ASSERT_TRUE(missing.has_value());
    EXPECT_NE(missing->find("No such file"), std::string::npos) << *missing;
    EXPECT_TRUE(Names().empty());

    // A folder where the file should go: the text is written, but it cannot take the
    // folder's place.
    fs::create_directory(dir / "taken.txt");
    // A directory under the target name: the save fails with a nonempty reason, the directory
    // stays where it was, and no other file is left.
    const auto taken = SaveTrafficText(log, Path("taken.txt"));
    ASSERT_TRUE(taken.has_value());
    EXPECT_FALSE(taken->empty());
    EXPECT_EQ(Names(), std::vector<std::string>{"taken.txt"});
    EXPECT_TRUE(fs::is_directory(dir / "taken.txt"));
}

} // namespace
